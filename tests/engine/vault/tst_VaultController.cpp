/*
 * Drives a VaultController through a fixture and checks three things against each other: the
 * answer to an operation, the state the controller exposes, and the stored items, read and
 * decrypted apart from the controller. Operations are queued for a worker, so a test waits for an
 * answer or for idleness before it looks at the outcome. Tests about queueing first take the
 * stores' lock, pile up operations while the worker cannot finish, and then release it. Each test
 * builds its own fixture, and restart stands for a new start over the same stored data.
 */
#include "TestMain.h"
#include "VaultFixture.h"
#include "crypto/CipherEnvelope.h"
#include "storage/StorageKeys.h"
#include "storage/StoragePaths.h"
#include "storage/StoreLock.h"
#include "vault/SecurityCode.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <new>

using namespace clavora::engine;

namespace {

// Has to match the password the fixture uses by default, since tests call createVault and unlock
// without an argument and then open the document with this one.
const QString kPassword = QStringLiteral("motdepasse");
const QString kWrongCode = QStringLiteral("Code à 4 chiffres incorrect.");

// Sample entry with seven members. The times are doubles, as numbers from a script engine would
// be, which lets the save test check that they are written as integers.
QVariantMap entry(const QString& id, const QString& site)
{
    return {{"id", id},
            {"site", site},
            {"username", "moi"},
            {"password", "pw"},
            {"notes", ""},
            {"createdAt", 1700000000000.0},
            {"updatedAt", 1700000000001.0}};
}

// The shape in which password and code changes answer: a flag and the message to show.
QVariantMap resultRecord(bool ok, const QString& message)
{
    return {{"ok", ok}, {"message", message}};
}

// The stored document text, opened with the password.
QString storedDocument(VaultFixture& f, const QString& password)
{
    // Reads the record through a store instead of asking the controller, so a save that only
    // reached memory would be noticed.
    auto record = f.store()->readVaultRecord();
    if (!record || !record.value())
        return QStringLiteral("<no record>");
    // The key depends on both the password and the salt stored in the same record, so a record
    // whose salt does not belong to its data will not open.
    auto key = derivePasswordKey(password, *decodeSalt(record.value()->salt));
    auto text = unseal(record.value()->encryptedData, record.value()->iv, *key);
    // A wrong key gives a marker instead of a failure, so tests can compare the result directly.
    // Neither marker can be mistaken for a JSON document.
    return text ? *text : QStringLiteral("<does not open>");
}

// Writes a vault whose document is the given text, with nothing else stored.
void writeBareVault(VaultFixture& f, const std::string& documentText)
{
    // The salt goes into the record along with the IV, because storedDocument and the controller
    // need both to open the text again.
    const QString salt = newSalt();
    auto key = derivePasswordKey(kPassword, *decodeSalt(salt));
    auto sealed = seal(QByteArrayView(documentText.data(), qsizetype(documentText.size())), *key);
    QVERIFY(f.store()->writeVaultRecord(VaultRecord{sealed->encryptedData, salt, sealed->iv}));
}

// Snapshot of every vault key. Two equal snapshots around an operation show that it left no stored
// item different, including those the test does not name.
QMap<QString, QString> allItems(VaultFixture& f)
{
    QMap<QString, QString> items;
    for (const QString& key : allVaultKeys())
        items.insert(key, f.item(key));
    return items;
}

} // namespace

class TestVaultController : public QObject {
    Q_OBJECT

private slots:
    // With nothing stored the controller asks for a creation, holds no session and has no
    // questions to offer.
    void startsInCreationModeWithoutAVault()
    {
        VaultFixture f;
        QVERIFY(f.controller->isSetup());
        QVERIFY(!f.controller->isUnlocked());
        QVERIFY(f.controller->recoveryQuestions().isEmpty());
    }

    void creationWritesEveryItemAndUnlocks()
    {
        VaultFixture f;
        QVERIFY(f.createVault());
        QVERIFY(!f.controller->isSetup());
        QVERIFY(f.controller->error().isEmpty());
        QCOMPARE(f.controller->recoveryQuestions().size(), 2);
        // The whole text is compared, so member order and the version number are part of what is
        // checked.
        QCOMPARE(storedDocument(f, kPassword),
                 QStringLiteral(R"({"passwords":[],"files":[],"version":2})"));
        // The fixture reports a missing item as a marker text, which keeps it distinct from an
        // item stored as an empty string.
        for (const QString& key : allVaultKeys())
            QVERIFY2(f.item(key) != QStringLiteral("<absent>"), qPrintable(key));
        QCOMPARE(
            f.item(keys::recoveryQuestions),
            QStringLiteral(
                R"(["Quelle est votre ville de naissance ?","Quel est le nom de votre école primaire ?"])"));
        auto store = f.store();
        // A new vault starts with the initial security code. The second check makes sure that
        // verification does not simply accept any four digits.
        QVERIFY(verifySecurityCode(*store, initialSecurityCode()).value());
        QVERIFY(!verifySecurityCode(*store, QStringLiteral("1234")).value());

        // The next start finds the vault before the first frame.
        f.restart();
        QVERIFY(!f.controller->isSetup());
        QCOMPARE(f.controller->recoveryQuestions().size(), 2);
    }

    void unlockWithAWrongThenTheRightPassword()
    {
        VaultFixture f;
        QVERIFY(f.createVault());
        // Creation leaves the vault unlocked, so it has to be locked before the password can be
        // tried.
        f.controller->onLock();
        QVERIFY(!f.controller->isUnlocked());
        // Taken before the failed attempts and compared after them and after the success: neither
        // a wrong nor a right password may change a stored item here.
        const auto before = allItems(f);

        QVERIFY(!f.unlock(QStringLiteral("mauvais")));
        QCOMPARE(f.controller->error(),
                 QStringLiteral("Mot de passe incorrect ou coffre corrompu."));
        QCOMPARE(allItems(f), before);
        // A second failure must give the same message again, and the successful unlock that
        // follows must clear it.
        QVERIFY(!f.unlock(QStringLiteral("mauvais encore")));
        QCOMPARE(f.controller->error(),
                 QStringLiteral("Mot de passe incorrect ou coffre corrompu."));

        QVERIFY(f.unlock());
        QVERIFY(f.controller->error().isEmpty());
        QCOMPARE(allItems(f), before);
    }

    void savesKeepUnknownMembersAndSurviveALock()
    {
        VaultFixture f;
        QVERIFY(f.createVault());
        QVariantMap first = entry("a", "exemple.fr");
        // A member that is not among the seven usual ones. It must reach the stored text and come
        // back after a lock.
        first.insert("favourite", true);
        QCOMPARE(f.await(f.controller->onSave({first, entry("b", "autre.fr")})), QVariant(true));
        QCOMPARE(f.controller->entries().size(), 2);

        // A QVariantMap iterates in key order, which would put createdAt first, yet the stored
        // entry starts with id and site. The usual members therefore have a fixed order and the
        // extra one follows them. The double 1700000000000.0 is expected as 1700000000000, without
        // a fraction.
        const QString expected = QStringLiteral(
            R"({"passwords":[{"id":"a","site":"exemple.fr","username":"moi","password":"pw","notes":"",)"
            R"("createdAt":1700000000000,"updatedAt":1700000000001,"favourite":true},)"
            R"({"id":"b","site":"autre.fr","username":"moi","password":"pw","notes":"",)"
            R"("createdAt":1700000000000,"updatedAt":1700000000001}],"files":[],"version":2})");
        QCOMPARE(storedDocument(f, kPassword), expected);

        f.controller->onLock();
        QVERIFY(f.controller->entries().isEmpty());
        // Without a session there is no key to seal with, so the save answers false and the stored
        // text keeps the entries a and b.
        QCOMPARE(f.await(f.controller->onSave({entry("c", "x")})), QVariant(false));
        QCOMPARE(storedDocument(f, kPassword), expected);

        QVERIFY(f.unlock());
        QCOMPARE(f.controller->entries().size(), 2);
        QCOMPARE(f.controller->entries().constFirst().toMap().value("favourite"), QVariant(true));
    }

    void queuedSavesDoNotUndoEachOther()
    {
        VaultFixture f;
        QVERIFY(f.createVault());
        const QVariantMap file{{"id", "f"},
                               {"name", "n.txt"},
                               {"type", "text/plain"},
                               {"size", 2},
                               {"dataUrl", "data:text/plain;base64,aGk="},
                               {"createdAt", 5}};
        // Both saves are issued before either is awaited. If the second took the document as it
        // stood at the call, its empty password list would overwrite the entry the first one adds.
        VaultAnswer* saveEntries = f.controller->onSave({entry("a", "s")});
        VaultAnswer* saveFiles = f.controller->onSaveFiles({file});
        QCOMPARE(f.await(saveEntries), QVariant(true));
        QCOMPARE(f.await(saveFiles), QVariant(true));
        QCOMPARE(f.controller->entries().size(), 1);
        QCOMPARE(f.controller->files().size(), 1);
        // The stored text must hold both changes too, since the controller's lists alone could
        // agree while the last write had lost one of them.
        QVERIFY(
            storedDocument(f, kPassword).startsWith(QStringLiteral(R"({"passwords":[{"id":"a")")));
        QVERIFY(storedDocument(f, kPassword).contains(QStringLiteral(R"("files":[{"id":"f")")));
    }

    void storedDocumentsAreNormalised_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("files");
        // A document that is just a list is taken as the password entries, with no files.
        QTest::newRow("bare list of entries") << R"([{"id":"1"},{"id":"2"}])" << 2 << 0;
        QTest::newRow("version 7 with an extra member")
            << R"({"version":7,"passwords":[{"id":"1"}],"files":[{"id":"f"}],"extra":1})" << 1 << 1;
        // From here on the text is valid JSON without usable lists. Each such case opens as an
        // empty vault instead of refusing the password.
        QTest::newRow("null") << "null" << 0 << 0;
        QTest::newRow("a number") << "42" << 0 << 0;
        QTest::newRow("lists of the wrong type") << R"({"passwords":{},"files":"x"})" << 0 << 0;
    }
    void storedDocumentsAreNormalised()
    {
        QFETCH(QString, stored);
        QFETCH(int, entries);
        QFETCH(int, files);
        VaultFixture f;
        // The record is written behind the controller's back, so the restart is needed for it to
        // notice that a vault now exists.
        writeBareVault(f, stored.toStdString());
        f.restart();
        QVERIFY(!f.controller->isSetup());
        QVERIFY(f.unlock());
        QCOMPARE(f.controller->entries().size(), entries);
        QCOMPARE(f.controller->files().size(), files);
        // The next save writes the current form.
        QCOMPARE(f.await(f.controller->onSave(f.controller->entries())), QVariant(true));
        const QString text = storedDocument(f, kPassword);
        // The text must end with version 2 whatever was read, so a stored 7 is not carried over.
        // An unknown member beside the lists is dropped, whereas an unknown member inside an entry
        // is kept.
        QVERIFY2(text.endsWith(QStringLiteral(",\"version\":2}")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("extra")));
    }

    void unlockFillsAMissingMasterSecretAndCodeOnce()
    {
        VaultFixture f;
        // Only the vault record exists at this point: no master secret, no security code and no
        // recovery data.
        writeBareVault(f, R"({"passwords":[],"files":[],"version":2})");
        f.restart();
        QVERIFY(f.unlock());
        QVERIFY(f.item(keys::masterSecret) != QStringLiteral("<absent>"));
        QVERIFY(verifySecurityCode(*f.store(), initialSecurityCode()).value());
        // Taken once the first unlock has added the missing items. The next unlock must find them
        // present and write nothing different.
        const auto afterFirst = allItems(f);

        f.controller->onLock();
        QVERIFY(f.unlock());
        QCOMPARE(allItems(f), afterFirst);
        // Shows that the secret added during unlock is usable: the initial code gives back the
        // password that was typed.
        QCOMPARE(f.await(f.controller->onUnlockMasterPassword(initialSecurityCode())),
                 QVariant(kPassword));
    }

    void showingTheMasterPassword()
    {
        VaultFixture f;
        // Refusal is answered with a null value and not with an empty string. Here there is no
        // vault at all, and below the same answer stands for a wrong code.
        QCOMPARE(f.await(f.controller->onUnlockMasterPassword(initialSecurityCode())),
                 QVariant::fromValue(nullptr));
        QVERIFY(f.createVault());
        QCOMPARE(f.await(f.controller->onUnlockMasterPassword(initialSecurityCode())),
                 QVariant(kPassword));
        QCOMPARE(f.await(f.controller->onUnlockMasterPassword(QStringLiteral("0000"))),
                 QVariant::fromValue(nullptr));
        // The code is compared exactly. A trailing blank is not trimmed, unlike the blanks around
        // a recovery answer.
        QCOMPARE(f.await(f.controller->onUnlockMasterPassword(initialSecurityCode() + ' ')),
                 QVariant::fromValue(nullptr));
    }

    void changingTheMasterPasswordChecksInOrder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("message");
        // Each row expects the message of the first check that fails. The order is code, old
        // password, length of the new password, then answers; the later arguments are mostly
        // valid, so the message can only come from the intended check.
        const QString code = QStringLiteral(CLAVORA_INITIAL_SECURITY_CODE);
        const QStringList answers{"saint-etienne", "JULES FERRY"};
        QTest::newRow("wrong code first, even with a wrong old password")
            << "9999"
            << "faux"
            << "nouveau1" << answers << kWrongCode;
        QTest::newRow("wrong old password")
            << code << "motdepass"
            << "nouveau1" << answers << "Ancien mot de passe maître incorrect.";
        // Five characters, one below the minimum of six, while code, old password and answers are
        // all right.
        QTest::newRow("new password too short")
            << code << kPassword << "12345" << answers
            << "Le nouveau mot de passe doit faire au moins 6 caractères.";
        QTest::newRow("wrong recovery answers")
            << code << kPassword << "nouveau1" << QStringList{"lyon", "jules ferry"}
            << "Les réponses aux questions sont incorrectes.";
        // A half-filled form counts as wrong answers. Only when both are left empty does the
        // change go ahead and drop the record.
        QTest::newRow("one answer given, the other left empty")
            << code << kPassword << "nouveau1" << QStringList{"saint-etienne", ""}
            << "Les réponses aux questions sont incorrectes.";
    }
    void changingTheMasterPasswordChecksInOrder()
    {
        QFETCH(QString, code);
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QStringList, answers);
        QFETCH(QString, message);
        VaultFixture f;
        QVERIFY(f.createVault());
        const auto before = allItems(f);
        QCOMPARE(
            f.await(f.controller->onChangeMasterPassword(code, oldPassword, newPassword, answers)),
            QVariant(resultRecord(false, message)));
        // A refused change must leave no trace: salts, sealed data and recovery items are all
        // compared with the state before it.
        QCOMPARE(allItems(f), before);
    }

    void changingTheMasterPasswordReSealsVaultSecretAndRecovery()
    {
        VaultFixture f;
        QVERIFY(f.createVault());
        QCOMPARE(f.await(f.controller->onSave({entry("a", "s")})), QVariant(true));
        // Both are kept to tell apart what must change and what must not: the vault gets a new
        // salt, while the hash of the security code stays, since the code itself is unchanged.
        const QString oldSalt = f.item(keys::vaultSalt);
        const QString pinHash = f.item(keys::pinHash);
        const QString newPassword = QStringLiteral("nouveau mot");

        // The answers differ in case, accents and outer blanks from those used in the recovery
        // test, and must still be accepted.
        QCOMPARE(f.await(f.controller->onChangeMasterPassword(initialSecurityCode(), kPassword,
                                                              newPassword,
                                                              {" SAINT-ETIENNE ", "jules ferry"})),
                 QVariant(resultRecord(true, "Mot de passe maître modifié avec succès.")));
        QVERIFY(f.item(keys::vaultSalt) != oldSalt);
        QCOMPARE(f.item(keys::pinHash), pinHash);
        // The old password must fail on the stored record itself, and the new one must open it
        // with the entry saved before the change.
        QCOMPARE(storedDocument(f, kPassword), QStringLiteral("<does not open>"));
        QVERIFY(storedDocument(f, newPassword).contains(QStringLiteral(R"("id":"a")")));
        QCOMPARE(f.controller->entries().size(), 1);
        // The master secret has to be sealed anew with the change. Otherwise the code would still
        // reveal the old password.
        QCOMPARE(f.await(f.controller->onUnlockMasterPassword(initialSecurityCode())),
                 QVariant(newPassword));

        // A save after the change is sealed beside the new salt.
        QCOMPARE(f.await(f.controller->onSave({entry("b", "t")})), QVariant(true));
        f.controller->onLock();
        QVERIFY(!f.unlock(kPassword));
        QVERIFY(f.unlock(newPassword));
        QCOMPARE(f.controller->entries().size(), 1);

        // Recovery now hands back the password in force.
        f.controller->onLock();
        // This call hands back no answer object, so the test waits for the controller to be idle
        // and reads the recovered password from it.
        f.controller->onRecover({"Saint-Etienne", "Jules Ferry"});
        QVERIFY(f.waitIdle());
        QCOMPARE(f.controller->recoveredPassword(), newPassword);
    }

    // Forgotten answers never block a change: left empty (or not sent at all), the change goes
    // through and drops the record, which would otherwise give back a dead password.
    void changingTheMasterPasswordWithoutAnswersDropsRecovery_data()
    {
        QTest::addColumn<QStringList>("answers");
        // Blanks alone count as empty, so this row behaves like a form nobody filled in.
        QTest::newRow("answers left empty") << QStringList{"", "  "};
        QTest::newRow("no answers sent") << QStringList();
    }
    void changingTheMasterPasswordWithoutAnswersDropsRecovery()
    {
        QFETCH(QStringList, answers);
        VaultFixture f;
        QVERIFY(f.createVault());
        QCOMPARE(f.await(f.controller->recoveryQuestionsToAnswer()).toStringList().size(), 2);
        const QString newPassword = QStringLiteral("nouveau mot");
        QCOMPARE(f.await(f.controller->onChangeMasterPassword(initialSecurityCode(), kPassword,
                                                              newPassword, answers)),
                 QVariant(resultRecord(
                     true, "Mot de passe maître modifié, questions de récupération supprimées.")));
        // A dropped record leaves its four items stored as empty strings. They are not absent,
        // which is how a vault that never had a record looks.
        for (const QString& key :
             {keys::recoveryData, keys::recoverySalt, keys::recoveryIv, keys::recoveryQuestions})
            QCOMPARE(f.item(key), QString());
        QVERIFY(f.controller->recoveryQuestions().isEmpty());
        QCOMPARE(f.await(f.controller->recoveryQuestionsToAnswer()), QVariant(QStringList()));

        // The new password opens the vault, also after a restart; recovery gives nothing.
        f.controller->onLock();
        QVERIFY(f.unlock(newPassword));
        // The questions must stay gone when the state is read from the stores again, not only in
        // the running controller.
        f.restart();
        QVERIFY(f.controller->recoveryQuestions().isEmpty());
        f.controller->onRecover({"Saint-Etienne", "Jules Ferry"});
        QVERIFY(f.waitIdle());
        QCOMPARE(f.controller->recoveredPassword(), QString());
        // Having no record gives the same message as giving wrong answers.
        QCOMPARE(f.controller->error(),
                 QStringLiteral("Les réponses aux questions sont incorrectes."));
        QVERIFY(f.unlock(newPassword));

        // A vault without a record changes its password again, with or without answers.
        QCOMPARE(f.await(f.controller->onChangeMasterPassword(
                     initialSecurityCode(), newPassword, QStringLiteral("troisième"), {"a", "b"})),
                 QVariant(resultRecord(true, "Mot de passe maître modifié avec succès.")));
        // The answers a and b were passed although there was no record to check them against. They
        // are ignored, and no new record is made from them.
        QCOMPARE(f.item(keys::recoveryData), QString());
        f.controller->onLock();
        QVERIFY(f.unlock(QStringLiteral("troisième")));
    }

    // A vault that never had a recovery record (a backup without one): the change needs no
    // answers, writes no record, and the new password opens the vault.
    void changingTheMasterPasswordWithoutARecoveryRecord()
    {
        VaultFixture f;
        QVERIFY(f.createVault());
        const QString backup = f.await(f.controller->exportBackup()).toString();
        // The backup is JSON with recovery as a member of its top-level object, so removing that
        // member gives a backup of a vault without a record.
        QJsonObject object = QJsonDocument::fromJson(backup.toUtf8()).object();
        object.remove(QStringLiteral("recovery"));
        VaultFixture other;
        QCOMPARE(other.await(other.controller->onImportBackup(
                     QString::fromUtf8(QJsonDocument(object).toJson()))),
                 QVariant(true));
        // The import brings the first vault's password with it, so the default password opens this
        // one.
        QVERIFY(other.unlock());
        QCOMPARE(other.item(keys::recoveryData), QStringLiteral("<absent>"));
        QCOMPARE(other.await(other.controller->recoveryQuestionsToAnswer()),
                 QVariant(QStringList()));
        QCOMPARE(other.await(other.controller->onChangeMasterPassword(
                     initialSecurityCode(), kPassword, QStringLiteral("nouveau mot"), {})),
                 QVariant(resultRecord(true, "Mot de passe maître modifié avec succès.")));
        // These items must still be absent and not empty: the change may not write blank recovery
        // items where there were none.
        for (const QString& key :
             {keys::recoveryData, keys::recoverySalt, keys::recoveryIv, keys::recoveryQuestions})
            QCOMPARE(other.item(key), QStringLiteral("<absent>"));
        other.controller->onLock();
        QVERIFY(!other.unlock(kPassword));
        QVERIFY(other.unlock(QStringLiteral("nouveau mot")));
    }

    // A job that throws (memory running out on a huge backup, say) ends with its failure
    // answer and leaves the controller ready: not busy, and the next operation runs.
    void aThrowingOperationEndsWithItsFailure()
    {
        VaultFixture f;
        QVERIFY(f.createVault());
        // Taken through the fixture's own controller, whose invoker works, so the backup is valid
        // and the failed import below is due to the exception alone.
        const QString backup = f.await(f.controller->exportBackup()).toString();
        bool throwing = true;
        const clavora::host::InvokeHost invoker = f.bridge.invoker();
        // A second controller over the same home. Its invoker throws as long as the flag is set
        // and otherwise forwards to the real one, so the test can switch the failure off without
        // building another controller.
        VaultController controller(RedundantStore::openDefault(
            [&](const QString& command, const clavora::host::HostArguments& arguments) {
                if (throwing)
                    throw std::bad_alloc();
                return invoker(command, arguments);
            }));
        // A missing answer becomes a marker text, so it cannot pass for the empty QVariant that a
        // failed code change is expected to give.
        const auto await = [](VaultAnswer* answer) {
            return awaitAnswer(answer).value_or(QStringLiteral("<no answer>"));
        };

        // Each kind of operation fails in its own way: the import answers false, the code change
        // an empty value, and the login sets the error text.
        QCOMPARE(await(controller.onImportBackup(backup)), QVariant(false));
        QCOMPARE(await(controller.onChangePin(initialSecurityCode(), "1234")), QVariant());
        controller.onLogin(kPassword);
        QVERIFY(QTest::qWaitFor([&] { return !controller.isBusy(); }, 120000));
        QCOMPARE(controller.error(), QStringLiteral("Mot de passe incorrect ou coffre corrompu."));
        QVERIFY(!controller.isUnlocked());

        // Changed only after the controller has reported that it is no longer busy, so no
        // operation is under way while the flag flips.
        throwing = false;
        QCOMPARE(await(controller.onImportBackup(backup)), QVariant(true));
        controller.onLogin(kPassword);
        QVERIFY(QTest::qWaitFor([&] { return controller.isUnlocked(); }, 120000));
    }

    void changingTheCode_data()
    {
        QTest::addColumn<QString>("oldCode");
        QTest::addColumn<QString>("newCode");
        QTest::addColumn<QString>("message");
        const QString code = QStringLiteral(CLAVORA_INITIAL_SECURITY_CODE);
        const QString malformed =
            QStringLiteral("Le nouveau code doit contenir exactement 4 chiffres.");
        // Both codes are bad, and the message about the old one must win, so the old code is
        // checked before the form of the new one.
        QTest::newRow("wrong old code before a malformed new one") << "1111"
                                                                   << "12a"
                                                                   << "Ancien code incorrect.";
        QTest::newRow("old code with a trailing blank") << code + ' ' << "1234"
                                                        << "Ancien code incorrect.";
        QTest::newRow("three digits") << code << "123" << malformed;
        QTest::newRow("five digits") << code << "12345" << malformed;
        QTest::newRow("a letter") << code << "12a4" << malformed;
        // Four characters that Unicode counts as decimal digits. They are refused, so the check
        // must accept 0 to 9 only and not whatever QChar::isDigit accepts.
        QTest::newRow("Arabic-Indic digits") << code << QString::fromUtf8("١٢٣٤") << malformed;
        QTest::newRow("four digits") << code << "2468"
                                     << "Code de protection modifié.";
        QTest::newRow("the same code again") << code << code << "Code de protection modifié.";
    }
    void changingTheCode()
    {
        QFETCH(QString, oldCode);
        QFETCH(QString, newCode);
        QFETCH(QString, message);
        VaultFixture f;
        QVERIFY(f.createVault());
        const QString oldSalt = f.item(keys::pinSalt);
        // Only one message means success, so the expected flag is derived from it instead of being
        // a further column.
        const bool ok = message == QStringLiteral("Code de protection modifié.");
        QCOMPARE(f.await(f.controller->onChangePin(oldCode, newCode)),
                 QVariant(resultRecord(ok, message)));
        auto store = f.store();
        // The new code must verify exactly when the change was accepted. After a refusal it must
        // not work.
        QCOMPARE(verifySecurityCode(*store, newCode).value(), ok);
        // An accepted change always makes a new salt, even in the row where the new code equals
        // the old one.
        QCOMPARE(f.item(keys::pinSalt) != oldSalt, ok);
        // Left out for the row that sets the same code again, where the initial code rightly still
        // works.
        if (ok && newCode != initialSecurityCode())
            QVERIFY(!verifySecurityCode(*store, initialSecurityCode()).value());
    }

    void recovery_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("recovers");
        QTest::newRow("as typed") << QStringList{"Saint-Étienne", "Jules Ferry"} << true;
        // Answers match regardless of case, accents and outer blanks. The blanks here include a
        // tab and a no-break space, so trimming plain spaces would not be enough.
        QTest::newRow("case, accents and blanks")
            << QStringList{"  SAINT-ETIENNE\t", "\u00A0jules ferry "} << true;
        // Both answers are right but in each other's place: an answer counts only for its own
        // question.
        QTest::newRow("swapped") << QStringList{"Jules Ferry", "Saint-Étienne"} << false;
        QTest::newRow("one wrong") << QStringList{"Saint-Étienne", "Jean Macé"} << false;
    }
    void recovery()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, recovers);
        VaultFixture f;
        QVERIFY(f.createVault());
        f.controller->onLock();
        // Leaves an error behind on purpose, so that the recovering rows can show that a
        // successful recovery clears it.
        f.controller->onLogin(QStringLiteral("faux"));
        QVERIFY(f.waitIdle());
        QVERIFY(!f.controller->error().isEmpty());

        f.controller->onRecover(answers);
        QVERIFY(f.waitIdle());
        // Recovery only hands back the password. The vault stays locked until someone logs in with
        // it.
        QVERIFY(!f.controller->isUnlocked());
        if (recovers) {
            QCOMPARE(f.controller->recoveredPassword(), kPassword);
            QVERIFY(f.controller->error().isEmpty());
            // The recovered password stays readable until it is cleared explicitly.
            f.controller->onClearRecovered();
            QVERIFY(f.controller->recoveredPassword().isEmpty());
        } else {
            QVERIFY(f.controller->recoveredPassword().isEmpty());
            QCOMPARE(f.controller->error(),
                     QStringLiteral("Les réponses aux questions sont incorrectes."));
        }
    }

    void recoveryWithoutARecord()
    {
        VaultFixture f;
        // There is not even a vault here. The operation must still end with the ordinary message
        // and leave nothing recovered.
        f.controller->onRecover({"a", "b"});
        QVERIFY(f.waitIdle());
        QCOMPARE(f.controller->error(),
                 QStringLiteral("Les réponses aux questions sont incorrectes."));
        QVERIFY(f.controller->recoveredPassword().isEmpty());
    }

    void importingABackupLocks()
    {
        VaultFixture f;
        QVERIFY(f.createVault(QStringLiteral("ancien!")));
        const QVariant backup = f.await(f.controller->exportBackup());
        QVERIFY(backup.toString().startsWith(QStringLiteral("{\n  \"format\": \"ClavoraBackup\"")));

        // Text that is not a backup is refused before anything is given up: the session stays
        // unlocked.
        QCOMPARE(f.await(f.controller->onImportBackup(QStringLiteral("pas du json"))),
                 QVariant(false));
        QVERIFY(f.controller->isUnlocked());

        // An import locks even though the backup comes from this very vault, and the error left by
        // the refused one must be gone.
        QCOMPARE(f.await(f.controller->onImportBackup(backup.toString())), QVariant(true));
        QVERIFY(!f.controller->isUnlocked());
        QVERIFY(!f.controller->isSetup());
        QVERIFY(f.controller->error().isEmpty());
        QVERIFY(f.unlock(QStringLiteral("ancien!")));
    }

    void importingFromTheCreationFormTurnsToUnlock()
    {
        // Declared outside the block because the source vault and its fixture end there, before
        // the second fixture is built.
        QString backup;
        {
            VaultFixture source;
            QVERIFY(source.createVault());
            backup = source.await(source.controller->exportBackup()).toString();
        }
        VaultFixture f;
        QVERIFY(f.controller->isSetup());
        // No password is involved in the import itself. The controller leaves creation mode, takes
        // the questions from the backup and then waits for an unlock.
        QCOMPARE(f.await(f.controller->onImportBackup(backup)), QVariant(true));
        QVERIFY(!f.controller->isSetup());
        QCOMPARE(f.controller->recoveryQuestions().size(), 2);
        QVERIFY(f.unlock());
    }

    // Saves given as changes make their new list on the worker from the list it holds then, so
    // two queued ones both land; the deriver's view of each new list is built there too and
    // comes with it. A change voided by a lock is never run.
    void changesBuildOnTheWorkersLatestList()
    {
        // Records how many entries the deriver saw and on which thread it ran, so that both can be
        // checked after the save.
        struct CountedView : DerivedView {
            std::size_t entries = 0;
            bool onWorker = false;
        };
        VaultFixture f;
        QVERIFY(f.createVault());
        QThread* gui = QThread::currentThread();
        // The thread pointer is captured by value and only compared, never used to reach the
        // thread.
        f.controller->setEntriesDeriver([gui](const Json& entries) {
            auto view = std::make_shared<CountedView>();
            view->entries = entries.size();
            view->onWorker = QThread::currentThread() != gui;
            return view;
        });
        auto appending = [](const char* id) -> ListChange {
            return [id](const std::shared_ptr<const Json>& current) {
                // The current list is shared and constant, so the change works on a copy. Starting
                // from an empty list, the first change gives a and the second, run on that result,
                // gives a and b.
                Json next = *current;
                next.push_back(Json{{"id", id}, {"password", "pw"}});
                return std::make_shared<const Json>(std::move(next));
            };
        };
        bool voidedRan = false;
        // Holding the stores' lock keeps the worker from completing the first change until the
        // second is queued behind it.
        StoreLock stores(coordinationDirectory() + u'/' + RedundantStore::lockFileName);
        QVERIFY(stores.acquire(StoreLock::Mode::Exclusive, std::chrono::seconds(5)).ok());
        // Turns the callback form of changeEntries into an answer object the test can await.
        const auto change = [&](ListChange listChange) {
            return answerOf<bool>([&](QObject* context, auto then) {
                f.controller->changeEntries(std::move(listChange), context, std::move(then));
            });
        };
        VaultAnswer* first = change(appending("a"));
        VaultAnswer* second = change(appending("b"));
        stores.release();
        QCOMPARE(f.await(first), QVariant(true));
        QCOMPARE(f.await(second), QVariant(true));
        // Both entries in the order of the calls. A change built on the list as it was at the call
        // would have left b alone.
        QCOMPARE(toCompactJson(*f.controller->document().passwords),
                 R"([{"id":"a","password":"pw"},{"id":"b","password":"pw"}])");
        // The controller returns the base type, so the cast also confirms that the view came from
        // this test's deriver.
        const auto view = std::dynamic_pointer_cast<const CountedView>(f.controller->entriesView());
        QVERIFY(view);
        QCOMPARE(view->entries, std::size_t(2));
        QVERIFY(view->onWorker);

        QVERIFY(stores.acquire(StoreLock::Mode::Exclusive, std::chrono::seconds(5)).ok());
        // Keeps the worker occupied. No context and no callback are given, because its outcome is
        // not checked.
        f.controller->changeEntries(appending("c"), nullptr, {});
        VaultAnswer* voided = change([&](const std::shared_ptr<const Json>& c) {
            voidedRan = true;
            return c;
        });
        // Locks while the stores are still held, so the change behind c cannot have started yet.
        f.controller->onLock();
        stores.release();
        // The flag is read only after this answer has arrived. A voided change still answers, with
        // false, and its function must not have been called.
        QCOMPARE(f.await(voided), QVariant(false));
        QVERIFY(!voidedRan);
        // The derived view is built from decrypted entries, so it has to go when the vault is
        // locked.
        QVERIFY(!f.controller->entriesView());
    }

    // A save still waiting when the key changes would seal under the old key (or write the old
    // salt beside new data): it writes nothing and reports not saved.
    void aKeyChangeVoidsTheSavesQueuedBeforeIt_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("passwordAfter");
        QTest::newRow("import") << "import"
                                << "importé!";
        QTest::newRow("master password") << "password"
                                         << "nouveau mot";
        // Locking changes no password, so the vault must open with the one it was created with.
        QTest::newRow("lock") << "lock" << QString(kPassword);
    }

    void aKeyChangeVoidsTheSavesQueuedBeforeIt()
    {
        QFETCH(QString, operation);
        QFETCH(QString, passwordAfter);
        QString backup;
        {
            VaultFixture source;
            // The source vault has its own password, so the final unlock shows that the imported
            // vault is the one in force.
            QVERIFY(source.createVault(QStringLiteral("importé!")));
            backup = source.await(source.controller->exportBackup()).toString();
        }
        VaultFixture f;
        QVERIFY(f.createVault());

        // The worker's first save waits for the stores, so the second stays in the queue.
        StoreLock stores(coordinationDirectory() + u'/' + RedundantStore::lockFileName);
        QVERIFY(stores.acquire(StoreLock::Mode::Exclusive, std::chrono::seconds(5)).ok());
        f.controller->onSave({entry("a", "s")}, nullptr, {});
        VaultAnswer* queued = f.controller->onSave({entry("b", "s")});
        VaultAnswer* changed = nullptr;
        // Issued while the lock is still held, so the operation comes after both saves. It must
        // not be awaited yet: its answer could not arrive before the release below.
        if (operation == "import")
            changed = f.controller->onImportBackup(backup);
        else if (operation == "password")
            changed = f.controller->onChangeMasterPassword(
                initialSecurityCode(), kPassword, passwordAfter, {"Saint-Étienne", "Jules Ferry"});
        else
            f.controller->onLock();
        stores.release();

        QCOMPARE(f.await(queued), QVariant(false));
        if (changed) {
            // An import answers a plain true, a password change a record with a flag, so either
            // form counts as success. A lock has no answer to check.
            const QVariant outcome = f.await(changed);
            QVERIFY2(outcome == QVariant(true) || outcome.toMap().value("ok") == QVariant(true),
                     qPrintable(outcome.toString()));
        }
        QVERIFY(f.waitIdle());
        // Dropping the session first makes the unlock read the vault from the stores again.
        f.controller->onLock();
        QVERIFY(f.unlock(passwordAfter));
        // Answering false is not enough: the entry b must not have reached the stored document
        // either. Nothing is asserted about a, whose save was already with the worker.
        QVERIFY(!storedDocument(f, passwordAfter).contains(QStringLiteral(R"("id":"b")")));
    }

    void aSecondAccessOperationWhileOneRunsIsIgnored()
    {
        VaultFixture f;
        // Must be connected before the first call, so that no change of state goes uncounted.
        QSignalSpy unlocked(f.controller.get(), &VaultController::unlockedChanged);
        f.controller->onSetup(kPassword, {"q1", "q2"}, {"a", "b"});
        // Issued while the first creation is still running. Had it been queued instead of ignored,
        // it would have run afterwards and could have replaced the first vault.
        f.controller->onSetup(QStringLiteral("autre mot"), {"q1", "q2"}, {"a", "b"});
        QVERIFY(f.waitIdle());
        // Counted before the lock below, which changes the unlocked state as well. The unlock
        // after it proves that the password of the first call is the one that holds.
        QCOMPARE(unlocked.size(), 1);
        f.controller->onLock();
        QVERIFY(f.unlock(kPassword));
    }
};

CLAVORA_TEST_MAIN(TestVaultController)
#include "tst_VaultController.moc"
