#include "SecretClipboard.h"

#include "vault/SecretText.h"
#include "vault/VaultController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QQuickItem>

namespace clavora::ui {

namespace {

// What was copied last, shared with the clipboard's data so that forget() can wipe it there.
QString g_copied;
QPointer<QMimeData> g_data;

} // namespace

SecretClipboard::SecretClipboard(QObject* parent) : QObject(parent) {}

void SecretClipboard::forgetWhenLocked(engine::VaultController* vault)
{
    // Each unlock makes a new workspace over the same controller.
    static QPointer<engine::VaultController> watched;
    if (!vault || watched == vault)
        return;
    watched = vault;
    QObject::connect(vault, &engine::VaultController::unlockedChanged, vault, [vault] {
        if (!vault->isUnlocked())
            SecretClipboard::forget();
    });
}

void SecretClipboard::copy(const QString& secret)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    // A copy of its own: the screens wipe their texts when they go, the clipboard's stays.
    engine::wipe(g_copied);
    g_copied = QString(secret.constData(), secret.size());
    auto* data = new QMimeData;
    data->setText(g_copied);
#if defined(Q_OS_WIN)
    // Registered clipboard formats read by Windows' clipboard history, cloud clipboard and
    // monitoring tools: present means "do not watch"; a DWORD 0 means "keep out of history".
    data->setData(
        QStringLiteral(
            "application/x-qt-windows-mime;value=\"ExcludeClipboardContentFromMonitorProcessing\""),
        QByteArray(4, '\0'));
    data->setData(
        QStringLiteral("application/x-qt-windows-mime;value=\"CanIncludeInClipboardHistory\""),
        QByteArray(4, '\0'));
    data->setData(
        QStringLiteral("application/x-qt-windows-mime;value=\"CanUploadToCloudClipboard\""),
        QByteArray(4, '\0'));
#else
    data->setData(linuxHintFormat, QByteArrayLiteral("secret"));
#endif
    g_data = data;
    // The clipboard takes ownership of the data.
    clipboard->setMimeData(data);
}

void SecretClipboard::forget()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const bool stillOurs = clipboard && g_data && clipboard->mimeData() == g_data.data();
    // The text is wiped where the clipboard's data shares it, then the data is dropped.
    engine::wipeShared(g_copied);
    if (stillOurs)
        clipboard->clear();
    g_data.clear();
}

void SecretClipboard::guard(QQuickItem* item)
{
    if (item)
        item->installEventFilter(this);
}

bool SecretClipboard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool cutting = key->matches(QKeySequence::Cut);
    if (!cutting && !key->matches(QKeySequence::Copy))
        return false;
    // Claimed before any shortcut of the window can take it; handled when the press arrives.
    event->accept();
    if (event->type() == QEvent::ShortcutOverride)
        return true;

    // A masked field gives nothing, as the platform's own fields do.
    const QVariant echoMode = watched->property("echoMode");
    if (echoMode.isValid() && echoMode.toInt() != 0 /* Normal */)
        return true;
    // A part of the text comes as a new text of its own: it is wiped once the clipboard has its
    // copy (the whole text comes shared, and wipe() then only lets go of it).
    QString selected = watched->property("selectedText").toString();
    if (selected.isEmpty())
        return true;
    copy(selected);
    engine::wipe(selected);
    if (cutting && !watched->property("readOnly").toBool()) {
        // Deleting by key, as a person would, so that the field reports the edit.
        QKeyEvent remove(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(watched, &remove);
    }
    return true;
}

} // namespace clavora::ui

#include "moc_SecretClipboard.cpp"
