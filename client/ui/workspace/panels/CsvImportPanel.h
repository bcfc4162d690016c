#pragma once

#include "text/Json.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace clavora::ui {

// The CSV import as the entry list's guide drives it: prepare() reads a chosen file's text into
// pending entries, the screen asks the confirmation, then hands entriesAfter(current) to onSave
// and shows the outcome's text.
class CsvImportPanel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit CsvImportPanel(QObject* parent = nullptr);

    int count() const;

    // Parses and maps the text; returns the number of new entries (0: show noEntriesMessage()).
    Q_INVOKABLE int prepare(const QString& text);
    // The current entries followed by the pending new ones, in file order.
    Q_INVOKABLE QVariantList entriesAfter(const QVariantList& current) const;
    // Forgets the pending entries (after a cancel or once saved).
    Q_INVOKABLE void clear();

    Q_INVOKABLE QString noEntriesMessage() const;
    Q_INVOKABLE QString confirmationMessage() const;
    Q_INVOKABLE QString importedMessage() const;
    Q_INVOKABLE QString saveFailedMessage() const;

    const engine::Json& pending() const { return m_pending; }

signals:
    void countChanged();

private:
    engine::Json m_pending = engine::Json::array();
};

} // namespace clavora::ui
