/*
 * Wraps the optional indexed database so that saving, reading and removing an item all go through
 * openItemDatabase, which turns a missing database into an error.
 */
#include "EngineLogging.h"
#include "storage/RedundantStore.h"

namespace clavora::engine {

namespace {

const QString kNoIndexedDatabase = QStringLiteral("IndexedDB indisponible");

} // namespace

// The pointer is borrowed: m_indexed keeps ownership.
Result<IndexedDatabase*> RedundantStore::openItemDatabase()
{
    if (!m_indexed)
        return failure(kNoIndexedDatabase);
    return m_indexed.get();
}

Result<void> RedundantStore::saveIndexedItem(const QString& key, const QString& value)
{
    auto database = openItemDatabase();
    if (!database)
        return database.error();
    return database.value()->put(key, value);
}

// An absent key is a success holding no value. A missing database is an error, which
// restoreByDigest tells apart from a failed read by testing m_indexed.
Result<std::optional<QString>> RedundantStore::readIndexedItem(const QString& key)
{
    auto database = openItemDatabase();
    if (!database)
        return database.error();
    return database.value()->get(key);
}

bool RedundantStore::removeIndexedItem(const QString& key)
{
    auto database = openItemDatabase();
    if (!database)
        return true; // no indexed database: nothing can be stale there
    if (auto removed = database.value()->remove(key); !removed) {
        qCWarning(lcStorage).noquote()
            << "Suppression IndexedDB impossible." << removed.error().message;
        return false;
    }
    return true;
}

} // namespace clavora::engine
