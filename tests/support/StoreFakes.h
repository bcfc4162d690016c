#pragma once

// In-memory stand-ins for the three stores, with switches that make them fail on demand, and a
// shared write budget that simulates a crash after a given number of store writes.

#include "CommandBridge.h"
#include "storage/IndexedDatabase.h"
#include "storage/LocalStorage.h"
#include "storage/RedundantStore.h"
#include "storage/StoragePaths.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <mutex>

namespace fakes {

using clavora::engine::Error;
using clavora::engine::failure;
using clavora::engine::Result;

// Thrown by a store write once the budget is spent: the process "dies" at that point and no
// code of the store under test runs after it.
struct SimulatedCrash {};

// Counts the writes (sets, removals, saves, puts) of every store that shares it. The legs of
// one write may run on several threads: once the budget is spent, every later write on any of
// them crashes too, as none would run after the process died.
class WriteBudget {
public:
    // Lets exactly `writes` more writes happen; the next one crashes.
    void allow(qint64 writes)
    {
        std::lock_guard lock(m_mutex);
        m_left = writes;
    }
    void unlimited()
    {
        std::lock_guard lock(m_mutex);
        m_left = -1;
    }
    qint64 spent() const
    {
        std::lock_guard lock(m_mutex);
        return m_spent;
    }
    // Every write done, as "<store> <key>", in the order they happened.
    QStringList journal() const
    {
        std::lock_guard lock(m_mutex);
        return m_journal;
    }

    void spend(const char* store, const QString& key)
    {
        std::lock_guard lock(m_mutex);
        if (m_left == 0)
            throw SimulatedCrash{};
        if (m_left > 0)
            --m_left;
        ++m_spent;
        m_journal.append(QLatin1String(store) + u' ' + key);
    }

private:
    mutable std::mutex m_mutex;
    qint64 m_left = -1;
    qint64 m_spent = 0;
    QStringList m_journal;
};

class FakeLocalStorage final : public clavora::engine::LocalStorage {
public:
    explicit FakeLocalStorage(std::shared_ptr<WriteBudget> budget = std::make_shared<WriteBudget>())
        : m_budget(std::move(budget))
    {}

    // Every call fails, as when the store cannot be reached at all.
    bool unavailable = false;
    // Like a browser's quota: 2 bytes per code unit of keys and values; negative = none.
    qint64 quotaBytes = -1;
    // Whether freeBytes() tells the room left under the quota.
    bool reportsFreeBytes = false;
    // Sets of the keys it accepts fail, as when the store is full or broken.
    std::function<bool(const QString& key)> refuseSet;
    bool refuseRemove = false;

    Result<std::optional<QString>> getItem(const QString& key) override
    {
        if (unavailable)
            return failure(QStringLiteral("local storage unavailable"));
        return value(key);
    }

    // Keys of every set asked for, in order.
    QStringList setAttempts;

    Result<void> setItem(const QString& key, const QString& newValue) override
    {
        m_budget->spend("local set", key);
        setAttempts.append(key);
        if (unavailable || (refuseSet && refuseSet(key)))
            return failure(QStringLiteral("QuotaExceededError"));
        if (quotaBytes >= 0) {
            qint64 used = 2 * (key.size() + newValue.size());
            for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
                if (it.key() != key)
                    used += 2 * (it.key().size() + it.value().size());
            if (used > quotaBytes)
                return failure(QStringLiteral("QuotaExceededError"));
        }
        seed(key, newValue);
        return {};
    }

    Result<void> removeItem(const QString& key) override
    {
        m_budget->spend("local remove", key);
        if (unavailable || refuseRemove)
            return failure(QStringLiteral("local storage refuses removals"));
        if (m_values.remove(key))
            m_order.removeOne(key);
        return {};
    }

    Result<qsizetype> length() override
    {
        if (unavailable)
            return failure(QStringLiteral("local storage unavailable"));
        return m_order.size();
    }

    Result<std::optional<QString>> key(qsizetype index) override
    {
        if (unavailable)
            return failure(QStringLiteral("local storage unavailable"));
        if (index < 0 || index >= m_order.size())
            return std::optional<QString>();
        return std::optional<QString>(m_order.at(index));
    }

    std::optional<qint64> freeBytes() override
    {
        if (!reportsFreeBytes || quotaBytes < 0)
            return std::nullopt;
        qint64 used = 0;
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            used += 2 * (it.key().size() + it.value().size());
        return quotaBytes - used;
    }

    // Arranging and inspecting the state directly, outside the budget and the switches.
    void seed(const QString& key, const QString& newValue)
    {
        if (!m_values.contains(key))
            m_order.append(key);
        m_values.insert(key, newValue);
    }
    std::optional<QString> value(const QString& key) const
    {
        const auto it = m_values.constFind(key);
        return it == m_values.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    QStringList keys() const { return m_order; }

private:
    std::shared_ptr<WriteBudget> m_budget;
    QStringList m_order;
    QHash<QString, QString> m_values;
};

class FakeIndexedDatabase final : public clavora::engine::IndexedDatabase {
public:
    explicit FakeIndexedDatabase(
        std::shared_ptr<WriteBudget> budget = std::make_shared<WriteBudget>())
        : m_budget(std::move(budget))
    {}

    bool refuseOpen = false;
    bool refusePut = false;
    // Puts of the keys it accepts fail.
    std::function<bool(const QString& key)> refusePutOf;
    bool refuseRead = false;
    bool refuseRemove = false;
    // Any value, so that a record of another type than text can be arranged.
    QHash<QString, QVariant> records;

    Result<void> put(const QString& key, const QString& value) override
    {
        m_budget->spend("indexed put", key);
        if (refuseOpen)
            return failure(QStringLiteral("open refused"));
        if (refusePut || (refusePutOf && refusePutOf(key)))
            return failure(QStringLiteral("transaction aborted"));
        records.insert(key, value);
        return {};
    }

    Result<std::optional<QString>> get(const QString& key) override
    {
        if (refuseOpen)
            return failure(QStringLiteral("open refused"));
        if (refuseRead)
            return failure(QStringLiteral("request failed"));
        const auto it = records.constFind(key);
        if (it == records.constEnd() || it->typeId() != QMetaType::QString)
            return std::optional<QString>();
        return std::optional<QString>(it->toString());
    }

    Result<bool> holdsText(const QString& key) override
    {
        auto text = get(key);
        if (!text)
            return text.error();
        return text.value().has_value();
    }

    Result<void> remove(const QString& key) override
    {
        m_budget->spend("indexed remove", key);
        if (refuseOpen)
            return failure(QStringLiteral("open refused"));
        if (refuseRemove)
            return failure(QStringLiteral("transaction aborted"));
        records.remove(key);
        return {};
    }

    std::optional<QString> text(const QString& key) const
    {
        const auto it = records.constFind(key);
        if (it == records.constEnd() || it->typeId() != QMetaType::QString)
            return std::nullopt;
        return it->toString();
    }

private:
    std::shared_ptr<WriteBudget> m_budget;
};

// The host's item store behind invokeHost, answering as told.
class FakeHost {
public:
    explicit FakeHost(std::shared_ptr<WriteBudget> budget = std::make_shared<WriteBudget>())
        : m_budget(std::move(budget))
    {}

    enum class SaveAnswer { True, False, Null, Text, Reject };
    SaveAnswer saveAnswer = SaveAnswer::True;
    // Saves of the keys it accepts are rejected, whatever saveAnswer says.
    std::function<bool(const QString& key)> refuseSave;
    bool rejectRead = false;
    bool rejectRemove = false;

    QHash<QString, QString> items;
    // Keys of every save asked for, and of the saves taken, in order.
    QStringList saveAttempts;
    QStringList savedKeys;

    clavora::host::InvokeHost invoker()
    {
        return [this](const QString& command, const clavora::host::HostArguments& arguments) {
            return answer(command, arguments);
        };
    }

    std::optional<QString> item(const QString& key) const
    {
        const auto it = items.constFind(key);
        return it == items.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }

private:
    clavora::host::HostReply answer(const QString& command,
                                    const clavora::host::HostArguments& arguments)
    {
        using clavora::host::HostReply;
        namespace commands = clavora::host::commands;
        const QString key = arguments.value(QStringLiteral("key")).toString();
        if (command == commands::saveStorageItem) {
            m_budget->spend("host save", key);
            saveAttempts.append(key);
            switch (refuseSave && refuseSave(key) ? SaveAnswer::Reject : saveAnswer) {
            case SaveAnswer::True:
                items.insert(key, arguments.value(QStringLiteral("value")).toString());
                savedKeys.append(key);
                return HostReply::result(true);
            case SaveAnswer::False:
                return HostReply::result(false);
            case SaveAnswer::Null:
                return HostReply::result(HostReply::null());
            case SaveAnswer::Text:
                return HostReply::result(QStringLiteral("true"));
            case SaveAnswer::Reject:
                return HostReply::rejection(
                    QStringLiteral("Impossible d'enregistrer les données: No space left on "
                                   "device (os error 28)"));
            }
        }
        if (command == commands::readStorageItem) {
            if (rejectRead)
                return HostReply::rejection(
                    QStringLiteral("Impossible de lire les données: stream did not contain "
                                   "valid UTF-8"));
            const auto it = items.constFind(key);
            return HostReply::result(it == items.constEnd() ? HostReply::null() : QVariant(*it));
        }
        if (command == commands::removeStorageItem) {
            m_budget->spend("host remove", key);
            if (rejectRemove)
                return HostReply::rejection(
                    QStringLiteral("Impossible de supprimer les données: Permission denied "
                                   "(os error 13)"));
            items.remove(key);
            return HostReply::result(true);
        }
        return HostReply::rejection(QStringLiteral("Commande inconnue: %1").arg(command));
    }

    std::shared_ptr<WriteBudget> m_budget;
};

// The three fakes on one budget, and a store under test over them.
struct FakeStores {
    std::shared_ptr<WriteBudget> budget = std::make_shared<WriteBudget>();
    std::shared_ptr<FakeLocalStorage> local = std::make_shared<FakeLocalStorage>(budget);
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>(budget);
    std::shared_ptr<FakeIndexedDatabase> indexed = std::make_shared<FakeIndexedDatabase>(budget);
    bool withIndexed = true;

    std::unique_ptr<clavora::engine::RedundantStore> open() const
    {
        return std::make_unique<clavora::engine::RedundantStore>(local, host->invoker(),
                                                                 withIndexed ? indexed : nullptr);
    }
};

// The undo record of a group write, as the real stores leave it in the data folder.
inline QString pendingWritePath()
{
    return clavora::engine::webDataDirectory() + QLatin1Char('/') +
           clavora::engine::RedundantStore::pendingWriteFileName;
}

} // namespace fakes
