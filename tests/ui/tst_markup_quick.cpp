#include "AwaitAnswer.h"
#include "MarkupTestSupport.h"
#include "QuickTestMain.h"
#include "QuickTestSetup.h"
#include "UnlockedVault.h"
#include "vault/VaultController.h"

#include <QSignalSpy>
#include <QtQuickTest>
#include <memory>

using namespace clavora;

namespace {

// Waits for an awaited operation of the controller and says whether it answered true.
bool answersTrue(engine::VaultAnswer* answer)
{
    const auto result = awaitAnswer(answer, 30000);
    return result && result->toBool();
}

// A vault in the current home whose questions, entry and file name are the support's markup.
void seedVault(engine::VaultController& vault, const MarkupTestSupport& support)
{
    const QVariantMap stored = support.stored();
    auto text = [&](const char* role) { return stored.value(QLatin1String(role)).toString(); };
    createUnlockedVault(vault, support.seededPassword(), {text("question1"), text("question2")},
                        {QStringLiteral("Minou"), QStringLiteral("Lille")});
    const QVariantMap entry = {
        {QStringLiteral("id"), QStringLiteral("e1")},
        {QStringLiteral("site"), text("site")},
        {QStringLiteral("username"), text("username")},
        {QStringLiteral("password"), text("password")},
        {QStringLiteral("notes"), text("notes")},
        {QStringLiteral("createdAt"), 1000},
        {QStringLiteral("updatedAt"), 1000},
    };
    requireSetUp(answersTrue(vault.onSave({entry})), "the entry");
    const QVariantMap file = {
        {QStringLiteral("id"), QStringLiteral("f1")},
        {QStringLiteral("name"), text("fileName")},
        {QStringLiteral("type"), QStringLiteral("text/plain")},
        {QStringLiteral("size"), 2},
        {QStringLiteral("dataUrl"), QStringLiteral("data:text/plain;base64,b2s=")},
        {QStringLiteral("createdAt"), 1000},
    };
    requireSetUp(answersTrue(vault.onSaveFiles({file})), "the file");
}

} // namespace

// A vault made before the program starts, whose stored texts are markup pointing at a local
// listener; the program starts locked on it.
class MarkupQuickSetup : public QuickTestSetup {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        m_support = std::make_unique<MarkupTestSupport>();
        openBridge([](const QUrl&) {});
        m_home = std::make_unique<TemporaryHome>();
        seedVault(*openVault(), *m_support);
        auto vault = openVault();
        vault->start(std::chrono::seconds(5));
        startServices(std::move(vault), m_support.get());
    }

private:
    std::unique_ptr<MarkupTestSupport> m_support;
};

CLAVORA_QUICK_TEST_SETUP(stored_markup, MarkupQuickSetup)

#include "tst_markup_quick.moc"
