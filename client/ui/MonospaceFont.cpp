#include "MonospaceFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace clavora::ui {

QStringList MonospaceFont::preferredFamilies()
{
    return {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Consolas"),
            QStringLiteral("Courier New"), QStringLiteral("Menlo"),
            QFontDatabase::systemFont(QFontDatabase::FixedFont).family()};
}

QString MonospaceFont::firstFixedPitch(const QStringList& families)
{
    for (const QString& family : families) {
        // A missing family is silently replaced by another: only the one asked for counts.
        const QFontInfo resolved{QFont(family)};
        if (resolved.family().compare(family, Qt::CaseInsensitive) == 0 && resolved.fixedPitch())
            return family;
    }
    return QString();
}

QString MonospaceFont::family()
{
    static const QString chosen = [] {
        const QString found = firstFixedPitch(preferredFamilies());
        if (!found.isEmpty())
            return found;
        // Whatever the system's fixed font resolves to, by name.
        return QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
    }();
    return chosen;
}

} // namespace clavora::ui

#include "moc_MonospaceFont.cpp"
