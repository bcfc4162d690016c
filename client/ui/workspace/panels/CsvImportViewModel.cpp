#include "CsvImportViewModel.h"

#include "CsvImport.h"
#include "ExternalLinks.h"
#include "FileDialogs.h"
#include "TextFileReader.h"
#include "WorkspaceViewModel.h"
#include "text/SharedJson.h"
#include "vault/SecretText.h"
#include "vault/VaultController.h"

#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>
#include <new>
#include <optional>

namespace clavora::ui {

using engine::Json;

namespace {
Q_LOGGING_CATEGORY(lcCsvImport, "clavora.ui.panels.csv")

const QString kCsvChooserTitle = QStringLiteral("Sélectionner le CSV Google");
const QString kCsvChooserFilter = QStringLiteral("Fichier CSV (*.csv)");
} // namespace

CsvImportViewModel::CsvImportViewModel(QObject* parent) : QObject(parent) {}

void CsvImportViewModel::setWorkspace(WorkspaceViewModel* workspace)
{
    if (m_workspace == workspace)
        return;
    m_workspace = workspace;
    emit workspaceChanged();
}

bool CsvImportViewModel::openGuideLink() const
{
    return m_workspace && m_workspace->services() &&
           m_workspace->services()->openExternalLink(links::googlePasswordManager());
}

void CsvImportViewModel::chooseFile()
{
    FileDialogs* dialogs = m_workspace ? m_workspace->fileDialogs() : nullptr;
    if (!dialogs)
        return;
    dialogs->openFile(kCsvChooserTitle, {kCsvChooserFilter}, this,
                      [this](std::optional<QUrl> file) {
                          if (file)
                              importFile(*file);
                      });
}

void CsvImportViewModel::importFile(const QUrl& file)
{
    if (m_busy || !m_workspace || file.isEmpty())
        return;
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    // A file far beyond any export is refused at once, as one without a usable row.
    if (TextFileReader::isTooLarge(path)) {
        qCWarning(lcCsvImport) << "Fichier CSV trop volumineux, rien n'est importé";
        m_workspace->alert(csvNoEntriesMessage());
        return;
    }
    m_busy = true;
    // The stamp (time, today's date in the locale) is taken now, on the GUI thread.
    const CsvImportStamp stamp = makeCsvImportStamp();
    // Reading and parsing stay off the GUI thread. The text is parsed as the file's UTF-8 and
    // the entries stay compact until the confirmation: a large export then needs a few times
    // its size in memory, not a dozen.
    using Mapped = std::optional<std::shared_ptr<CsvEntries>>;
    auto* watcher = new QFutureWatcher<Mapped>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        Mapped entries = watcher->future().takeResult();
        watcher->deleteLater();
        if (!entries) {
            qCWarning(lcCsvImport) << "Fichier CSV illisible, rien n'est importé";
            finish();
            return;
        }
        mapped(std::move(*entries));
    });
    watcher->setFuture(QtConcurrent::run([path, stamp]() -> Mapped {
        std::optional<QByteArray> text;
        try {
            text = TextFileReader::readUtf8(path);
            if (!text)
                return std::nullopt;
            auto entries = std::make_shared<CsvEntries>(importCsvUtf8(*text, stamp));
            engine::wipe(*text);
            return entries;
        } catch (const std::bad_alloc&) {
            // Out of memory counts as a file that cannot be read: the import ends.
            if (text)
                engine::wipe(*text);
            return std::nullopt;
        }
    }));
}

void CsvImportViewModel::mapped(std::shared_ptr<CsvEntries> entries)
{
    if (!m_workspace) {
        finish();
        return;
    }
    const qsizetype count = entries->size();
    if (count == 0) {
        m_workspace->alert(csvNoEntriesMessage());
        finish();
        return;
    }
    QPointer<CsvImportViewModel> self(this);
    // A confirmation replaced by another dialog is never answered: the import then simply ends
    // with the next one the user starts.
    m_busy = false;
    m_workspace->confirm(csvConfirmationMessage(count), [self, entries](bool confirmed) {
        if (!self || !confirmed)
            return;
        self->confirmed(entries);
    });
}

void CsvImportViewModel::confirmed(const std::shared_ptr<CsvEntries>& entries)
{
    if (!m_workspace || !m_workspace->vault())
        return;
    m_busy = true;
    const qsizetype count = entries->size();
    // The entries become JSON values, and the new list the current entries followed by them, on
    // the engine's worker: the GUI thread never copies the vault's list. Running out of memory
    // there fails the save.
    auto appended = [entries](const std::shared_ptr<const Json>& current) {
        Json all = *current;
        Json added = entries->takeJson();
        for (Json& entry : added)
            all.push_back(std::move(entry));
        return engine::shareWiped(std::move(all));
    };
    QPointer<CsvImportViewModel> self(this);
    m_workspace->changeEntries(std::move(appended), [self, count](bool ok) {
        if (!self)
            return;
        self->finish();
        WorkspaceViewModel* workspace = self->m_workspace;
        if (!workspace)
            return;
        workspace->reportSaveOutcome(ok);
        if (ok) {
            workspace->setShowImportGuide(false);
            workspace->alert(csvImportedMessage(count));
        } else {
            workspace->alert(csvSaveFailedMessage());
        }
    });
}

void CsvImportViewModel::finish()
{
    m_busy = false;
}

} // namespace clavora::ui

#include "moc_CsvImportViewModel.cpp"
