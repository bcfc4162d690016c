/*
 * Walks the accessibility tree of a window to find interactive controls with bad names, and reads
 * the name, value or text of a single item through the same interfaces. The walk starts at the
 * window of the given item, not at the item itself. The single-item readers give an empty string
 * when the item is null or has no interface, the same answer as for a really empty value.
 */
#include "AccessibleNames.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

bool isInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

QString describe(QAccessibleInterface* iface)
{
    const QObject* object = iface->object();
    // Both names go in through one arg() call, so a "%3" inside the object name is not replaced by
    // the accessible name.
    return QStringLiteral("%1 %2 '%3'")
        .arg(int(iface->role()))
        .arg(object ? object->objectName() : QString(), iface->text(QAccessible::Name));
}

void collect(QAccessibleInterface* iface, QStringList& found, int depth)
{
    if (!iface || depth > 200)
        return;
    const QAccessible::State state = iface->state();
    // An invisible element ends the walk for its whole subtree, while one that is offscreen or
    // disabled is only left out itself: its children are still visited.
    if (state.invisible)
        return;
    if (isInteractive(iface->role()) && !state.offscreen && !state.disabled) {
        const QString name = iface->text(QAccessible::Name);
        if (name.trimmed().isEmpty() || name.trimmed() != name)
            found << describe(iface);
    }
    for (int i = 0; i < iface->childCount(); ++i)
        collect(iface->child(i), found, depth + 1);
}

} // namespace

void activateAccessibility()
{
    QAccessible::setActive(true);
}

QStringList badlyNamedControls(QQuickItem* anyItem)
{
    QStringList found;
    if (!anyItem || !anyItem->window())
        return found;
    collect(QAccessible::queryAccessibleInterface(anyItem->window()), found, 0);
    return found;
}

QString accessibleName(QQuickItem* item)
{
    QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return iface ? iface->text(QAccessible::Name) : QString();
}

QString accessibleValue(QQuickItem* item)
{
    QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return iface ? iface->text(QAccessible::Value) : QString();
}

QString accessibleText(QQuickItem* item)
{
    QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    QAccessibleTextInterface* text = iface ? iface->textInterface() : nullptr;
    return text ? text->text(0, text->characterCount()) : QString();
}
