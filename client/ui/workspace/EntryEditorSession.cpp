#include "EntryEditorSession.h"

#include "EntryEditorViewModel.h"
#include "EntryListModel.h"
#include "EntryRecord.h"
#include "crypto/Uuid.h"
#include "text/SharedJson.h"

#include <QDateTime>

namespace clavora::ui {

using engine::Json;

namespace {
// The id member of an entry as stored (null when absent), for comparing entries by id.
Json idValue(const Json& entry)
{
    if (!entry.is_object())
        return nullptr;
    const auto it = entry.find("id");
    return it == entry.end() ? Json(nullptr) : *it;
}
} // namespace

EntryEditorSession::EntryEditorSession(EntryEditorViewModel* form, Save save, QObject* parent)
    : QObject(parent), m_form(form), m_save(std::move(save)),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{}

std::optional<std::string_view> EntryEditorSession::editingId() const
{
    if (!m_editing)
        return std::nullopt;
    return EntryListModel::idOf(*m_editing);
}

void EntryEditorSession::openNew()
{
    if (!m_newEntry)
        ++m_target;
    m_newEntry = true;
    m_editing.reset();
}

void EntryEditorSession::openOn(const Json& entry)
{
    ++m_target;
    m_newEntry = false;
    m_editing = entry;
}

void EntryEditorSession::fill()
{
    m_form->fill(editingEntry());
}

void EntryEditorSession::close()
{
    if (!isOpen())
        return;
    ++m_target;
    m_newEntry = false;
    m_editing.reset();
    m_form->clear();
    emit closed();
}

void EntryEditorSession::submit()
{
    if (m_saving || m_form->check() != EntryEditorViewModel::Submission::Ready)
        return;

    // The record holds the password: shared so that it is wiped when the save lets it go.
    const auto record = engine::shareWiped(
        buildEntryRecord(editingEntry(), m_form->form(), m_clock(), engine::newUuidV4()));
    // The new list is made on the engine's worker: copying 100,000 entries here would freeze
    // the window.
    engine::ListChange change;
    if (m_newEntry) {
        change = [record](const std::shared_ptr<const Json>& entries) {
            Json list = *entries;
            list.push_back(*record);
            return engine::shareWiped(std::move(list));
        };
    } else {
        change = [record,
                  editedId = idValue(*m_editing)](const std::shared_ptr<const Json>& entries) {
            Json list = Json::array();
            for (const Json& entry : *entries)
                list.push_back(idValue(entry) == editedId ? *record : entry);
            return engine::shareWiped(std::move(list));
        };
    }

    m_saving = true;
    m_save(std::move(change), [this, target = m_target](bool ok) {
        m_saving = false;
        // On failure the editor stays open with everything that was typed.
        if (ok && target == m_target)
            close();
    });
}

} // namespace clavora::ui

#include "moc_EntryEditorSession.cpp"
