#include "AccessTestSupport.h"

#include "FileDialogs.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

AccessTestSupport::AccessTestSupport(QObject* parent) : QObject(parent)
{
    using clavora::ui::FileDialogs;
    FileDialogs::instance()->setChooser([this](const QString&, const QStringList& filters) {
        m_dialogFilters = filters;
        return m_dialogAnswers.isEmpty() ? QUrl() : m_dialogAnswers.dequeue();
    });
    auto answered = [this] {
        ++m_dialogsAnswered;
        emit dialogsAnsweredChanged();
    };
    connect(FileDialogs::instance(), &FileDialogs::fileChosen, this, answered);
    connect(FileDialogs::instance(), &FileDialogs::dialogCancelled, this, answered);
}

bool AccessTestSupport::type(QQuickItem* item, const QString& text)
{
    if (!item || !item->window())
        return false;
    item->forceActiveFocus(Qt::TabFocusReason);
    if (!item->hasActiveFocus())
        return false;
    for (qsizetype i = 0; i < text.size();) {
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

bool AccessTestSupport::press(QQuickItem* item, int key)
{
    if (!item || !item->window())
        return false;
    item->forceActiveFocus(Qt::TabFocusReason);
    if (!item->hasActiveFocus())
        return false;
    QTest::keyClick(item->window(), Qt::Key(key));
    return true;
}

void AccessTestSupport::answerNextDialog(const QUrl& file)
{
    m_dialogAnswers.enqueue(file);
}

QUrl AccessTestSupport::writeFile(const QString& name, const QString& text)
{
    QFile file(m_files.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return QUrl();
    return QUrl::fromLocalFile(file.fileName());
}

QString AccessTestSupport::backupPassword() const
{
    return QStringLiteral("Sauvegardé-42");
}

QString AccessTestSupport::seededPassword() const
{
    return QStringLiteral("Coffre-Secret");
}

void AccessTestSupport::recordOpenedLink(const QUrl& url)
{
    m_openedLinks.append(url.toString());
    emit openedLinksChanged();
}
