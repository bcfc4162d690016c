#pragma once

#include <QString>

namespace clavora::ui {

// Puts a password on the system clipboard, marked as a secret where the platform has a
// convention for it, so that clipboard managers keep it out of their history. The clipboard is
// never cleared afterwards.
class SecretClipboard {
public:
    static void copy(const QString& secret);

    // The MIME entry that KDE's and other Linux clipboard managers honour.
    static inline const QString linuxHintFormat = QStringLiteral("x-kde-passwordManagerHint");
};

} // namespace clavora::ui
