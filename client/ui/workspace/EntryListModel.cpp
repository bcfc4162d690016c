/*
 * Presents the vault's entries as a flat list that can be searched and ticked. Each row in m_rows
 * is a position in m_entries, chosen by the search index, and m_ticked is indexed by that same
 * position, so list, rows and ticks must change together. The selection itself is kept by id in
 * UTF-8, which lets it outlast a search or a new list; m_ticked and m_tickedRows are derived from
 * it so that drawing a row needs no lookup. A new list goes through setEntries(), which moves as
 * few rows as it can, while a new search resets the model.
 */
#include "EntryListModel.h"

#include "text/SharedJson.h"

#include <QAbstractItemModel>
#include <algorithm>

namespace clavora::ui {

using engine::Json;

namespace {
const std::shared_ptr<const Json> kNoEntries = std::make_shared<const Json>(Json::array());
const std::shared_ptr<const PreparedEntries> kNothingPrepared = PreparedEntries::of(Json::array());
} // namespace

std::string EntryListModel::idKey(const QString& id)
{
    const QByteArray bytes = id.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

EntryListModel::EntryListModel(QObject* parent)
    : QAbstractListModel(parent), m_entries(kNoEntries), m_prepared(kNothingPrepared)
{}

// The result is a view that owns no text: use it while the entry is alive, and copy it to keep it.
std::string_view EntryListModel::idOf(const Json& entry)
{
    return EntryMembers::text(EntryMembers(entry).id);
}

QString EntryListModel::textOf(const Json& entry, const char* member)
{
    if (!entry.is_object())
        return QString();
    const auto it = entry.find(member);
    if (it == entry.end())
        return QString();
    return engine::jsonString(*it);
}

std::string_view EntryListModel::idAtEntry(std::size_t entry) const
{
    return idOf((*m_entries)[entry]);
}

int EntryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

int EntryListModel::total() const
{
    return int(m_entries->size());
}

// The pointer leads into the current list; do not hold it across setEntries(), which may release
// that list.
const Json* EntryListModel::entryAt(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    return &(*m_entries)[std::size_t(m_rows[std::size_t(row)])];
}

// Compares UTF-8 bytes, so no string is built per row. An entry hidden by the search gives -1, and
// a repeated id gives its first row.
int EntryListModel::rowOf(const QString& id) const
{
    if (!m_entries)
        return -1;
    const QByteArray wanted = id.toUtf8();
    const std::string_view key(wanted.constData(), std::size_t(wanted.size()));
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (idOf((*m_entries)[std::size_t(m_rows[row])]) == key)
            return int(row);
    }
    return -1;
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const
{
    // Refuses a row out of range as well as an invalid index, so the unchecked lookups below stay
    // within m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const std::size_t entryIndex = std::size_t(m_rows[std::size_t(index.row())]);
    const Json& entry = (*m_entries)[entryIndex];
    switch (role) {
    case IdRole:
        return QString::fromStdString(std::string(idOf(entry)));
    case Qt::DisplayRole:
    case SiteRole:
        return textOf(entry, "site");
    case UsernameRole:
        return textOf(entry, "username");
    case InitialRole: {
        const QString site = textOf(entry, "site");
        if (site.isEmpty())
            return QStringLiteral("?");
        // The first character, whole even when it takes two UTF-16 units.
        const qsizetype length = site.at(0).isHighSurrogate() && site.size() > 1 ? 2 : 1;
        return site.left(length).toUpper();
    }
    case SelectedRole:
        return bool(m_ticked[entryIndex]);
    case CopiedRole:
        return m_copiedIdUtf8 && idOf(entry) == *m_copiedIdUtf8;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> EntryListModel::roleNames() const
{
    return {{IdRole, "entryId"},      {SiteRole, "site"},         {UsernameRole, "username"},
            {InitialRole, "initial"}, {SelectedRole, "selected"}, {CopiedRole, "copied"}};
}

// `prepared` must have been built from `entries`: its hashes and index are read by position in
// that list. When it is null it is built here, on the calling thread.
void EntryListModel::setEntries(std::shared_ptr<const Json> entries,
                                std::shared_ptr<const PreparedEntries> prepared)
{
    if (!entries || !entries->is_array()) {
        entries = kNoEntries;
        prepared = kNothingPrepared;
    }
    // The same list object means nothing to do; a changed list has to arrive as a new object.
    if (entries == m_entries)
        return;
    if (!prepared)
        prepared = PreparedEntries::of(*entries);
    const int previousTotal = total();
    const int previousCount = count();
    // The old hashes and rows are kept aside because the comparison below still needs them after
    // the members are replaced.
    const std::shared_ptr<const PreparedEntries> previous = std::move(m_prepared);
    const std::vector<int> previousRows = m_rows;

    m_prepared = std::move(prepared);
    std::vector<int> rows = m_prepared->index.filter(m_needle);

    // Rows whose id stays at the same place at the start and at the end of the list are kept,
    // so that views keep their place after one entry was added, changed or deleted. Ids are
    // compared by their hashes: two ids taken for one by a collision keep a row that is then
    // refreshed like every kept row, so nothing shows wrong.
    const std::size_t oldCount = previousRows.size();
    const std::size_t newCount = rows.size();
    auto oldId = [&](std::size_t row) {
        return previous->idHashes[std::size_t(previousRows[row])];
    };
    auto newId = [&](std::size_t row) { return m_prepared->idHashes[std::size_t(rows[row])]; };
    std::size_t prefix = 0;
    // With old ids A B C and new ids A X C, the prefix is 1 and the suffix 1, so one row is
    // removed at 1 and one inserted at 1.
    while (prefix < std::min(oldCount, newCount) && oldId(prefix) == newId(prefix))
        ++prefix;
    std::size_t suffix = 0;
    // Limiting the suffix to what the prefix left keeps a row from being counted twice. From A A
    // to A, the prefix is 1 and the suffix must stay 0, which gives one removal.
    while (suffix < std::min(oldCount, newCount) - prefix &&
           oldId(oldCount - 1 - suffix) == newId(newCount - 1 - suffix))
        ++suffix;
    const std::size_t removed = oldCount - prefix - suffix;
    const std::size_t inserted = newCount - prefix - suffix;

    if (removed > 0) {
        beginRemoveRows(QModelIndex(), int(prefix), int(prefix + removed - 1));
        // Between the removal and the insertion the model must be consistent, since views may read
        // it then. The kept rows are therefore taken from the new positions and switched together
        // with the list and the tick array they index.
        std::vector<int> kept(rows.begin(), rows.begin() + qsizetype(prefix));
        kept.insert(kept.end(), rows.end() - qsizetype(suffix), rows.end());
        m_entries = entries;
        m_rows = std::move(kept);
        m_ticked.assign(entries->size(), 0);
        endRemoveRows();
    }
    m_entries = entries;
    m_ticked.assign(entries->size(), 0);
    if (inserted > 0) {
        beginInsertRows(QModelIndex(), int(prefix), int(prefix + inserted - 1));
        m_rows = std::move(rows);
        endInsertRows();
    } else {
        // Positions are replaced even when no row comes or goes: deleting an entry that the search
        // hides moves those after it, so a shown entry at 5 is now at 4.
        m_rows = std::move(rows);
    }
    // The ticks were only sized and zeroed above; they are set from the selection once the final
    // rows are in place.
    syncTicks();
    // Kept rows may show changed values under the same id.
    if (!m_rows.empty())
        emit dataChanged(index(0), index(count() - 1));

    if (previousTotal != total())
        emit totalChanged();
    if (previousCount != count())
        emit countChanged();
    emit selectionChanged();
}

void EntryListModel::setSearch(const QString& search)
{
    if (search == m_search)
        return;
    m_search = search;
    const QString needle = EntrySearchIndex::normalise(search);
    // Texts that normalise to the same needle show the same rows, so the views are spared a reset
    // and only the search text is announced.
    if (needle != m_needle) {
        m_needle = needle;
        const int previousCount = count();
        std::vector<int> rows = m_prepared->index.filter(m_needle);
        beginResetModel();
        m_rows = std::move(rows);
        // The ticks belong to entries and stay valid; only the number of ticked rows depends on
        // what is shown.
        recountTickedRows();
        endResetModel();
        if (previousCount != count())
            emit countChanged();
        emit selectionChanged();
    }
    emit searchChanged();
}

// Rebuilds every tick from the selection, hidden entries included, so that a later search has just
// to recount.
void EntryListModel::syncTicks()
{
    m_ticked.assign(m_entries->size(), 0);
    if (!m_selection.empty()) {
        for (std::size_t entry = 0; entry < m_ticked.size(); ++entry) {
            const std::string_view id = idAtEntry(entry);
            m_ticked[entry] = m_selection.find(id) != m_selection.end();
        }
    }
    recountTickedRows();
}

void EntryListModel::recountTickedRows()
{
    m_tickedRows = 0;
    for (const int entry : m_rows)
        m_tickedRows += m_ticked[std::size_t(entry)];
}

bool EntryListModel::allFilteredSelected() const
{
    // An empty result does not count as fully selected, though 0 ticked rows would equal 0 rows.
    return !m_rows.empty() && m_tickedRows == count();
}

bool EntryListModel::isSelected(const QString& id) const
{
    return m_selection.find(idKey(id)) != m_selection.end();
}

QStringList EntryListModel::selectedIds() const
{
    QStringList ids;
    for (const std::string& id : m_selection)
        ids << QString::fromStdString(id);
    // The set's own order is not relied on; sorting gives callers a stable one.
    ids.sort();
    return ids;
}

// Goes through all the rows, so entries sharing an id are each refreshed. A hidden entry has no
// row and needs no signal.
void EntryListModel::notifyRows(std::string_view id, const QList<int>& roles)
{
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (idAtEntry(std::size_t(m_rows[row])) == id)
            emit dataChanged(index(int(row)), index(int(row)), roles);
    }
}

void EntryListModel::toggleSelect(const QString& id)
{
    std::string key = idKey(id);
    const auto it = m_selection.find(key);
    const bool ticked = it == m_selection.end();
    if (ticked)
        m_selection.insert(key);
    else
        m_selection.erase(it);
    // Ticks are kept for hidden entries too, so the entry shows rightly when the search brings it
    // back.
    for (std::size_t entry = 0; entry < m_ticked.size(); ++entry) {
        if (idAtEntry(entry) == key)
            m_ticked[entry] = ticked;
    }
    recountTickedRows();
    notifyRows(key, {SelectedRole});
    emit selectionChanged();
}

void EntryListModel::toggleSelectAllFiltered()
{
    if (m_rows.empty())
        return;
    // Decided once, before anything changes. With 2 of 3 rows ticked the call ticks the third;
    // called again, it unticks all 3. Ids selected outside the current search are left alone
    // unless a shown row shares them.
    const bool untick = allFilteredSelected();
    for (const int entry : m_rows) {
        const std::string_view id = idAtEntry(std::size_t(entry));
        if (untick) {
            if (const auto it = m_selection.find(id); it != m_selection.end())
                m_selection.erase(it);
        } else {
            m_selection.emplace(id);
        }
    }
    syncTicks();
    emit dataChanged(index(0), index(count() - 1), {SelectedRole});
    emit selectionChanged();
}

void EntryListModel::clearSelection()
{
    if (m_selection.empty())
        return;
    m_selection.clear();
    syncTicks();
    if (!m_rows.empty())
        emit dataChanged(index(0), index(count() - 1), {SelectedRole});
    emit selectionChanged();
}

void EntryListModel::deselect(const QString& id)
{
    if (isSelected(id))
        toggleSelect(id);
}

// The change works on a copy of the selection and on the list it is handed, never on the model. It
// can thus run later on another thread, and ticks made meanwhile do not alter what is deleted.
engine::ListChange EntryListModel::removalOfSelected() const
{
    return [selection = std::make_shared<const IdSet>(m_selection)](
               const std::shared_ptr<const Json>& entries) {
        Json kept = Json::array();
        for (const Json& entry : *entries) {
            if (selection->find(idOf(entry)) == selection->end())
                kept.push_back(entry);
        }
        return engine::shareWiped(std::move(kept));
    };
}

void EntryListModel::setCopiedId(const QString& id)
{
    std::string key = idKey(id);
    if (m_copiedIdUtf8 == key)
        return;
    // The new id is stored before either row is announced, so a view that reads the role at once
    // finds the old row cleared and the new one marked.
    const std::optional<std::string> previous = std::move(m_copiedIdUtf8);
    m_copiedIdUtf8 = std::move(key);
    m_copiedId = id;
    if (previous)
        notifyRows(*previous, {CopiedRole});
    notifyRows(*m_copiedIdUtf8, {CopiedRole});
    emit copiedIdChanged();
}

void EntryListModel::clearCopiedId()
{
    if (!m_copiedIdUtf8)
        return;
    const std::string previous = std::move(*m_copiedIdUtf8);
    // Moving the text out leaves the optional set; without the reset an id would still count as
    // copied.
    m_copiedIdUtf8.reset();
    m_copiedId.clear();
    notifyRows(previous, {CopiedRole});
    emit copiedIdChanged();
}

// Counts reserved capacity, not just the part in use. The entries' JSON is not added.
std::size_t EntryListModel::memoryUse() const
{
    return m_prepared->index.memoryUse() + m_rows.capacity() * sizeof(int) + m_ticked.capacity();
}

} // namespace clavora::ui

#include "moc_EntryListModel.cpp"
