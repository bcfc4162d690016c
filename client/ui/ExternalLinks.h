#pragma once

#include <QString>

namespace clavora::ui::links {

// Google's password manager, opened at its settings view, where its passwords are exported.
inline QString googlePasswordManager()
{
    return QStringLiteral("https://passwords.google.com/?pli=1&folder=settings");
}

} // namespace clavora::ui::links
