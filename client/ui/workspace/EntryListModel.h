#pragma once

#include "EntrySearchIndex.h"
#include "PreparedEntries.h"
#include "text/Json.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace clavora::ui {

// The rows of the entry list: the vault's entries that pass the search filter, in stored order
// (never sorted), with the selection (ticked ids) and the id whose password was copied last.
// The selection is a set of ids; ids that the search hides stay ticked and count everywhere.
// A row never carries the password or the notes.
class EntryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The workspace owns its entry list.")
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int total READ total NOTIFY totalChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(bool allFilteredSelected READ allFilteredSelected NOTIFY selectionChanged)
    Q_PROPERTY(QString copiedId READ copiedId NOTIFY copiedIdChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        SiteRole,
        UsernameRole,
        InitialRole,
        SelectedRole,
        CopiedRole,
    };
    Q_ENUM(Role)

    explicit EntryListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The engine's current list. The rows follow at once; rows whose id stays in place keep
    // their place in views. `prepared` is what was made of this very list beforehand; without
    // it the index is built here.
    void setEntries(std::shared_ptr<const engine::Json> entries,
                    std::shared_ptr<const PreparedEntries> prepared = nullptr);
    const std::shared_ptr<const engine::Json>& entries() const { return m_entries; }
    // The entry shown in `row`, or null.
    const engine::Json* entryAt(int row) const;
    // The row showing the entry with this id, or -1.
    Q_INVOKABLE int rowOf(const QString& id) const;

    QString search() const { return m_search; }
    // The text of either search box, at every keystroke.
    void setSearch(const QString& search);

    int count() const { return int(m_rows.size()); }
    int total() const;
    // The number of distinct passwords among all entries.
    std::size_t uniquePasswords() const { return m_prepared->uniquePasswords; }

    // Selection.
    Q_INVOKABLE void toggleSelect(const QString& id);
    Q_INVOKABLE void toggleSelectAllFiltered();
    int selectedCount() const { return int(m_selection.size()); }
    bool allFilteredSelected() const;
    bool isSelected(const QString& id) const;
    Q_INVOKABLE QStringList selectedIds() const;
    void clearSelection();
    void deselect(const QString& id);
    // The change that keeps, of the list it is given, the entries whose id is not ticked now,
    // in stored order (for a save built on the engine's worker).
    engine::ListChange removalOfSelected() const;

    QString copiedId() const { return m_copiedId; }
    void setCopiedId(const QString& id);
    void clearCopiedId();

    // Bytes held by the rows and the search index, for the memory report.
    std::size_t memoryUse() const;

    static std::string_view idOf(const engine::Json& entry);
    // An id as idOf() gives it: its UTF-8 bytes.
    static std::string idKey(const QString& id);
    static QString textOf(const engine::Json& entry, const char* member);

signals:
    void searchChanged();
    void countChanged();
    void totalChanged();
    void selectionChanged();
    void copiedIdChanged();

private:
    struct TransparentHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>{}(text);
        }
    };
    using IdSet = std::unordered_set<std::string, TransparentHash, std::equal_to<>>;

    std::string_view idAtEntry(std::size_t entry) const;
    // Rebuilds the per-entry ticks from the selection and recounts the ticked rows.
    void syncTicks();
    void recountTickedRows();
    void notifyRows(std::string_view id, const QList<int>& roles);

    std::shared_ptr<const engine::Json> m_entries;
    std::shared_ptr<const PreparedEntries> m_prepared;
    QString m_search;
    QString m_needle;
    std::vector<int> m_rows;            // entry positions of the rows
    std::vector<std::uint8_t> m_ticked; // per entry: its id is in the selection
    IdSet m_selection;
    int m_tickedRows = 0;
    QString m_copiedId;
    std::optional<std::string> m_copiedIdUtf8; // none: no row shows "Copié"
};

} // namespace clavora::ui
