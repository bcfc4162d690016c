/*
 * Keeps one pending request and its callback; put() overwrites whatever was there, while close()
 * and discard() empty the slot, and only close() runs the callback.
 */
#include "MessageDialogViewModel.h"

namespace clavora::ui {

MessageDialogViewModel::MessageDialogViewModel(QObject* parent) : QObject(parent) {}

void MessageDialogViewModel::alert(const QString& message, Answer answered)
{
    put(message, Mode::Alert, std::move(answered));
}

void MessageDialogViewModel::confirm(const QString& message, Answer answered)
{
    put(message, Mode::Confirm, std::move(answered));
}

void MessageDialogViewModel::put(const QString& message, Mode mode, Answer answered)
{
    m_open = true;
    m_message = message;
    m_mode = mode;
    m_answered = std::move(answered);
    emit changed();
}

void MessageDialogViewModel::close(bool answer)
{
    if (!m_open)
        return;
    // Taken out first because discard() clears m_answered. Calling it last means a request it
    // opens is not wiped by that discard().
    Answer answered = std::move(m_answered);
    discard();
    if (answered)
        answered(answer);
}

void MessageDialogViewModel::discard()
{
    m_answered = nullptr;
    if (!m_open)
        return;
    m_open = false;
    m_message.clear();
    m_mode = Mode::Alert;
    emit changed();
}

} // namespace clavora::ui

#include "moc_MessageDialogViewModel.cpp"
