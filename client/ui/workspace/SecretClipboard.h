#pragma once

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace clavora::engine {
class VaultController;
}

namespace clavora::ui {

// The one way a secret reaches the system clipboard: marked as a secret where the platform has a
// convention for it, so that clipboard managers keep it out of their history. The copy buttons
// call copy(); the items that show a secret hand their copy and cut keys over with guard(). The
// clipboard is emptied when the vault locks while it still holds a secret put there by this
// program: after a lock the process keeps no secret, and the clipboard's text is its own.
class SecretClipboard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SecretClipboard(QObject* parent = nullptr);

    static void copy(const QString& secret);
    // Wipes and empties the clipboard if it still holds the last secret copied.
    static void forget();
    // From now on, `vault` locking calls forget(). Connected once per controller.
    static void forgetWhenLocked(engine::VaultController* vault);

    // From now on the item's copy and cut keys (Ctrl+C, Ctrl+Insert, Ctrl+X, Shift+Delete) go
    // through copy(): its selected text leaves marked secret, and a masked field gives nothing.
    Q_INVOKABLE void guard(QQuickItem* item);

    // The MIME entry that KDE's and other Linux clipboard managers honour.
    static inline const QString linuxHintFormat = QStringLiteral("x-kde-passwordManagerHint");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace clavora::ui
