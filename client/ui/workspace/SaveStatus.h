#pragma once

#include "Scheduler.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <chrono>

namespace clavora::ui {

// The short text in the header that reports the outcome of each save and goes away by itself.
// Every report schedules its own clearing, and none is ever cancelled or moved: a text goes
// away 2,200 ms after the oldest report whose clearing is still pending.
class SaveStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The workspace owns its save status.")
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds clearingDelay{2200};

    explicit SaveStatus(QObject* parent = nullptr);

    void setScheduler(Scheduler* scheduler) { m_scheduler = scheduler; }

    // "Enregistré", "Erreur de sauvegarde" or empty.
    QString text() const { return m_text; }
    bool failed() const { return m_failed; }

    Q_INVOKABLE void report(bool ok);

signals:
    void changed();

private:
    void set(const QString& text, bool failed);

    Scheduler* m_scheduler = Scheduler::system();
    QString m_text;
    bool m_failed = false;
};

} // namespace clavora::ui
