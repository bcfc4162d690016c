#include "PrivateFileListModel.h"

#include "PrivateFileRecord.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace clavora::ui {

using engine::Json;

namespace {

// A stored number member as a whole number: 0 when it is absent or not a number; nothing when
// it is beyond what a 64-bit integer holds (a record from a backup made elsewhere may hold
// anything, and converting such a double is undefined).
std::optional<qint64> wholeNumber(const Json& file, const char* member)
{
    const auto it = file.find(member);
    if (it == file.end() || !it->is_number())
        return 0;
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value);
    }
    if (it->is_number_integer())
        return it->get<std::int64_t>();
    // 2^63 is exact as a double; every finite double strictly inside (-2^63, 2^63) converts.
    constexpr double bound = 9223372036854775808.0;
    const double value = it->get<double>();
    if (!std::isfinite(value) || value <= -bound || value >= bound)
        return std::nullopt;
    return qint64(value);
}

} // namespace

PrivateFileListModel::PrivateFileListModel(QObject* parent) : QAbstractListModel(parent) {}

int PrivateFileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PrivateFileListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case NameRole:
    case Qt::DisplayRole:
        return row.name;
    case DetailsRole:
        return row.details;
    default:
        return {};
    }
}

QHash<int, QByteArray> PrivateFileListModel::roleNames() const
{
    return {{IdRole, "fileId"}, {NameRole, "name"}, {DetailsRole, "details"}};
}

void PrivateFileListModel::setRows(QList<Row> rows)
{
    // The rows both lists share at the start and at the end stay; the stretch between them is
    // removed and the new stretch inserted.
    qsizetype head = 0;
    while (head < m_rows.size() && head < rows.size() && m_rows[head] == rows[head])
        ++head;
    qsizetype tail = 0;
    while (tail < m_rows.size() - head && tail < rows.size() - head &&
           m_rows[m_rows.size() - 1 - tail] == rows[rows.size() - 1 - tail])
        ++tail;
    const qsizetype removed = m_rows.size() - head - tail;
    const qsizetype inserted = rows.size() - head - tail;
    if (removed > 0) {
        beginRemoveRows({}, int(head), int(head + removed - 1));
        m_rows.remove(head, removed);
        endRemoveRows();
    }
    if (inserted > 0) {
        beginInsertRows({}, int(head), int(head + inserted - 1));
        m_rows.insert(head, inserted, Row{});
        for (qsizetype i = 0; i < inserted; ++i)
            m_rows[head + i] = std::move(rows[head + i]);
        endInsertRows();
    }
}

QString PrivateFileListModel::idText(const Json& file)
{
    if (!file.is_object())
        return QString();
    const auto it = file.find("id");
    if (it == file.end())
        return QString();
    if (it->is_string())
        return engine::jsonString(*it);
    return QString::fromStdString(engine::toCompactJson(*it));
}

PrivateFileListModel::Row PrivateFileListModel::rowOf(const Json& file)
{
    if (!file.is_object())
        return Row{QString(), QString(), privateFileDetails(0, 0)};
    // A size beyond 64 bits shows as 0; a time beyond them is past any date and is left out.
    return Row{idText(file), fileRecordText(file, "name"),
               privateFileDetails(
                   wholeNumber(file, "size").value_or(0),
                   wholeNumber(file, "createdAt").value_or(std::numeric_limits<qint64>::max()))};
}

} // namespace clavora::ui

#include "moc_PrivateFileListModel.cpp"
