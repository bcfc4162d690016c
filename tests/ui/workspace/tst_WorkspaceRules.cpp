#include "EntryRecord.h"
#include "ManualScheduler.h"
#include "MessageDialogViewModel.h"
#include "SaveStatus.h"
#include "Scheduler.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using clavora::engine::Json;
using clavora::ui::MessageDialogViewModel;
using clavora::ui::SaveStatus;

namespace {
const QString kSaved = QStringLiteral("Enregistré");
const QString kFailed = QStringLiteral("Erreur de sauvegarde");

} // namespace

class TestWorkspaceRules : public QObject {
    Q_OBJECT

private slots:
    void uniquePercentage_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("unique");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty vault") << 0 << 0 << 100;
        QTest::newRow("5/4 is amber 80") << 5 << 4 << 80;
        QTest::newRow("6/5 rounds down to 83") << 6 << 5 << 83;
        QTest::newRow("200/29 lies just under 14.5") << 200 << 29 << 14;
        QTest::newRow("8/1 is 12.5, half up") << 8 << 1 << 13;
        QTest::newRow("all distinct") << 3 << 3 << 100;
    }

    void uniquePercentage()
    {
        QFETCH(int, total);
        QFETCH(int, unique);
        QFETCH(int, expected);
        QCOMPARE(clavora::ui::uniquePercentage(std::size_t(total), std::size_t(unique)), expected);
    }

    void uniquePasswordsCompareExactText()
    {
        Json entries = Json::array();
        for (const char* password : {"Secret", "secret", "secret ", "secret", "Secret"})
            entries.push_back(Json{{"id", "x"}, {"password", password}});
        entries.push_back(Json{{"id", "n"}, {"password", 1}});
        entries.push_back(Json{{"id", "s"}, {"password", "1"}});
        entries.push_back(Json{{"id", "missing"}});
        QCOMPARE(clavora::ui::countUniquePasswords(entries), std::size_t(6));
    }

    // A new entry: fresh id, trimmed site and user name, password and notes exactly as typed,
    // the seven members in their order and nothing else.
    void newRecord()
    {
        const clavora::ui::EntryForm form{
            QStringLiteral("\u00a0 Exemple.fr \u3000"), QStringLiteral("  marie@exemple.fr\t"),
            QStringLiteral("  mot de passe  "), QStringLiteral(" ligne 1\nligne 2 ")};
        const Json record =
            clavora::ui::buildEntryRecord(nullptr, form, 1700000000123, QStringLiteral("new-id"));
        QCOMPARE(
            QString::fromStdString(record.dump()),
            QStringLiteral(R"({"id":"new-id","site":"Exemple.fr","username":"marie@exemple.fr",)"
                           R"("password":"  mot de passe  ","notes":" ligne 1\nligne 2 ",)"
                           R"("createdAt":1700000000123,"updatedAt":1700000000123})"));
    }

    void editedRecord_data()
    {
        QTest::addColumn<QString>("storedCreatedAt");
        QTest::addColumn<QString>("expectedCreatedAt");
        QTest::newRow("kept") << "1600000000000"
                              << "1600000000000";
        QTest::newRow("zero is replaced") << "0"
                                          << "1700000000999";
        QTest::newRow("null is replaced") << "null"
                                          << "1700000000999";
        QTest::newRow("absent is replaced") << ""
                                            << "1700000000999";
    }

    // An edit keeps the id and a set creation time, takes a new updatedAt and drops members
    // beyond the seven.
    void editedRecord()
    {
        QFETCH(QString, storedCreatedAt);
        QFETCH(QString, expectedCreatedAt);
        Json stored = Json::parse(R"({"extra":true,"id":"keep-me","site":"old","username":"u",)"
                                  R"("password":"p","notes":"n","updatedAt":5})");
        if (!storedCreatedAt.isEmpty())
            stored["createdAt"] = Json::parse(storedCreatedAt.toStdString());
        const clavora::ui::EntryForm form{"Site", "", "p", ""};
        const Json record =
            clavora::ui::buildEntryRecord(&stored, form, 1700000000999, QStringLiteral("unused"));
        QCOMPARE(QString::fromStdString(record.dump()),
                 QStringLiteral(R"({"id":"keep-me","site":"Site","username":"","password":"p",)"
                                R"("notes":"","createdAt":%1,"updatedAt":1700000000999})")
                     .arg(expectedCreatedAt));
    }

    // Two saves reported 1,000 ms apart, the first failing: the error shows in the error look,
    // then "Enregistré" for 1,200 ms only, cleared 2,200 ms after the first report; the second
    // report's own clearing later finds nothing to clear.
    void saveStatusClearsFromOldestReport()
    {
        ManualScheduler clock;
        SaveStatus status;
        status.setScheduler(&clock);
        QList<std::tuple<qint64, QString, bool>> trace;
        connect(&status, &SaveStatus::changed, this, [&] {
            trace.append({clock.now(), status.text(), status.failed()});
        });

        status.report(false);
        clock.advance(1000);
        status.report(true);
        clock.advance(5000);

        const QList<std::tuple<qint64, QString, bool>> expected{
            {0, kFailed, true}, {1000, kSaved, false}, {2200, QString(), false}};
        QCOMPARE(trace, expected);
    }

    void saveStatusReportAfterClearingShowsAgain()
    {
        ManualScheduler clock;
        SaveStatus status;
        status.setScheduler(&clock);
        status.report(true);
        clock.advance(2199);
        QCOMPARE(status.text(), kSaved);
        clock.advance(1);
        QCOMPARE(status.text(), QString());
        status.report(true);
        QCOMPARE(status.text(), kSaved);
        clock.advance(2200);
        QCOMPARE(status.text(), QString());
    }

    // The event loop's scheduler keeps the marks' delays to the millisecond: never early (a
    // coarse timer may fire 5 % early), and late only by what a busy machine adds. Delays just
    // off the round figures show that the precision is not a lucky alignment.
    void systemSchedulerKeepsDelays()
    {
        using namespace std::chrono_literals;
        const QList<std::chrono::milliseconds> delays{SaveStatus::clearingDelay, 2000ms, 2037ms,
                                                      2113ms, 2171ms};
        QElapsedTimer clock;
        QObject context;
        QList<qint64> fired(delays.size(), -1);
        clock.start();
        for (qsizetype i = 0; i < delays.size(); ++i) {
            clavora::ui::Scheduler::system()->after(
                delays[i], &context, [&fired, &clock, i] { fired[i] = clock.elapsed(); });
        }
        QTRY_VERIFY_WITH_TIMEOUT(!fired.contains(-1), 5000);
        for (qsizetype i = 0; i < delays.size(); ++i) {
            const qint64 delay = delays[i].count();
            QVERIFY2(fired[i] >= delay && fired[i] <= delay + 250,
                     qPrintable(QStringLiteral("%1 ms ran after %2 ms").arg(delay).arg(fired[i])));
        }
    }

    void dialogModes()
    {
        MessageDialogViewModel dialog;
        QCOMPARE(dialog.title(), "MESSAGE IMPORTANT");
        bool alerted = false;
        dialog.alert("Ligne 1\nLigne 2", [&](bool answer) { alerted = answer; });
        QVERIFY(dialog.isOpen());
        QCOMPARE(dialog.mode(), MessageDialogViewModel::Mode::Alert);
        QCOMPARE(dialog.message(), "Ligne 1\nLigne 2");
        dialog.close(true);
        QVERIFY(alerted);
        QVERIFY(!dialog.isOpen());

        std::optional<bool> answer;
        dialog.confirm("Sûr ?", [&](bool given) { answer = given; });
        QCOMPARE(dialog.mode(), MessageDialogViewModel::Mode::Confirm);
        dialog.close(false);
        QCOMPARE(answer, std::optional<bool>(false));
        dialog.close(true); // nothing open: nothing answered
        QCOMPARE(answer, std::optional<bool>(false));
    }

    // A request put in an occupied slot replaces the request there, which is never answered;
    // the answer goes to the second only, after the slot has been emptied, so that it may open
    // the next dialog itself.
    void dialogReplacement()
    {
        MessageDialogViewModel dialog;
        int firstAnswers = 0;
        QList<bool> secondAnswers;
        bool openWhileAnswered = true;
        dialog.confirm("Premier", [&](bool) { ++firstAnswers; });
        dialog.confirm("Second", [&](bool given) {
            secondAnswers << given;
            openWhileAnswered = dialog.isOpen();
            dialog.alert("Suite");
        });
        QCOMPARE(dialog.message(), "Second");
        dialog.close(true);
        QCOMPARE(firstAnswers, 0);
        QCOMPARE(secondAnswers, QList<bool>{true});
        QVERIFY(!openWhileAnswered);
        QVERIFY(dialog.isOpen());
        QCOMPARE(dialog.message(), "Suite");
        dialog.close(true);
        QCOMPARE(firstAnswers, 0);
        QCOMPARE(secondAnswers.size(), 1);
    }
};

CLAVORA_TEST_MAIN(TestWorkspaceRules)

#include "tst_WorkspaceRules.moc"
