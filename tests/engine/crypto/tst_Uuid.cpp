/*
 * Draws 200 identifiers and checks that each has the version 4 form and that none comes twice.
 */
#include "TestMain.h"
#include "crypto/Uuid.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

class TestUuid : public QObject {
    Q_OBJECT

private slots:
    void versionFourLowerCase()
    {
        // The 4 is the version; 8, 9, a or b are the digits whose top bits are 10, the variant.
        static const QRegularExpression form(QStringLiteral(
            "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString uuid = clavora::engine::newUuidV4();
            QVERIFY2(form.match(uuid).hasMatch(), qPrintable(uuid));
            seen.insert(uuid);
        }
        QCOMPARE(seen.size(), 200);
    }
};

CLAVORA_TEST_MAIN(TestUuid)
#include "tst_Uuid.moc"
