#include "TestMain.h"
#include "crypto/SecretBytes.h"

#include <QFile>
#include <QTest>
#include <algorithm>
#include <utility>

using clavora::engine::SecretBytes;

namespace {

// Kibibytes of this process's memory locked in RAM, or -1 where the system does not say.
qint64 lockedKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmLck:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

class TestSecretBytes : public QObject {
    Q_OBJECT

private slots:
    void holdsItsBytes()
    {
        const SecretBytes zeros(4);
        QCOMPARE(zeros.view(), QByteArrayView("\0\0\0\0", 4));
        const SecretBytes copy("key", 3);
        QCOMPARE(copy.view(), QByteArrayView("key"));
        QVERIFY(SecretBytes().isEmpty());
        QVERIFY(SecretBytes(0).isEmpty());
    }

    // The bytes have exactly one owner: moving hands them over and leaves the source empty, so
    // no second copy outlives a wipe.
    void movesLeaveTheSourceEmpty()
    {
        SecretBytes first("abc", 3);
        const char* buffer = first.data();
        SecretBytes second(std::move(first));
        QVERIFY(first.isEmpty());
        QVERIFY(first.data() == nullptr);
        QVERIFY(second.data() == buffer); // handed over, not copied

        SecretBytes third("old", 3);
        third = std::move(second);
        QVERIFY(second.isEmpty());
        QCOMPARE(third.view(), QByteArrayView("abc"));

        third.clear();
        QVERIFY(third.isEmpty());
        QVERIFY(third.data() == nullptr);
    }

    // Vault-sized secrets take another way to memory (large pages where the system has them):
    // they are zero-filled, writable to their last byte, and locked like small ones.
    void largeSecretsAreLockedWholeAndReleased()
    {
        const qint64 before = lockedKib();
        {
            const SecretBytes small(100);
            if (before < 0 || lockedKib() <= before)
                QSKIP("this system does not lock secrets in memory for this process");
        }
        for (const qsizetype size : {qsizetype(2) << 20, (qsizetype(5) << 20) + 123}) {
            SecretBytes secret(size);
            QVERIFY(lockedKib() - before >= size / 1024);
            const char* bytes = secret.data();
            QVERIFY(std::all_of(bytes, bytes + size, [](char c) { return c == 0; }));
            secret.data()[0] = 'a';
            secret.data()[size - 1] = 'z';
            QCOMPARE(secret.view().back(), 'z');
            secret.clear();
            QCOMPARE(lockedKib(), before);
        }
    }
};

CLAVORA_TEST_MAIN(TestSecretBytes)
#include "tst_SecretBytes.moc"
