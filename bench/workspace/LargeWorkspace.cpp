#include "LargeWorkspace.h"

#include "AwaitAnswer.h"
#include "CsvImportViewModel.h"
#include "FilesPanelViewModel.h"
#include "PreparedEntries.h"
#include "WorkspaceViewModel.h"
#include "WorkspaceWindow.h"
#include "storage/RedundantStore.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using namespace clavora;
using engine::Json;

namespace {

const char* const kSites[] = {"GitHub",   "Banque Populaire", "Amazon",    "Netflix",
                              "Impôts",   "Société Générale", "Wikipédia", "LinkedIn",
                              "Courriel", "Free Mobile",      "Steam",     "La Poste"};

std::shared_ptr<const Json> makeLargeEntries()
{
    Json entries = Json::array();
    for (int i = 0; i < kLargeVaultEntries; ++i) {
        const std::string n = std::to_string(i);
        entries.push_back({{"id", "00000000-0000-4000-8000-" + std::string(12 - n.size(), '0') + n},
                           {"site", std::string(kSites[i % 12]) + " " + n},
                           {"username", "utilisateur." + n + "@exemple.fr"},
                           {"password", "Mot-de-passe-" + std::to_string(i % 70000)},
                           {"notes", i % 10 == 0 ? "Une note, avec des accents: éàü." : ""},
                           {"createdAt", 1700000000000LL + i},
                           {"updatedAt", 1700000000000LL + i}});
    }
    return std::make_shared<const Json>(std::move(entries));
}

// A list stored as the program changes its lists: copied on the controller's worker. A copy made
// on this thread would be freed later by the worker back into this thread's allocator, whose
// next large allocation (a frame's painter state) then merges a vault's worth of small free
// blocks: a stall of the fixture, not of the program, which never copies a list here.
engine::ListChange copiedOnTheWorker(const Json& list)
{
    return
        [&list](const std::shared_ptr<const Json>&) { return std::make_shared<const Json>(list); };
}

} // namespace

const std::shared_ptr<const Json>& largeEntries()
{
    static const std::shared_ptr<const Json> entries = makeLargeEntries();
    return entries;
}

LargeWorkspace::LargeWorkspace()
    : m_vault(std::make_unique<engine::VaultController>(
          engine::RedundantStore::openDefault(m_bridge.invoker())))
{
    m_vault->start(std::chrono::seconds(10));
    // As the program's services do before any unlock: every list's search text is then made and
    // freed on the worker, the fixture's list included.
    ui::prepareEntriesOnWorker(*m_vault);
    QSignalSpy unlocked(m_vault.get(), &engine::VaultController::unlockedChanged);
    m_vault->onSetup(QStringLiteral("banc d'essai"),
                     {QStringLiteral("Q1 ?"), QStringLiteral("Q2 ?")},
                     {QStringLiteral("a"), QStringLiteral("b")});
    if (unlocked.isEmpty() && !unlocked.wait(60000)) {
        m_error = QStringLiteral("no vault");
        return;
    }
    if (!storeWith([&](QObject* context, auto then) {
            m_vault->changeEntries(copiedOnTheWorker(*largeEntries()), context, std::move(then));
        })) {
        m_error = QStringLiteral("the entries were not stored");
        return;
    }
    m_services = std::make_unique<ui::AppServices>(m_vault.get(), m_bridge.invoker());
    m_engine = std::make_unique<QQmlEngine>();
    m_window = showWorkspaceWindow(*m_engine, *m_services, &m_error);
    if (!m_window)
        return;
    QQuickItem* workspace = workspaceIn(*m_window);
    m_viewModel = workspace->property("viewModel").value<ui::WorkspaceViewModel*>();
    m_filesPanel = workspace->property("filesPanel").value<ui::FilesPanelViewModel*>();
    m_csvImport = workspace->property("csvImport").value<ui::CsvImportViewModel*>();
    if (!m_viewModel || !m_filesPanel || !m_csvImport) {
        m_error = QStringLiteral("the workspace has no view model or panels");
        return;
    }
    // Let the first frames and the start-up work settle before anything is measured.
    QTest::qWait(500);
}

LargeWorkspace::~LargeWorkspace()
{
    m_window.reset();
    m_engine.reset();
    m_services.reset();
    m_vault.reset();
}

bool LargeWorkspace::storeWith(const Save& save)
{
    const auto saved = awaitAnswer(answerOf<bool>(save));
    return saved && saved->toBool();
}

bool LargeWorkspace::storeEntries(const Json& entries)
{
    const bool saved = storeWith([&](QObject* context, auto then) {
        m_vault->changeEntries(copiedOnTheWorker(entries), context, std::move(then));
    });
    QTest::qWait(100);
    return saved;
}

bool LargeWorkspace::storeFiles(const Json& files)
{
    const bool saved = storeWith([&](QObject* context, auto then) {
        m_vault->changeFiles(copiedOnTheWorker(files), context, std::move(then));
    });
    QTest::qWait(100);
    return saved;
}
