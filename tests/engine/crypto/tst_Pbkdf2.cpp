/*
 * Checks key derivation from the inside out: one run of the compression function, then whole keys
 * against fixed vectors, then keys of random shape against OpenSSL. Each _data function adds a row
 * for every path, or for every pair of path and case, and the test of the same name fetches the
 * row back by column name, so the two must agree on names and types. Expected values come from
 * literals or from libraryPbkdf2(), not from the code under test. The range check alone uses the
 * overload that takes no path.
 */
#include "TestMain.h"
// PBKDF2-HMAC-SHA-256 on every compression path this machine can run (the portable one always
// among them): published vectors, edge shapes of password and salt, and a table of random
// parameters compared with the crypto library's own PBKDF2.
#include "crypto/detail/Pbkdf2.h"
#include "crypto/detail/Sha256Block.h"

#include <QRandomGenerator>
#include <QTest>
#include <openssl/evp.h>

using namespace clavora::engine;
using namespace clavora::engine::detail;

Q_DECLARE_METATYPE(clavora::engine::detail::Sha256Path)

namespace {

// Sizes are passed on explicitly, so NUL bytes inside password or salt count. OpenSSL returns 1 on
// success; a failure gives an empty array, which cannot equal a derived key, since the rows ask
// for at least one byte.
QByteArray libraryPbkdf2(const QByteArray& password, const QByteArray& salt, int iterations,
                         int length)
{
    QByteArray key(length, '\0');
    const bool ok = PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                                      reinterpret_cast<const unsigned char*>(salt.constData()),
                                      int(salt.size()), iterations, EVP_sha256(), length,
                                      reinterpret_cast<unsigned char*>(key.data())) == 1;
    return ok ? key : QByteArray();
}

QByteArray randomBytes(QRandomGenerator& random, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

} // namespace

class TestPbkdf2 : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test. It checks nothing, but the log then shows
    // which paths a passing run has covered.
    void initTestCase()
    {
        QString names;
        for (Sha256Path path : availableSha256Paths())
            names += QLatin1String(sha256PathName(path)) + u' ';
        qInfo() << "compression paths on this machine:" << names;
    }

    // A block of the compression function alone, against FIPS 180-4's "abc" digest.
    void compressionOfOneBlock_data()
    {
        QTest::addColumn<Sha256Path>("path");
        for (Sha256Path path : availableSha256Paths())
            QTest::newRow(sha256PathName(path)) << path;
    }
    void compressionOfOneBlock()
    {
        QFETCH(Sha256Path, path);
        // The padded message as big-endian words: 'a', 'b', 'c' are 61 62 63, followed by the byte
        // 80 that ends the message. The other words start at zero, and the last holds the length
        // in bits, 3 * 8 = 24.
        uint32_t words[16] = {0x61626380u};
        words[15] = 24;
        uint32_t state[8];
        std::copy(std::begin(kSha256InitialState), std::end(kSha256InitialState), state);
        sha256Compress(path)(state, words);
        const uint32_t expected[8] = {0xba7816bf, 0x8f01cfea, 0x414140de, 0x5dae2223,
                                      0xb00361a3, 0x96177a9c, 0xb410ff61, 0xf20015ad};
        QVERIFY(std::equal(std::begin(state), std::end(state), std::begin(expected)));
    }

    void knownKeys_data()
    {
        QTest::addColumn<Sha256Path>("path");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<QByteArray>("keyHex");
        struct Vector {
            const char* name;
            QByteArray password, salt;
            int iterations;
            QByteArray keyHex;
        };
        const QByteArray longPassword = QByteArray(65, 'x');
        const Vector vectors[] = {
            {"RFC 7914: passwd/salt, c=1, 64 bytes", "passwd", "salt", 1,
             "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
             "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
            {"RFC 7914: Password/NaCl, c=80000, 64 bytes", "Password", "NaCl", 80000,
             "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
             "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
            {"password/salt, c=1", "password", "salt", 1,
             "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
            {"password/salt, c=2", "password", "salt", 2,
             "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
            {"password/salt, c=4096", "password", "salt", 4096,
             "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
            {"long password and salt, 40 bytes", "passwordPASSWORDpassword",
             "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
             "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
            {"NUL bytes in password and salt, 16 bytes", QByteArray("pass\0word", 9),
             QByteArray("sa\0lt", 5), 4096, "89b69d0516f829893c696226650a8687"},
            // From Python's hashlib: keys longer than the 64-byte block are hashed first.
            {"password of 65 bytes", longPassword, "salt", 1000,
             "7a376e3c42d7a023046642e9868ba805fe08a73c53e2c489a4a06279d921a43e"},
            {"password of exactly 64 bytes", QByteArray(64, 'k'), "salt", 10,
             "3cfb030748ea08dba5803c778b776e766f7c68f5dbde5e5bbd5ea2e44a3061e1"},
            {"empty salt", "password", "", 1000,
             "26939681d19995a2cefb7b90d13e1343f09b30f0abbd07416a23b9bc3c5b3536"},
            {"empty password and salt", "", "", 1,
             "f7ce0b653d2d72a4108cf5abe912ffdd777616dbbb27a70e8204f3ae2d0f6fad"},
        };
        for (Sha256Path path : availableSha256Paths())
            for (const Vector& v : vectors)
                QTest::addRow("%s: %s", sha256PathName(path), v.name)
                    << path << v.password << v.salt << v.iterations << v.keyHex;
    }
    void knownKeys()
    {
        QFETCH(Sha256Path, path);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, iterations);
        QFETCH(QByteArray, keyHex);
        // Two hex digits make a byte, so the vector itself sets the key length: 128 digits ask for
        // 64 bytes, two whole SHA-256 outputs, and 80 digits for 40 bytes, one output and 8 bytes
        // of a second.
        const auto key = pbkdf2Sha256(path, password, salt, iterations, keyHex.size() / 2);
        // QVERIFY leaves the function on failure, so the key is not dereferenced below when the
        // derivation was refused.
        QVERIFY(key);
        QCOMPARE(key->view().toByteArray().toHex(), keyHex);
    }

    // Random shapes around every boundary of the block (55, 56, 64 and 65 bytes of salt or
    // password) and keys of several output blocks, each compared with the library.
    void matchesTheLibrary_data()
    {
        QTest::addColumn<Sha256Path>("path");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<int>("length");
        for (Sha256Path path : availableSha256Paths()) {
            // Made anew for each path, so all of them get the same 120 rows. The draws below share
            // one sequence: adding, removing or reordering one changes the rows after it.
            QRandomGenerator random(20261215); // fixed: a failing row can be run again
            for (int row = 0; row < 120; ++row) {
                const int passwordSize = int(random.bounded(160));
                // The first 70 rows sweep the salt size from 50 to 69 again and again, so that 55,
                // 56, 64 and 65 are sure to occur: row 15 gives 65. Later rows draw 0 to 139.
                const int saltSize = row < 70 ? 50 + row % 20 : int(random.bounded(140));
                const int iterations = 1 + int(random.bounded(row % 10 == 0 ? 3000 : 40));
                // 1 to 100 bytes: 100 takes four outputs of 32 bytes, the last cut to 4.
                const int length = 1 + int(random.bounded(100));
                QTest::addRow("%s: #%d p=%d s=%d c=%d n=%d", sha256PathName(path), row,
                              passwordSize, saltSize, iterations, length)
                    << path << randomBytes(random, passwordSize) << randomBytes(random, saltSize)
                    << iterations << length;
            }
        }
    }
    void matchesTheLibrary()
    {
        QFETCH(Sha256Path, path);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, iterations);
        QFETCH(int, length);
        const auto key = pbkdf2Sha256(path, password, salt, iterations, length);
        QVERIFY(key);
        QCOMPARE(key->view().toByteArray().toHex(),
                 libraryPbkdf2(password, salt, iterations, length).toHex());
    }

    void refusesParametersOutOfRange()
    {
        // Zero lies just below each valid range; the other arguments are valid, so each call can
        // be refused for one reason only.
        QVERIFY2(!pbkdf2Sha256("p", "s", 0, 32), "no iteration");
        QVERIFY2(!pbkdf2Sha256("p", "s", 1, 0), "empty key");
    }
};

CLAVORA_TEST_MAIN(TestPbkdf2)
#include "tst_Pbkdf2.moc"
