/*
 * Turns the stored vault, recovery, master secret and PIN records into one JSON text and back into
 * store items. Export reads every record before it builds the text, and writes null for what the
 * store does not hold. Import goes the other way in two stages: backupItems checks the whole text
 * and collects the items, and only then does importBackup hand them to the store. The vault
 * section is required in full; the others are left out when they are missing or incomplete, but a
 * value of the wrong type in any of them refuses the backup. The values are carried as they are
 * stored, with no encryption or decryption here.
 */
#include "Backup.h"

#include "EngineLogging.h"
#include "storage/StorageKeys.h"
#include "text/Json.h"
#include "text/Utf8.h"
#include "vault/Recovery.h"

namespace clavora::engine {

namespace {

Json textOrNull(const std::optional<QString>& text)
{
    return text ? jsonFromText(*text) : Json();
}

// Empty and Absent both make a section incomplete, whereas WrongType refuses the whole backup.
enum class Field { Absent, Empty, Text, WrongType };

// How a section member reads: absent and null are alike, as is an empty text for the checks.
Field classify(const Json& section, const char* name, QString* text)
{
    const auto it = section.find(name);
    if (it == section.end() || it->is_null())
        return Field::Absent;
    if (!it->is_string())
        return Field::WrongType;
    *text = jsonString(*it);
    return text->isEmpty() ? Field::Empty : Field::Text;
}

// Reads the named text members of a section. Returns false for a wrong type; `complete` tells
// whether every member is a non-empty text.
bool readTexts(const Json& section, std::initializer_list<const char*> names, QStringList* texts,
               bool* complete)
{
    *complete = true;
    for (const char* name : names) {
        QString text;
        const Field field = classify(section, name, &text);
        if (field == Field::WrongType)
            return false;
        *complete = *complete && field == Field::Text;
        // Absent members are appended as empty texts, so the list keeps the order of `names` and
        // callers can index it by position.
        texts->append(text);
    }
    return true;
}

// The reasons contain accented letters, hence the decoding from UTF-8.
Error invalid(const char* why)
{
    return failure(QStringLiteral("Sauvegarde refusée: %1").arg(QString::fromUtf8(why)));
}

} // namespace

// Any failed read ends the export with that error, so a backup never passes off an unreadable
// record as an absent one. A record that is merely not there is an empty optional and becomes
// null.
Result<QString> exportBackup(RedundantStore& store, const QDateTime& now)
{
    auto vault = store.readVaultRecord();
    if (!vault)
        return vault.error();
    auto recovery = store.readRecoveryRecord();
    if (!recovery)
        return recovery.error();
    auto master = store.readMasterSecret();
    if (!master)
        return master.error();
    auto pinSalt = store.readItem(keys::pinSalt);
    if (!pinSalt)
        return pinSalt.error();
    auto pinHash = store.readItem(keys::pinHash);
    if (!pinHash)
        return pinHash.error();

    Json backup = Json::object();
    backup["format"] = "ClavoraBackup";
    backup["exportedAt"] =
        now.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'")).toStdString();
    if (const auto& v = vault.value()) {
        backup["vault"] = {{"encryptedData", jsonFromText(v->encryptedData)},
                           {"salt", jsonFromText(v->salt)},
                           {"iv", jsonFromText(v->iv)}};
    } else {
        backup["vault"] = nullptr;
    }
    if (const auto& r = recovery.value()) {
        // Stored questions may be any JSON (a record written elsewhere); the backup carries the
        // list of texts the program reads from them, the only form its import takes.
        Json questions = Json::array();
        for (const QString& question : questionTexts(r->questions))
            questions.push_back(jsonFromText(question));
        backup["recovery"] = {{"encryptedData", jsonFromText(r->encryptedData)},
                              {"salt", jsonFromText(r->salt)},
                              {"iv", jsonFromText(r->iv)},
                              {"questions", std::move(questions)}};
    } else {
        backup["recovery"] = nullptr;
    }
    if (const auto& m = master.value()) {
        backup["masterSecret"] = {{"encryptedPassword", jsonFromText(m->encryptedPassword)},
                                  {"iv", jsonFromText(m->iv)}};
    } else {
        backup["masterSecret"] = nullptr;
    }
    // Unlike the other sections this one is always an object, with null for a missing salt or
    // hash. backupItems reads such a section as incomplete and skips it.
    backup["securityPin"] = {{"salt", textOrNull(pinSalt.value())},
                             {"hash", textOrNull(pinHash.value())}};
    return QString::fromStdString(toIndentedJson(backup));
}

// Uses the UTC day, like the time in the backup itself, so the name can differ from the local
// date: half past midnight at UTC+2 gives the day before.
QString backupFileName(const QDateTime& now)
{
    return QStringLiteral("clavora-backup-%1.json")
        .arg(now.toUTC().date().toString(QStringLiteral("yyyy-MM-dd")));
}

// Works on the text alone and does not touch the store. The first problem found ends it with an
// error, and the items gathered so far are dropped.
Result<QList<StoredItem>> backupItems(QStringView text)
{
    // Must stay alive during parsing, because the parser is given a view of these bytes.
    const QByteArray utf8 = encodeUtf8(text);
    auto parsed = parseJson(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    if (!parsed)
        return invalid("texte JSON illisible");
    const Json& backup = *parsed;
    if (!backup.is_object())
        return invalid("pas un objet JSON");

    // Yields nullptr both for a missing section and for one that is null, which is how the export
    // writes an absent record.
    auto section = [&backup](const char* name, bool* present) -> const Json* {
        const auto it = backup.find(name);
        *present = it != backup.end() && !it->is_null();
        return *present ? &*it : nullptr;
    };

    QList<StoredItem> items;
    bool present = false;
    bool complete = false;

    const Json* vault = section("vault", &present);
    if (!vault || !vault->is_object())
        return invalid("section vault absente");
    QStringList v;
    if (!readTexts(*vault, {"encryptedData", "salt", "iv"}, &v, &complete))
        return invalid("valeur non textuelle dans vault");
    // Only the vault is refused when incomplete; without all three texts there is no vault record
    // to restore.
    if (!complete)
        return invalid("section vault incomplète");
    items += RedundantStore::vaultRecordItems(VaultRecord{v[0], v[1], v[2]});

    if (const Json* recovery = section("recovery", &present)) {
        if (!recovery->is_object())
            return invalid("section recovery invalide");
        QStringList r;
        if (!readTexts(*recovery, {"encryptedData", "salt", "iv"}, &r, &complete))
            return invalid("valeur non textuelle dans recovery");
        // A missing or null list of questions counts as an empty one and does not make the section
        // incomplete.
        Json questions = Json::array();
        if (const auto it = recovery->find("questions"); it != recovery->end() && !it->is_null()) {
            if (!it->is_array())
                return invalid("questions n'est pas une liste");
            // The questions are checked even if the record turns out incomplete and is skipped
            // below.
            for (const Json& question : *it) {
                if (!question.is_string())
                    return invalid("question non textuelle");
            }
            questions = *it;
        }
        // An incomplete record adds no items, and the import goes on with the remaining sections.
        if (complete)
            items += RedundantStore::recoveryRecordItems(
                RecoveryRecord{r[0], r[1], r[2], std::move(questions)});
    }

    if (const Json* master = section("masterSecret", &present)) {
        if (!master->is_object())
            return invalid("section masterSecret invalide");
        QStringList m;
        if (!readTexts(*master, {"encryptedPassword", "iv"}, &m, &complete))
            return invalid("valeur non textuelle dans masterSecret");
        if (complete)
            items += RedundantStore::masterSecretItems(MasterSecretRecord{m[0], m[1]});
    }

    if (const Json* pin = section("securityPin", &present)) {
        if (!pin->is_object())
            return invalid("section securityPin invalide");
        QStringList p;
        if (!readTexts(*pin, {"salt", "hash"}, &p, &complete))
            return invalid("valeur non textuelle dans securityPin");
        // Salt and hash go in together or not at all, since a hash cannot be checked without the
        // salt it was made with.
        if (complete) {
            items.append(StoredItem{keys::pinSalt, p[0]});
            items.append(StoredItem{keys::pinHash, p[1]});
        }
    }
    return items;
}

// Yields false both for a refused text and for a failed write; the reason goes to the log only.
bool importBackup(RedundantStore& store, QStringView text)
{
    // The text is checked to its end before the first write, so a refused backup leaves the store
    // as it was.
    auto items = backupItems(text);
    if (!items) {
        qCWarning(lcVault) << items.error().message;
        return false;
    }
    auto written = store.writeItems(items.value());
    if (!written) {
        qCWarning(lcVault) << "Import de sauvegarde impossible:" << written.error().message;
        return false;
    }
    return true;
}

} // namespace clavora::engine
