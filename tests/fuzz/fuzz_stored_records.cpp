// Reading the stored vault record and recovery record when every item holds hostile text:
// unlocking, reading the questions and recovering end in a result, never a crash. Half the runs
// seal the input's document text under the stored salt first, so that hostile JSON reaches the
// document reader behind a tag that verifies. Linked with the cheap key derivation (the count
// is not what is under test, and the full count would allow a few runs a second). The items are
// put straight into the in-memory stores, laid out as a save leaves them: going through the
// redundant store's writes would take its file lock once per item, which cost most of a run.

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

// The item in all three stores as a save writes it (the values here are far below the local
// storage's limits): the vault item as one piece and its count in local storage.
void storeItem(fakes::FakeStores& stores, const QString& key, const QString& value)
{
    stores.host->items.insert(key, value);
    stores.indexed->records.insert(key, value);
    if (key == keys::vaultData) {
        stores.local->seed(keys::chunkPrefix + u'0', value);
        stores.local->seed(keys::chunkCount, QStringLiteral("1"));
    } else {
        stores.local->seed(key, value);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::setUpQt();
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
        storeItem(stores, *key, takeText(input));
    }
    const QString password = QStringLiteral("mot de passe");
    if (sealDocument) {
        const QString document = takeText(input);
        const auto saltBytes = decodeSalt(stores.host->item(keys::vaultSalt).value());
        if (saltBytes) {
            const auto key = derivePasswordKey(password, *saltBytes);
            const auto sealed = seal(QStringView(document), *key);
            FUZZ_CHECK(sealed);
            storeItem(stores, keys::vaultData, sealed->encryptedData);
            storeItem(stores, keys::vaultIv, sealed->iv);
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
