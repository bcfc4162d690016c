/*
 * Lets Qt Quick tests call the C++ helpers for keys and accessibility, and stands in for the file
 * dialog. A test queues files with answerNextDialog(); the function from dialogChooser() takes
 * them in order and records what the properties expose. That function captures this object, which
 * must outlive it.
 */
#include "AccessTestSupport.h"

#include "AccessibleNames.h"
#include "FileDialogs.h"
#include "QuickKeys.h"

#include <QFile>

AccessTestSupport::AccessTestSupport(QObject* parent) : QObject(parent) {}

clavora::ui::FileDialogs::Chooser AccessTestSupport::dialogChooser()
{
    using clavora::ui::FileDialogs;
    // Called from the event loop just before the answer reaches the screen.
    return [this](const FileDialogs::Request& request) {
        // Filters and count are both updated before the signal they share, so a handler reads
        // matching values.
        m_dialogFilters = request.nameFilters;
        ++m_dialogsAnswered;
        emit dialogsAnsweredChanged();
        // One queued file and two dialogs give that file, then a cancel.
        return m_dialogAnswers.isEmpty() ? QUrl() : m_dialogAnswers.dequeue();
    };
}

bool AccessTestSupport::type(QQuickItem* item, const QString& text)
{
    return typeText(item, text);
}

bool AccessTestSupport::press(QQuickItem* item, int key)
{
    return pressKey(item, key);
}

// The leading :: here and in the accessibility methods below reaches the free function; without it
// each method would call itself.
void AccessTestSupport::activateAccessibility()
{
    ::activateAccessibility();
}

QStringList AccessTestSupport::badlyNamedControls(QQuickItem* anyItem) const
{
    return ::badlyNamedControls(anyItem);
}

QString AccessTestSupport::accessibleName(QQuickItem* item) const
{
    return ::accessibleName(item);
}

QString AccessTestSupport::accessibleValue(QQuickItem* item) const
{
    return ::accessibleValue(item);
}

QString AccessTestSupport::accessibleText(QQuickItem* item) const
{
    return ::accessibleText(item);
}

QVariantList AccessTestSupport::storedEntries(const QString& password) const
{
    return m_readStored ? m_readStored(password) : QVariantList();
}

void AccessTestSupport::answerNextDialog(const QUrl& file)
{
    m_dialogAnswers.enqueue(file);
}

QUrl AccessTestSupport::writeFile(const QString& name, const QString& text)
{
    QFile file(m_files.filePath(name));
    // Failure gives an empty URL, which answerNextDialog() would treat as a cancel.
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

#include "moc_AccessTestSupport.cpp"
