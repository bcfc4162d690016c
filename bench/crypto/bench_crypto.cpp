// Speed of the crypto and text services on inputs of the vault's real sizes: the start-up
// self-test, one key derivation (against its floor of bare compressions and against the crypto
// library's PBKDF2), a 10 MB document sealed and opened, Base64 of 10 MB, and the JSON forms of a
// vault-shaped document (10,000 entries and three 1 MiB files).
#include "crypto/Base64.h"
#include "crypto/CipherEnvelope.h"
#include "crypto/CryptoSelfTest.h"
#include "crypto/Random.h"
#include "crypto/Uuid.h"
#include "crypto/detail/Pbkdf2.h"
#include "crypto/detail/Sha256Block.h"
#include "text/Json.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

using namespace clavora::engine;

namespace {

// Times the services in Google Benchmark loops, with salts, random bytes and texts made before the
// loop so that their cost stays out of the figures. Results go through DoNotOptimize, which keeps
// the compiler from dropping work nobody reads. Sealing and opening share one key, and the two
// JSON benchmarks share one document, both built on first use and kept for the whole process.
// Registration happens during static initialisation, before main runs what was registered.
constexpr qsizetype kTenMegabytes = 10 * 1000 * 1000;

const VaultKey& benchKey()
{
    // The local static derives the key once, on the first call, and later calls only return the
    // reference. The random salt gives a different key in each run.
    static const VaultKey key = *derivePasswordKey(u"correct horse battery", randomBytes(16));
    return key;
}

// Mostly ASCII with an accented letter now and then, like a document of French entries.
QString documentText(qsizetype size)
{
    QString text;
    text.reserve(size);
    const QString chunk = QStringLiteral(u"{\"site\":\"exemple.fr\",\"notes\":\"clé n°");
    // A chunk is 36 UTF-16 units, so 10,000,000 units take 277,778 chunks, or 10,000,008 units,
    // and the cut drops the last 8. No chunk closes its object, so the text serves as plaintext to
    // seal, not as JSON to parse.
    while (text.size() < size)
        text += chunk;
    text.truncate(size);
    return text;
}

Json vaultDocument()
{
    Json passwords = Json::array();
    for (int i = 0; i < 10000; ++i) {
        Json entry = Json::object();
        entry["id"] = jsonFromText(newUuidV4());
        entry["site"] = "https://site-" + std::to_string(i) + ".example.com/login";
        entry["username"] = "utilisateur" + std::to_string(i) + "@example.fr";
        entry["password"] = toBase64Ascii(randomBytes(12));
        entry["notes"] = "Note \xC3\xA9l\xC3\xA9ment " + std::to_string(i);
        entry["createdAt"] = int64_t(1700000000000) + i;
        entry["updatedAt"] = int64_t(1700000000000) + 2 * i;
        passwords.push_back(std::move(entry));
    }
    Json files = Json::array();
    for (int i = 0; i < 3; ++i) {
        Json file = Json::object();
        file["id"] = jsonFromText(newUuidV4());
        file["name"] = "fichier-" + std::to_string(i) + ".pdf";
        file["type"] = "application/pdf";
        file["size"] = 1 << 20;
        // Base64 turns the 1,048,576 bytes into 1,398,104 characters, so the three files make up
        // about 4.2 MB of the document's text.
        file["dataUrl"] = "data:application/pdf;base64," + toBase64Ascii(randomBytes(1 << 20));
        file["createdAt"] = int64_t(1700000000000);
        files.push_back(std::move(file));
    }
    Json document = Json::object();
    document["passwords"] = std::move(passwords);
    document["files"] = std::move(files);
    document["version"] = 2;
    return document;
}

const Json& benchDocument()
{
    static const Json document = vaultDocument();
    return document;
}

// The floor of a 100,000-round derivation: its 200,000 compressions alone, chained as the
// rounds chain them.
void BM_BareCompressions200k(benchmark::State& state, detail::Sha256Path path)
{
    const detail::Sha256Compress compress = detail::sha256Compress(path);
    uint32_t words[16] = {};
    uint32_t digest[8] = {};
    for (auto _ : state) {
        for (int i = 0; i < 200000; ++i) {
            // The last digest must move into the block before the state is reset, or it would be
            // lost and every compression would get the same input. The chaining also makes each
            // compression wait for the one before. Words 8 to 15 stay zero throughout, since only
            // the number of compressions matters here.
            std::copy(digest, digest + 8, words);
            std::copy(std::begin(detail::kSha256InitialState),
                      std::end(detail::kSha256InitialState), digest);
            compress(digest, words);
        }
        benchmark::DoNotOptimize(digest);
    }
}

// PBKDF2-HMAC-SHA-256, 100,000 rounds, 32 bytes.
void BM_Pbkdf2(benchmark::State& state, detail::Sha256Path path)
{
    // 32 bytes are exactly one SHA-256 output, so PBKDF2 needs a single output block: 100,000
    // rounds of two compressions each, the floor's 200,000, plus a few to set up the key and salt.
    const QByteArray salt = randomBytes(16);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            detail::pbkdf2Sha256(path, "correct horse battery", salt, 100000, 32));
}

// Both, on every compression path this machine can run.
const bool kPathBenchmarks = [] {
    // The lambda runs while globals are initialised, so these benchmarks exist before main looks
    // for them; the bool only gives it a place to run. Registering both for one path in turn keeps
    // each floor next to its derivation.
    for (detail::Sha256Path path : detail::availableSha256Paths()) {
        const std::string name = detail::sha256PathName(path);
        benchmark::RegisterBenchmark(("BM_BareCompressions200k/" + name).c_str(),
                                     BM_BareCompressions200k, path)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Pbkdf2/" + name).c_str(), BM_Pbkdf2, path)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

// The crypto library's PBKDF2 with the same parameters: the reference to beat.
void BM_Pbkdf2OpenSsl(benchmark::State& state)
{
    const QByteArray salt = randomBytes(16);
    unsigned char key[32];
    for (auto _ : state) {
        // 21 is the password's length without the terminating null: 7 + 1 + 5 + 1 + 7. It must
        // change with the literal, as 16 and 32 must follow the salt and key sizes.
        PKCS5_PBKDF2_HMAC("correct horse battery", 21,
                          reinterpret_cast<const unsigned char*>(salt.constData()), 16, 100000,
                          EVP_sha256(), 32, key);
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(BM_Pbkdf2OpenSsl)->Unit(benchmark::kMillisecond);

void BM_DerivePasswordKey(benchmark::State& state)
{
    const QByteArray salt = randomBytes(16);
    for (auto _ : state)
        benchmark::DoNotOptimize(derivePasswordKey(u"correct horse battery", salt));
}
BENCHMARK(BM_DerivePasswordKey)->Unit(benchmark::kMillisecond);

// The start-up self-test runs before the first frame: its budget is 5 ms.
void BM_CryptoSelfTest(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runCryptoSelfTest().ok());
}
BENCHMARK(BM_CryptoSelfTest)->Unit(benchmark::kMicrosecond);

void BM_Seal10MB(benchmark::State& state)
{
    const QString text = documentText(kTenMegabytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(seal(text, benchKey()));
    // Counts one byte per UTF-16 unit. The UTF-8 form is larger, as é and ° take two bytes each:
    // 38 bytes for a 36-unit chunk.
    state.SetBytesProcessed(state.iterations() * kTenMegabytes);
}
BENCHMARK(BM_Seal10MB)->Unit(benchmark::kMillisecond);

void BM_Open10MB(benchmark::State& state)
{
    // Sealed once before the loop, so that only opening is timed.
    const SealedText sealed = *seal(documentText(kTenMegabytes), benchKey());
    for (auto _ : state)
        benchmark::DoNotOptimize(unseal(sealed.encryptedData, sealed.iv, benchKey()));
    state.SetBytesProcessed(state.iterations() * kTenMegabytes);
}
BENCHMARK(BM_Open10MB)->Unit(benchmark::kMillisecond);

// 10,000,000 bytes give 13,333,336 characters, the last two of them padding. They land in a
// QString at two bytes each, whereas the Ascii variant fills a std::string at one.
void BM_Base64Encode10MB(benchmark::State& state)
{
    const QByteArray bytes = randomBytes(kTenMegabytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(toBase64(bytes));
    state.SetBytesProcessed(state.iterations() * kTenMegabytes);
}
BENCHMARK(BM_Base64Encode10MB)->Unit(benchmark::kMillisecond);

void BM_Base64EncodeAscii10MB(benchmark::State& state)
{
    const QByteArray bytes = randomBytes(kTenMegabytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(toBase64Ascii(bytes));
    state.SetBytesProcessed(state.iterations() * kTenMegabytes);
}
BENCHMARK(BM_Base64EncodeAscii10MB)->Unit(benchmark::kMillisecond);

void BM_Base64Decode10MB(benchmark::State& state)
{
    const QString text = toBase64(randomBytes(kTenMegabytes));
    for (auto _ : state)
        benchmark::DoNotOptimize(fromBase64(text));
    // The rate counts decoded bytes, not characters read, so it compares directly with the
    // encoders' rates.
    state.SetBytesProcessed(state.iterations() * kTenMegabytes);
}
BENCHMARK(BM_Base64Decode10MB)->Unit(benchmark::kMillisecond);

void BM_Base64DecodeAscii10MB(benchmark::State& state)
{
    const std::string text = toBase64Ascii(randomBytes(kTenMegabytes));
    for (auto _ : state)
        benchmark::DoNotOptimize(fromBase64(std::string_view(text)));
    state.SetBytesProcessed(state.iterations() * kTenMegabytes);
}
BENCHMARK(BM_Base64DecodeAscii10MB)->Unit(benchmark::kMillisecond);

void BM_VaultJsonCompact(benchmark::State& state)
{
    const Json& document = benchDocument();
    size_t size = 0;
    for (auto _ : state) {
        const std::string text = toCompactJson(document);
        // The size is known only once the text exists, so it is carried out of the loop for the
        // rate and the counter. Every round serialises the same document and gives the same size.
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * size));
    state.counters["megabytes"] = double(size) / 1e6;
}
BENCHMARK(BM_VaultJsonCompact)->Unit(benchmark::kMillisecond);

void BM_VaultJsonParse(benchmark::State& state)
{
    const std::string text = toCompactJson(benchDocument());
    // The parsed result is a temporary destroyed within each round, so the time includes freeing
    // it.
    for (auto _ : state)
        benchmark::DoNotOptimize(parseJson(text));
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_VaultJsonParse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
