#include "PasswordFieldAccessibility.h"

#include <QAccessible>
#include <QQuickItem>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

namespace clavora::ui {

namespace {

// Qt Quick's own interface for an item, with the typed text replaced by the mask whenever the
// input hides it (the echo mode can change while the interface lives: the show toggle).
class TextInputAccessible : public QAccessibleQuickItem {
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name) {
            // Qt gives a field marked as a password edit (as it is once a screen reader runs)
            // an empty name; our fields name themselves through their `label`.
            const QString name = QAccessibleQuickItem::text(type);
            return name.isEmpty() ? object()->property("label").toString() : name;
        }
        if (type == QAccessible::Value && masked())
            return mask();
        return QAccessibleQuickItem::text(type);
    }

    QString text(int startOffset, int endOffset) const override
    {
        if (!masked())
            return QAccessibleQuickItem::text(startOffset, endOffset);
        const QString shown = mask();
        startOffset = qBound(0, startOffset, int(shown.size()));
        endOffset = qBound(startOffset, endOffset, int(shown.size()));
        return shown.mid(startOffset, endOffset - startOffset);
    }

    // The generic forms read through text(int, int) above, so they only ever see the mask.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override
    {
        return masked() ? QAccessibleTextInterface::textBeforeOffset(offset, boundary, start, end)
                        : QAccessibleQuickItem::textBeforeOffset(offset, boundary, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override
    {
        return masked() ? QAccessibleTextInterface::textAfterOffset(offset, boundary, start, end)
                        : QAccessibleQuickItem::textAfterOffset(offset, boundary, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override
    {
        return masked() ? QAccessibleTextInterface::textAtOffset(offset, boundary, start, end)
                        : QAccessibleQuickItem::textAtOffset(offset, boundary, start, end);
    }

private:
    bool masked() const
    {
        // TextInput.Normal is 0; Password, NoEcho and PasswordEchoOnEdit all hide the text.
        const QVariant mode = object()->property("echoMode");
        return mode.isValid() && mode.toInt() != 0;
    }

    QString mask() const
    {
        const QVariant length = object()->property("length");
        if (object()->property("echoMode").toInt() == 1 /* NoEcho */)
            return QString();
        QString character = object()->property("passwordCharacter").toString();
        if (character.isEmpty())
            character = QStringLiteral("\u2022");
        return character.left(1).repeated(length.toInt());
    }
};

QAccessibleInterface* textInputFactory(const QString&, QObject* object)
{
    // Only items that Qt Quick itself would make accessible (an Accessible attached object).
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || !object->inherits("QQuickTextInput") ||
        !QQuickItemPrivate::get(item)->isAccessible)
        return nullptr;
    return new TextInputAccessible(item);
}

} // namespace

void installPasswordFieldAccessibility()
{
    static bool installed = false;
    if (!std::exchange(installed, true))
        QAccessible::installFactory(&textInputFactory);
}

} // namespace clavora::ui
