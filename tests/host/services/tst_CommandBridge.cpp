/*
 * Drives the command bridge as a caller would, by command name and argument map, and checks the
 * reply as well as the effect. Storage commands run against a temporary home and are followed
 * through save, read and remove. Link commands end in a handler that only records the URL, so no
 * test opens anything. Refused commands must leave both the disk and that record untouched.
 */
#include "CommandBridge.h"
#include "TemporaryHome.h"
#include "TestMain.h"

#include <QDir>
#include <QTest>

using namespace clavora::host;

class TestCommandBridge : public QObject {
    Q_OBJECT

    QList<QUrl> m_opened;
    // The handler appends to m_opened and reports success, so a refused link in these tests comes
    // from the bridge and not from the handler.
    CommandBridge m_bridge{[this](const QUrl& url) {
        m_opened.append(url);
        return true;
    }};

private slots:
    // Qt Test calls this before each test function and each data row, so the counts in openLink()
    // start from zero every time.
    void init() { m_opened.clear(); }

    void storageCommandsRoundTrip()
    {
        TemporaryHome home;
        HostReply reply = m_bridge.invokeHost(commands::saveStorageItem,
                                              {{"key", "pw_vault_salt"}, {"value", "abc"}});
        QVERIFY(reply.ok);
        QCOMPARE(reply.value, QVariant(true));

        reply = m_bridge.invokeHost(commands::readStorageItem, {{"key", "pw_vault_salt"}});
        QVERIFY(reply.ok);
        QCOMPARE(reply.value, QVariant(QStringLiteral("abc")));

        reply = m_bridge.invokeHost(commands::removeStorageItem, {{"key", "pw_vault_salt"}});
        QVERIFY(reply.ok);
        QCOMPARE(reply.value, QVariant(true));

        // Reading a removed item is still a success: absence is told by a null value, not by a
        // failed reply.
        reply = m_bridge.invokeHost(commands::readStorageItem, {{"key", "pw_vault_salt"}});
        QVERIFY(reply.ok);
        QVERIFY(reply.isNull());
    }

    void rejectsBeforeTouchingTheDisk_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::newRow("unknown command") << "delete_everything" << QVariantMap{{"key", "k"}};
        QTest::newRow("empty command name") << "" << QVariantMap{};
        QTest::newRow("save without key")
            << commands::saveStorageItem << QVariantMap{{"value", "v"}};
        QTest::newRow("save without value")
            << commands::saveStorageItem << QVariantMap{{"key", "k"}};
        // A QVariant holding 3 would convert to the string "3"; the refusal shows that the
        // argument's type is checked and not converted. The boolean key further down, which would
        // convert to "true", tests the same for keys.
        QTest::newRow("save with a number as value")
            << commands::saveStorageItem << QVariantMap{{"key", "k"}, {"value", 3}};
        QTest::newRow("save with null value")
            << commands::saveStorageItem
            << QVariantMap{{"key", "k"}, {"value", QVariant::fromValue(nullptr)}};
        QTest::newRow("read without key") << commands::readStorageItem << QVariantMap{};
        QTest::newRow("read with a list as key")
            << commands::readStorageItem << QVariantMap{{"key", QVariantList{"k"}}};
        QTest::newRow("remove with a boolean key")
            << commands::removeStorageItem << QVariantMap{{"key", true}};
        QTest::newRow("open link without url") << commands::openExternalLink << QVariantMap{};
    }
    void rejectsBeforeTouchingTheDisk()
    {
        QFETCH(QString, command);
        QFETCH(QVariantMap, arguments);
        TemporaryHome home;
        const HostReply reply = m_bridge.invokeHost(command, arguments);
        QVERIFY(!reply.ok);
        QVERIFY(reply.isText());
        QVERIFY(!reply.value.toString().isEmpty());
        // Even reading an item that was never saved creates this directory, so its absence shows
        // that the refusal came before the item store was reached.
        QVERIFY2(!QDir(home.itemDirectory()).exists(), "the item directory was created");
        QVERIFY(m_opened.isEmpty());
    }

    void openLink_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://passwords.google.com/?pli=1&folder=settings" << true;
        QTest::newRow("http") << "http://example.org/" << true;
        QTest::newRow("mailto") << "mailto:someone@example.org" << true;
        QTest::newRow("tel") << "tel:+33123456789" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        // QUrl lower-cases a scheme when it parses, so this row holds only if the text is checked
        // as it was given. The leading blank below is likewise not trimmed away.
        QTest::newRow("upper-case scheme") << "HTTPS://example.org/" << false;
        QTest::newRow("leading blank") << " https://example.org/" << false;
        QTest::newRow("scheme-relative") << "//example.org/" << false;
        QTest::newRow("ftp") << "ftp://example.org/" << false;
        QTest::newRow("empty") << "" << false;
    }
    void openLink()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        const HostReply reply = m_bridge.invokeHost(commands::openExternalLink, {{"url", url}});
        QCOMPARE(reply.ok, opened);
        QCOMPARE(m_opened.size(), opened ? 1 : 0);
        // The list has an element to read only when the link was opened. Comparing the fully
        // encoded form shows that the query of the first row, with its '&' and '=', reaches the
        // handler unchanged.
        if (opened)
            QCOMPARE(m_opened.constFirst().toString(QUrl::FullyEncoded), url);
    }

    // An allowed URL is not enough for success: the handler's false must come back as a failed
    // reply.
    void openLinkReportsAHandlerThatDidNotOpen()
    {
        const CommandBridge refusing([](const QUrl&) { return false; });
        QVERIFY(
            !refusing.invokeHost(commands::openExternalLink, {{"url", "https://example.org/"}}).ok);
    }
};

CLAVORA_TEST_MAIN(TestCommandBridge)
#include "tst_CommandBridge.moc"
