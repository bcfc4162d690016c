#pragma once

#include "Result.h"
#include "crypto/CipherEnvelope.h"
#include "storage/Records.h"
#include "text/Json.h"

#include <QStringList>

namespace clavora::engine {

// The six questions offered at creation, in this order.
const QStringList& recoveryQuestionList();

// Trimmed, lower-cased without regard to locale, decomposed (NFD) and stripped of the combining
// diacritical marks: "  Éléonore " and "eleonore" give the same text.
QString normaliseAnswer(QStringView answer);

// The normalised answers joined by "|||", in the order given.
QString joinAnswers(const QStringList& answers);

// The master password sealed under a key derived from the answers and a fresh salt.
Result<RecoveryRecord> sealRecoveryRecord(QStringView masterPassword, const QStringList& questions,
                                          const QStringList& answers);

// The master password that the answers open, or an error for wrong answers or a damaged record.
Result<QString> openRecoveryRecord(const RecoveryRecord& record, const QStringList& answers);

// The stored question list as texts; elements that are not texts are skipped.
QStringList questionTexts(const Json& questions);

} // namespace clavora::engine
