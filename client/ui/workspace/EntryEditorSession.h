#pragma once

#include "text/Json.h"
#include "vault/VaultController.h"

#include <QObject>
#include <functional>
#include <optional>
#include <string_view>

namespace clavora::ui {

class EntryEditorViewModel;

// What the entry editor is open on (a new entry, an existing one as the list held it when the
// edit began, or nothing) and what a submission does: the form's record put in the list on the
// engine's worker, one save at a time, the editor closed when it is stored unless it was opened
// on another target meanwhile. The workspace decides when the form is in sight.
class EntryEditorSession : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<qint64()>; // milliseconds since the Unix epoch
    // Saves the new list that `change` makes; `done` runs with whether it was stored.
    using Save = std::function<void(engine::ListChange change, std::function<void(bool)> done)>;

    EntryEditorSession(EntryEditorViewModel* form, Save save, QObject* parent = nullptr);

    void setClock(Clock clock) { m_clock = std::move(clock); }

    bool isOpen() const { return m_newEntry || m_editing.has_value(); }
    bool isNewEntry() const { return m_newEntry; }
    // The entry being edited; null for a new entry or none.
    const engine::Json* editingEntry() const { return m_editing ? &*m_editing : nullptr; }
    // The id of the entry being edited, as stored.
    std::optional<std::string_view> editingId() const;

    // Opens the editor on a new entry, or on a copy of `entry`. The form is not filled.
    void openNew();
    void openOn(const engine::Json& entry);
    // Fills the form from what the editor is open on.
    void fill();
    // Closes the editor and empties the form; closed() follows when it was open.
    void close();

    // Checks the form and, when it is ready, saves its record. Ignored while a save from the
    // form is under way: a second press would add the same new entry twice.
    void submit();

signals:
    void closed();

private:
    EntryEditorViewModel* m_form;
    Save m_save;
    Clock m_clock;
    bool m_newEntry = false;
    std::optional<engine::Json> m_editing;
    // Changes whenever the editor opens on another target or closes, so that a save that ends
    // late never closes an editor the user opened since.
    quint64 m_target = 0;
    bool m_saving = false;
};

} // namespace clavora::ui
