/*
 * Holds the entries of one import between reading and saving. prepare() fills m_pending, and
 * entriesAfter() joins it to the current list without changing it. The confirmation and success
 * texts take their number from m_pending, so they must be read before clear().
 */
#include "CsvImportPanel.h"

#include "CsvImport.h"
#include "vault/VaultDocument.h"

namespace clavora::ui {

CsvImportPanel::CsvImportPanel(QObject* parent) : QObject(parent) {}

int CsvImportPanel::count() const
{
    return int(m_pending.size());
}

int CsvImportPanel::prepare(const QString& text)
{
    // A second call replaces the earlier pending entries and does not add to them.
    m_pending = importCsvText(text, makeCsvImportStamp());
    emit countChanged();
    return count();
}

QVariantList CsvImportPanel::entriesAfter(const QVariantList& current) const
{
    QVariantList all = current;
    all.append(engine::listToVariant(m_pending));
    return all;
}

void CsvImportPanel::clear()
{
    m_pending = engine::Json::array();
    emit countChanged();
}

QString CsvImportPanel::noEntriesMessage() const
{
    return csvNoEntriesMessage();
}

QString CsvImportPanel::confirmationMessage() const
{
    return csvConfirmationMessage(count());
}

QString CsvImportPanel::importedMessage() const
{
    return csvImportedMessage(count());
}

QString CsvImportPanel::saveFailedMessage() const
{
    return csvSaveFailedMessage();
}

} // namespace clavora::ui
