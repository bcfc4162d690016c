#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace clavora::ui {

// The workspace's one dialog slot, titled "MESSAGE IMPORTANT": empty or holding exactly one
// request, an alert (one "OK") or a confirmation ("Annuler", "OK"). A new request replaces the
// one in the slot, which is then never answered, so the action that asked for it goes no further.
class MessageDialogViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The workspace owns its message dialog.")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(Mode mode READ mode NOTIFY changed)

public:
    enum class Mode { Alert, Confirm };
    Q_ENUM(Mode)

    using Answer = std::function<void(bool)>;

    explicit MessageDialogViewModel(QObject* parent = nullptr);

    bool isOpen() const { return m_open; }
    QString title() const { return QStringLiteral("MESSAGE IMPORTANT"); }
    QString message() const { return m_message; }
    Mode mode() const { return m_mode; }

    // `answered` runs once, with true, when the user presses "OK"; it may be empty.
    void alert(const QString& message, Answer answered = {});
    // `answered` runs once with the user's answer, after the slot has been emptied, so that it
    // may open the next dialog itself.
    void confirm(const QString& message, Answer answered);

    // The dialog's buttons: "OK" gives true, "Annuler" false. Does nothing while the slot is empty.
    Q_INVOKABLE void close(bool answer);
    // Drops the request in the slot without answering it.
    void discard();

signals:
    void changed();

private:
    void put(const QString& message, Mode mode, Answer answered);

    bool m_open = false;
    QString m_message;
    Mode m_mode = Mode::Alert;
    Answer m_answered;
};

} // namespace clavora::ui
