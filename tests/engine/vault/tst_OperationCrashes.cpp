/*
 * Cuts vault operations off at every store write and checks what is left. Each row fills a
 * Scenario with a starting state, an operation and the allowed outcomes. The test first runs the
 * operation unhindered to count its writes, then repeats it on freshly arranged fake stores with a
 * budget of 0, 1, 2 and so on. After each run outcomeOf opens the stores again and compares
 * password, document and security code with the outcomes.
 */
#include "StoreFakes.h"
#include "TemporaryHome.h"
#include "TestMain.h"
#include "storage/StorageKeys.h"
#include "vault/Backup.h"
#include "vault/SecurityCode.h"
#include "vault/VaultOperations.h"

#include <QTest>
#include <functional>

using namespace clavora::engine;
using fakes::FakeStores;
using fakes::SimulatedCrash;

// A process killed after any single store write of a vault operation leaves a vault that, at
// the next start, opens with the password in force before or after the operation and yields
// the matching document; the security code is likewise the old one or the new one.

namespace {

const QString kOld = QStringLiteral("ancien mot");
const QString kNew = QStringLiteral("nouveau mot");
const QStringList kQuestions = {QStringLiteral("Q1 ?"), QStringLiteral("Q2 ?")};
const QStringList kAnswers = {QStringLiteral("un"), QStringLiteral("deux")};

Json entries(const char* site)
{
    return Json::array({{{"id", "1"}, {"site", site}, {"password", "p"}}});
}

// One complete state in which the vault may be found. The three parts must hold together: a new
// password with an old code, for instance, is a failure unless a row lists that mix.
struct Expectation {
    QString password;
    std::string document;
    QString code;
};

// The stores after the next start, checked against one of the allowed outcomes.
QString outcomeOf(FakeStores& stores, const QList<Expectation>& allowed)
{
    // Returns an empty text as soon as one outcome fits in full, otherwise one reason for each
    // outcome that was tried.
    auto store = stores.open();
    // Runs before any unlock, as at a real start, so whatever it changes in the stores counts
    // towards the result.
    runStartupTest(*store);
    QStringList tried;
    for (const Expectation& expected : allowed) {
        auto session = unlockVault(*store, expected.password);
        if (!session) {
            tried << expected.password + QStringLiteral(": does not open");
            continue;
        }
        if (documentJson(session.value()->document) != expected.document) {
            tried << expected.password + QStringLiteral(": other document");
            continue;
        }
        if (!verifySecurityCode(*store, expected.code).value()) {
            tried << expected.password + QStringLiteral(": code is not ") + expected.code;
            continue;
        }
        return QString();
    }
    return tried.join(QStringLiteral("; "));
}

// The order of outcomes matters: the uninterrupted run is held against the last entry alone, the
// interrupted runs against all of them.
struct Scenario {
    std::function<void(RedundantStore&)> arrange;
    std::function<void(RedundantStore&)> operation;
    QList<Expectation> outcomes; // before, then after
};

// Hands back the stores and not the open store, so the one used for arranging is gone before the
// operation opens its own, as it would be in a new process.
std::unique_ptr<FakeStores> arranged(const Scenario& scenario)
{
    auto stores = std::make_unique<FakeStores>();
    auto store = stores->open();
    scenario.arrange(*store);
    return stores;
}

// Creation leaves an empty document, so a save follows to give the old state a content that can be
// recognised.
void createOld(RedundantStore& store)
{
    auto session = createVault(store, kOld, kQuestions, kAnswers);
    if (!session || !persistDocument(store, *session.value(), normaliseDocument(entries("avant"))))
        qFatal("could not arrange the vault");
}

std::string documentWith(const char* site)
{
    return documentJson(normaliseDocument(entries(site)));
}

// Must equal the output of documentJson to the letter, key order included, because outcomeOf
// compares texts.
const std::string kEmptyDocument = R"({"passwords":[],"files":[],"version":2})";

} // namespace

class TestOperationCrashes : public QObject {
    Q_OBJECT

private slots:
    void everyCrashLeavesAnOpenableVault_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("creation over an existing vault") << 0;
        QTest::newRow("save") << 1;
        QTest::newRow("master password change") << 2;
        QTest::newRow("security code change") << 3;
        QTest::newRow("backup import") << 4;
    }
    void everyCrashLeavesAnOpenableVault()
    {
        QFETCH(int, which);
        TemporaryHome home;
        // createOld sets no code itself, so the state before the operation is expected to have the
        // initial one.
        const QString code = initialSecurityCode();
        const Expectation before{kOld, documentWith("avant"), code};
        Scenario scenario;
        scenario.arrange = createOld;
        switch (which) {
        case 0:
            scenario.operation = [](RedundantStore& s) {
                (void)createVault(s, kNew, kQuestions, kAnswers);
            };
            scenario.outcomes = {before, {kNew, kEmptyDocument, code}};
            break;
        case 1:
            scenario.operation = [](RedundantStore& s) {
                // Unlocking is part of the operation, so any write it makes is counted and can be
                // interrupted too.
                auto session = unlockVault(s, kOld);
                (void)persistDocument(s, *session.value(), normaliseDocument(entries("après")));
            };
            scenario.outcomes = {before, {kOld, documentWith("après"), code}};
            break;
        case 2:
            scenario.operation = [code](RedundantStore& s) {
                auto session = unlockVault(s, kOld);
                (void)changeMasterPassword(s, session.value().get(), code, kOld, kNew, kAnswers);
            };
            scenario.outcomes = {before, {kNew, documentWith("avant"), code}};
            break;
        case 3:
            scenario.operation = [code](RedundantStore& s) {
                (void)changeSecurityCode(s, code, QStringLiteral("2468"));
            };
            scenario.outcomes = {before, {kOld, documentWith("avant"), QStringLiteral("2468")}};
            break;
        case 4: {
            // A backup of another vault, taken from stores of its own.
            FakeStores other;
            auto otherStore = other.open();
            auto session = createVault(*otherStore, kNew, kQuestions, kAnswers);
            QVERIFY(session);
            QVERIFY(persistDocument(*otherStore, *session.value(),
                                    normaliseDocument(entries("importé"))));
            // The other vault differs in password, document and code, so a mix of old and imported
            // parts matches neither outcome.
            QVERIFY(otherStore->writeItems(securityCodeItems(QStringLiteral("1357"))));
            const QString backup =
                exportBackup(*otherStore, QDateTime::currentDateTimeUtc()).value();
            // The text is captured by value because the lambda runs after this block, and the
            // stores it came from, have ended.
            scenario.operation = [backup](RedundantStore& s) { (void)importBackup(s, backup); };
            scenario.outcomes = {before, {kNew, documentWith("importé"), QStringLiteral("1357")}};
            break;
        }
        }

        // How many store writes the operation makes when nothing stops it.
        auto probe = arranged(scenario);
        // Arranging has already spent writes, so only the difference belongs to the operation.
        const qint64 start = probe->budget->spent();
        {
            auto store = probe->open();
            scenario.operation(*store);
        }
        const qint64 total = probe->budget->spent() - start;
        // With no writes the loop below would never run and the row would pass without testing a
        // crash.
        QVERIFY(total > 0);
        QCOMPARE(outcomeOf(*probe, {scenario.outcomes.last()}), QString());

        // For a total of 3 the runs get 0, 1 and 2 writes, so each write in turn is the one that
        // fails.
        for (qint64 n = 0; n < total; ++n) {
            auto stores = arranged(scenario);
            stores->budget->allow(n);
            bool crashed = false;
            try {
                // Declared inside the try block so that the store is destroyed on the way out,
                // before the stores are opened again.
                auto store = stores->open();
                scenario.operation(*store);
            } catch (const SimulatedCrash&) {
                crashed = true;
            }
            // The limit has to go first, or the start-up test and the unlock could run into the
            // spent budget as well.
            stores->budget->unlimited();
            // Fails if the operation makes fewer writes than the counted run did, or swallows the
            // simulated crash.
            QVERIFY(crashed);
            const QString problem = outcomeOf(*stores, scenario.outcomes);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("crash after %1 of %2 writes: %3")
                                                       .arg(n)
                                                       .arg(total)
                                                       .arg(problem)));
        }
    }
};

CLAVORA_TEST_MAIN(TestOperationCrashes)
#include "tst_OperationCrashes.moc"
