#pragma once

#include "text/Json.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace clavora::ui {

// The rows of the files tab: one per stored file, in stored order, with its id, its name and its
// "{k} Ko • {when}" line. A new list changes only the rows that differ from the shown ones (an
// addition inserts one row, a deletion removes one), so the view does not rebuild every row of
// a large vault after each save.
class PrivateFileListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The files panel owns its rows.")

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, DetailsRole };

    struct Row {
        QString id;
        QString name;
        QString details;
        bool operator==(const Row&) const = default;
    };

    explicit PrivateFileListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row>& rows() const { return m_rows; }
    void setRows(QList<Row> rows);

    // The row of a stored file record; the id is the stored id when it is text, else its JSON
    // form, so that any record can be named.
    static Row rowOf(const engine::Json& file);
    static QString idText(const engine::Json& file);

private:
    QList<Row> m_rows;
};

} // namespace clavora::ui
