/*
 * Turns a save's outcome into a short text and a failure flag, and blanks both after a delay.
 */
#include "SaveStatus.h"

namespace clavora::ui {

SaveStatus::SaveStatus(QObject* parent) : QObject(parent) {}

void SaveStatus::report(bool ok)
{
    if (ok)
        set(QStringLiteral("Enregistré"), false);
    else
        set(QStringLiteral("Erreur de sauvegarde"), true);
    // With reports at 0 and 1,500 ms, the first clearing blanks the second text at 2,200 ms.
    m_scheduler->after(clearingDelay, this, [this] { set(QString(), false); });
}

void SaveStatus::set(const QString& text, bool failed)
{
    if (m_text == text && m_failed == failed)
        return;
    m_text = text;
    m_failed = failed;
    emit changed();
}

} // namespace clavora::ui

#include "moc_SaveStatus.cpp"
