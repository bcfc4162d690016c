/*
 * Turns the generator's settings into a password: a setter that changes a value announces it and
 * calls regenerate(), which draws through m_random and clears the copied mark. Construction draws
 * nothing, so the password stays empty until then.
 */
#include "GeneratorViewModel.h"

#include "SecretClipboard.h"
#include "vault/SecretText.h"

#include <algorithm>

namespace clavora::ui {

GeneratorViewModel::GeneratorViewModel(QObject* parent) : QObject(parent) {}

GeneratorViewModel::~GeneratorViewModel()
{
    engine::wipeShared(m_password);
}

void GeneratorViewModel::setLength(int length)
{
    // Clamped before the comparison, so asking for more than the maximum while already there keeps
    // the current password.
    length = std::clamp(length, generator::minimumLength, generator::maximumLength);
    if (m_length == length)
        return;
    m_length = length;
    emit settingsChanged();
    regenerate();
}

void GeneratorViewModel::setDigits(bool digits)
{
    if (m_digits == digits)
        return;
    m_digits = digits;
    emit settingsChanged();
    regenerate();
}

void GeneratorViewModel::setSymbols(bool symbols)
{
    if (m_symbols == symbols)
        return;
    m_symbols = symbols;
    emit settingsChanged();
    regenerate();
}

void GeneratorViewModel::regenerate()
{
    engine::wipeShared(m_password);
    m_password = generator::generate(m_length, m_digits, m_symbols, m_random);
    emit passwordChanged();
    setCopied(false);
}

void GeneratorViewModel::copy()
{
    SecretClipboard::copy(m_password);
    setCopied(true);
    // Earlier timers still run: with copies at 0 and 1,500 ms, the mark goes out at 2,000 ms, 500
    // ms after the second.
    m_scheduler->after(copiedDelay, this, [this] { setCopied(false); });
}

void GeneratorViewModel::setCopied(bool copied)
{
    if (m_copied == copied)
        return;
    m_copied = copied;
    emit copiedChanged();
}

} // namespace clavora::ui

#include "moc_GeneratorViewModel.cpp"
