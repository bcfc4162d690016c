#include "QuickTestMain.h"
#include "QuickTestSetup.h"
#include "SecretsTestSupport.h"
#include "UnlockedVault.h"
#include "vault/Recovery.h"
#include "vault/VaultController.h"

#include <QtQuickTest>
#include <memory>

using namespace clavora;

namespace {

// Overwrites the set-up's own copy; by then the controller has let go of its shares.
void wipe(QString& text)
{
    if (text.isDetached())
        explicit_bzero(text.data(), size_t(text.size()) * sizeof(QChar));
    text = QString();
}

} // namespace

// A vault made before the program starts, with a master password and two recovery answers made
// at run time, in a fresh temporary home; the screens then run over the real engine.
class SecretsQuickSetup : public QuickTestSetup {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        m_support = std::make_unique<SecretsTestSupport>();
        for (const char* name : {"master", "newMaster", "entry", "imported"})
            m_support->makeSecret(QString::fromLatin1(name));
        m_support->makeSecret(QStringLiteral("answer1"), true);
        m_support->makeSecret(QStringLiteral("answer2"), true);
        openBridge([](const QUrl&) {});
        m_home = std::make_unique<TemporaryHome>();
        {
            QString password = m_support->revealForSetUp(QStringLiteral("master"));
            QStringList answers = {m_support->revealForSetUp(QStringLiteral("answer1")),
                                   m_support->revealForSetUp(QStringLiteral("answer2"))};
            const QStringList& questions = engine::recoveryQuestionList();
            {
                auto seeding = openVault();
                createUnlockedVault(*seeding, password, {questions.at(0), questions.at(2)},
                                    answers);
            }
            wipe(password);
            for (QString& answer : answers)
                wipe(answer);
        }
        auto vault = openVault();
        vault->start(std::chrono::seconds(5));
        startServices(std::move(vault), m_support.get(), m_support->dialogChooser());
    }

private:
    std::unique_ptr<SecretsTestSupport> m_support;
};

CLAVORA_QUICK_TEST_SETUP(secrets_after_lock, SecretsQuickSetup)

#include "tst_secrets_quick.moc"
