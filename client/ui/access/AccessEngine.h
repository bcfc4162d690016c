#pragma once

#include "vault/VaultController.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace clavora::ui {

// What the access screen needs of the vault engine: its four inputs and the five operations.
// The screen's rules are tested against a fake of this; the program uses VaultAccessEngine.
class AccessEngine : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isSetup() const = 0;
    virtual QString error() const = 0;
    virtual QStringList recoveryQuestions() const = 0;
    virtual QString recoveredPassword() const = 0;

    // Started, not awaited: the outcome shows in the inputs.
    virtual void setup(const QString& password, const QStringList& questions,
                       const QStringList& answers) = 0;
    virtual void login(const QString& password) = 0;
    virtual void recover(const QStringList& answers) = 0;
    virtual void clearRecovered() = 0;
    // Awaited: `done` runs once, on this object's thread, with the engine's answer. It is not
    // run when this object is destroyed first.
    virtual void importBackup(const QString& text, std::function<void(bool)> done) = 0;

signals:
    // Any of the four inputs changed.
    void inputsChanged();
};

// The access engine over the program's vault controller.
class VaultAccessEngine final : public AccessEngine {
    Q_OBJECT

public:
    explicit VaultAccessEngine(engine::VaultController* vault, QObject* parent = nullptr);

    bool isSetup() const override;
    QString error() const override;
    QStringList recoveryQuestions() const override;
    QString recoveredPassword() const override;

    void setup(const QString& password, const QStringList& questions,
               const QStringList& answers) override;
    void login(const QString& password) override;
    void recover(const QStringList& answers) override;
    void clearRecovered() override;
    void importBackup(const QString& text, std::function<void(bool)> done) override;

private:
    QPointer<engine::VaultController> m_vault;
};

} // namespace clavora::ui
