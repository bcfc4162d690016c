#pragma once

#include "AppServices.h"
#include "CommandBridge.h"
#include "TemporaryHome.h"
#include "text/Json.h"
#include "vault/VaultController.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <functional>
#include <memory>

namespace clavora::ui {
class WorkspaceViewModel;
class FilesPanelViewModel;
class CsvImportViewModel;
} // namespace clavora::ui

inline constexpr int kLargeVaultEntries = 100000;

// 100,000 entries of the usual shape (a site, a user name, a password, a note on one in ten),
// made once per program and shared.
const std::shared_ptr<const clavora::engine::Json>& largeEntries();

// The real engine in a temporary home, unlocked over the 100,000 entries, and the whole workspace
// screen shown over it (showWorkspaceWindow). `ok()` is false (with `error()`) when any step
// failed.
class LargeWorkspace {
public:
    LargeWorkspace();
    ~LargeWorkspace();

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    clavora::engine::VaultController& vault() { return *m_vault; }
    clavora::ui::WorkspaceViewModel* viewModel() const { return m_viewModel; }
    clavora::ui::AppServices* services() const { return m_services.get(); }
    clavora::ui::FilesPanelViewModel* filesPanel() const { return m_filesPanel; }
    clavora::ui::CsvImportViewModel* csvImport() const { return m_csvImport; }

    // Saves these lists through the controller and waits until the workspace shows them.
    bool storeEntries(const clavora::engine::Json& entries);
    bool storeFiles(const clavora::engine::Json& files);

private:
    // Runs a save of the controller and waits for it: whether it was stored.
    using Save = std::function<void(QObject* context, std::function<void(bool)> then)>;
    bool storeWith(const Save& save);

    TemporaryHome m_home;
    clavora::host::CommandBridge m_bridge{[](const QUrl&) { return false; }};
    std::unique_ptr<clavora::engine::VaultController> m_vault;
    std::unique_ptr<clavora::ui::AppServices> m_services;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    clavora::ui::WorkspaceViewModel* m_viewModel = nullptr;
    clavora::ui::FilesPanelViewModel* m_filesPanel = nullptr;
    clavora::ui::CsvImportViewModel* m_csvImport = nullptr;
    QString m_error;
};
