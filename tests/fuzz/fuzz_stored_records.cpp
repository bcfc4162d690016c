// Reading the stored vault record and recovery record when every item holds hostile text:
// unlocking, reading the questions and recovering end in a result, never a crash. Half the runs
// seal the input's document text under the stored salt first, so that hostile JSON reaches the
// document reader behind a tag that verifies. Linked with the cheap key derivation (the count
// is not what is under test, and the full count would allow a few runs a second).

#include "FuzzSupport.h"
#include "StoreFakes.h"
#include "crypto/CipherEnvelope.h"
#include "storage/StorageKeys.h"
#include "vault/VaultOperations.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace clavora::engine;

namespace {

QString takeText(FuzzedDataProvider& input)
{
    return QString::fromStdString(input.ConsumeRandomLengthString(4096));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool sealDocument = input.ConsumeBool();
    fakes::FakeStores stores;
    const auto store = stores.open();
    for (const QString* key :
         {&keys::vaultData, &keys::vaultSalt, &keys::vaultIv, &keys::recoveryData,
          &keys::recoverySalt, &keys::recoveryIv, &keys::recoveryQuestions, &keys::masterSecret,
          &keys::masterSecretIv, &keys::pinSalt, &keys::pinHash}) {
        FUZZ_CHECK(store->saveItem(*key, takeText(input)));
    }
    const QString password = QStringLiteral("mot de passe");
    if (sealDocument) {
        const QString document = takeText(input);
        const auto salt = store->readItem(keys::vaultSalt);
        const auto saltBytes = decodeSalt(*salt.value());
        if (saltBytes) {
            const auto key = derivePasswordKey(password, *saltBytes);
            const auto sealed = seal(QStringView(document), *key);
            FUZZ_CHECK(sealed);
            FUZZ_CHECK(store->saveItem(keys::vaultData, sealed->encryptedData));
            FUZZ_CHECK(store->saveItem(keys::vaultIv, sealed->iv));
        }
    }

    const auto questions = storedRecoveryQuestions(*store);
    const auto session = unlockVault(*store, password);
    if (session) {
        const std::string text = documentJson(session.value()->document);
        FUZZ_CHECK(parseJson(text));
    }
    QStringList answers;
    if (questions)
        answers = QStringList(questions->size(), QStringLiteral("réponse"));
    const auto recovered = recoverMasterPassword(*store, answers);
    (void)recovered;
    return 0;
}
