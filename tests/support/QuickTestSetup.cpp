#include "QuickTestSetup.h"

#include "OfflineNetworkAccess.h"
#include "PasswordFieldAccessibility.h"
#include "storage/RedundantStore.h"

#include <QQmlEngine>

using namespace clavora;

void QuickTestSetup::qmlEngineAvailable(QQmlEngine* engine)
{
    // As in the program: the screens under test have no network access.
    ui::denyNetworkAccess(*engine);
    ui::installPasswordFieldAccessibility();
    engine->addImportPath(QStringLiteral("qrc:/"));
    qmlRegisterSingletonInstance("ClavoraTest", 1, 0, "TestSupport", m_testSupport);
    // What the program hands its window: the tests hand it to the screens they make.
    qmlRegisterSingletonInstance("ClavoraTest", 1, 0, "TestServices", m_services.get());
}

void QuickTestSetup::cleanupTestCase()
{
    // The services refer to the controller: they go first.
    m_services.reset();
    m_vault.reset();
}

void QuickTestSetup::openBridge(std::function<void(const QUrl&)> recordLink)
{
    m_bridge.emplace([recordLink = std::move(recordLink)](const QUrl& url) {
        recordLink(url);
        return true;
    });
}

std::unique_ptr<engine::VaultController> QuickTestSetup::openVault() const
{
    return std::make_unique<engine::VaultController>(
        engine::RedundantStore::openDefault(m_bridge->invoker()));
}

void QuickTestSetup::startServices(std::unique_ptr<engine::VaultController> vault, QObject* support,
                                   ui::FileDialogs::Chooser chooser)
{
    m_vault = std::move(vault);
    m_testSupport = support;
    m_services = std::make_unique<ui::AppServices>(m_vault.get(), m_bridge->invoker());
    m_services->fileDialogs()->setChooser(std::move(chooser));
}

#include "moc_QuickTestSetup.cpp"
