#include "SecretClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace clavora::ui {

void SecretClipboard::copy(const QString& secret)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto* data = new QMimeData;
    data->setText(secret);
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
    // The clipboard takes ownership of the data.
    clipboard->setMimeData(data);
}

} // namespace clavora::ui
