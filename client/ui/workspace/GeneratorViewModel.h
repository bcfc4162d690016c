#pragma once

#include "PasswordGenerator.h"
#include "Scheduler.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <chrono>

namespace clavora::ui {

// The generator card's state: length, digits, symbols, the generated password and the "Copié"
// mark. Nothing of it is stored; each workspace starts from length 16 with digits and symbols.
class GeneratorViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The workspace owns its generator.")
    Q_PROPERTY(int length READ length WRITE setLength NOTIFY settingsChanged)
    Q_PROPERTY(bool digits READ digits WRITE setDigits NOTIFY settingsChanged)
    Q_PROPERTY(bool symbols READ symbols WRITE setSymbols NOTIFY settingsChanged)
    Q_PROPERTY(QString password READ password NOTIFY passwordChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(int minimumLength READ minimumLength CONSTANT)
    Q_PROPERTY(int maximumLength READ maximumLength CONSTANT)

public:
    static constexpr std::chrono::milliseconds copiedDelay{2000};

    explicit GeneratorViewModel(QObject* parent = nullptr);
    ~GeneratorViewModel() override;

    void setScheduler(Scheduler* scheduler) { m_scheduler = scheduler; }
    void setRandomSource(generator::RandomWords random) { m_random = std::move(random); }

    int length() const { return m_length; }
    bool digits() const { return m_digits; }
    bool symbols() const { return m_symbols; }
    QString password() const { return m_password; }
    bool copied() const { return m_copied; }
    int minimumLength() const { return generator::minimumLength; }
    int maximumLength() const { return generator::maximumLength; }

    // Each change of a setting makes a new password.
    void setLength(int length);
    void setDigits(bool digits);
    void setSymbols(bool symbols);

    // A new password with the same settings; clears the "Copié" mark at once.
    Q_INVOKABLE void regenerate();
    // Puts the password on the clipboard and shows "Copié" for 2,000 ms; every copy starts its
    // own timer and none is cancelled.
    Q_INVOKABLE void copy();

signals:
    void settingsChanged();
    void passwordChanged();
    void copiedChanged();

private:
    void setCopied(bool copied);

    Scheduler* m_scheduler = Scheduler::system();
    generator::RandomWords m_random = generator::secureWord;
    int m_length = generator::defaultLength;
    bool m_digits = true;
    bool m_symbols = true;
    QString m_password;
    bool m_copied = false;
};

} // namespace clavora::ui
