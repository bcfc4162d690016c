/*
 * Turns the answers to the recovery questions into a key that seals the master password, and opens
 * it again from the same answers. Sealing and opening both pass through joinAnswers(), which
 * normalises each answer, so that any change to the normalising or the separator makes existing
 * records impossible to open. Failures come back as error results, and the joined answers are
 * wiped as soon as the key is derived.
 */
#include "Recovery.h"

#include "text/TextServices.h"
#include "vault/SecretText.h"

namespace clavora::engine {

const QStringList& recoveryQuestionList()
{
    static const QStringList questions = {
        QStringLiteral("Quel est le nom de votre premier animal de compagnie ?"),
        QStringLiteral("Quelle est votre ville de naissance ?"),
        QStringLiteral("Quel est le nom de jeune fille de votre mère ?"),
        QStringLiteral("Quel était le modèle de votre première voiture ?"),
        QStringLiteral("Quel est le nom de votre école primaire ?"),
        QStringLiteral("Quel est votre personnage historique préféré ?"),
    };
    return questions;
}

QString normaliseAnswer(QStringView answer)
{
    // Each step makes a new text and the answers are secrets: the steps' own texts are wiped
    // (wipe() leaves alone a text that the next step handed back shared).
    QString lower = toLowerDefault(trimmedView(answer));
    // Decomposing has to come before the removal: "é" (U+00E9) becomes "e" and U+0301, and only
    // the separate mark can be dropped. Inner spaces and hyphens stay, so "saint-denis" and "saint
    // denis" differ.
    QString decomposed = toNfd(lower);
    wipe(lower);
    QString normalised = removeCombiningDiacriticalMarks(decomposed);
    wipe(decomposed);
    return normalised;
}

// For example "Rex " and "Évry" give "rex|||evry"; the same answers in another order give another
// key.
QString joinAnswers(const QStringList& answers)
{
    QStringList normalised;
    normalised.reserve(answers.size());
    for (const QString& answer : answers)
        normalised.append(normaliseAnswer(answer));
    QString joined = normalised.join(QStringLiteral("|||"));
    for (QString& answer : normalised)
        wipe(answer);
    return joined;
}

Result<RecoveryRecord> sealRecoveryRecord(QStringView masterPassword, const QStringList& questions,
                                          const QStringList& answers)
{
    const QString salt = newSalt();
    const auto saltBytes = decodeSalt(salt);
    if (!saltBytes)
        return failure(QStringLiteral("Sel de récupération illisible"));
    QString joined = joinAnswers(answers);
    const auto key = derivePasswordKey(joined, *saltBytes);
    wipe(joined);
    if (!key)
        return failure(QStringLiteral("Dérivation de la clé de récupération impossible"));
    auto sealed = seal(masterPassword, *key);
    if (!sealed)
        return failure(QStringLiteral("Chiffrement de la récupération impossible"));

    // The questions are stored in clear beside the sealed password, since they must be readable
    // before anyone can answer them.
    Json questionList = Json::array();
    for (const QString& question : questions)
        questionList.push_back(jsonFromText(question));
    return RecoveryRecord{std::move(sealed->encryptedData), salt, std::move(sealed->iv),
                          std::move(questionList)};
}

Result<QString> openRecoveryRecord(const RecoveryRecord& record, const QStringList& answers)
{
    const auto saltBytes = decodeSalt(record.salt);
    if (!saltBytes)
        return failure(QStringLiteral("Sel de récupération illisible"));
    QString joined = joinAnswers(answers);
    const auto key = derivePasswordKey(joined, *saltBytes);
    wipe(joined);
    if (!key)
        return failure(QStringLiteral("Dérivation de la clé de récupération impossible"));
    // No answer is stored to compare with: wrong answers show only as a key that does not open the
    // sealed text.
    auto password = unseal(record.encryptedData, record.iv, *key);
    if (!password)
        return failure(QStringLiteral("La récupération ne s'ouvre pas avec ces réponses"));
    return std::move(*password);
}

QStringList questionTexts(const Json& questions)
{
    QStringList texts;
    if (!questions.is_array())
        return texts;
    // For example ["a", 3, "b"] gives "a" and "b".
    for (const Json& question : questions) {
        if (question.is_string())
            texts.append(jsonString(question));
    }
    return texts;
}

} // namespace clavora::engine
