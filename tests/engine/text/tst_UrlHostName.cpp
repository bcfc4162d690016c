/*
 * Runs urlHostName over the shared table kHostNameCases, one row per entry, checking first whether
 * the input yields a host at all and then, where it does, the exact host text.
 */
#include "HostNameTable.h"
#include "TestMain.h"
#include "text/UrlHostName.h"

#include <QTest>

using namespace clavora::ui;

class TestUrlHostName : public QObject {
    Q_OBJECT

private slots:
    void hostName_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<QString>("expected");
        int row = 0;
        for (const HostNameCase& c : kHostNameCases) {
            const QString input = QString::fromUtf16(c.input);
            // The running number keeps row names distinct even when two inputs print alike.
            QTest::addRow("%d %s", row++, qPrintable(input))
                << input << c.parses << QString::fromUtf16(c.hostName);
        }
    }

    void hostName()
    {
        QFETCH(QString, input);
        QFETCH(bool, parses);
        QFETCH(QString, expected);
        const auto host = urlHostName(input);
        QCOMPARE(host.has_value(), parses);
        if (host)
            QCOMPARE(*host, expected);
    }
};

CLAVORA_TEST_MAIN(TestUrlHostName)
#include "tst_UrlHostName.moc"
