/*
 * Gives a Quick item the keyboard focus, then sends key events to its window, which passes them to
 * the focused item. Nothing is sent when the item is null, has no window or does not get the
 * focus.
 */
#include "QuickKeys.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {
bool focus(QQuickItem* item)
{
    if (!item || !item->window())
        return false;
    item->forceActiveFocus(Qt::TabFocusReason);
    return item->hasActiveFocus();
}
} // namespace

bool typeText(QQuickItem* item, const QString& text)
{
    if (!focus(item))
        return false;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair takes 2 code units; a high surrogate at the very end counts as 1, so
        // the index never passes the text's end.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        QTest::sendKeyEvent(QTest::Press, item->window(), Qt::Key_unknown, character,
                            Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, item->window(), Qt::Key_unknown, character,
                            Qt::NoModifier);
        i += length;
    }
    return true;
}

bool pressKey(QQuickItem* item, int key)
{
    if (!focus(item))
        return false;
    QTest::keyClick(item->window(), Qt::Key(key));
    return true;
}
