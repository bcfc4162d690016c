#include "TestMain.h"
#include "crypto/SecretBytes.h"

#include <QTest>
#include <utility>

using clavora::engine::SecretBytes;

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
};

CLAVORA_TEST_MAIN(TestSecretBytes)
#include "tst_SecretBytes.moc"
