#pragma once

#include "text/Json.h"

#include <QVariant>
#include <memory>
#include <string>

namespace clavora::engine {

// The decrypted vault. The two lists are kept as JSON exactly as the screens handed them over,
// so members this build does not know survive every save. Each list is shared immutably: a
// save that replaces one list carries the other over without copying it.
struct VaultDocument {
    std::shared_ptr<const Json> passwords = std::make_shared<const Json>(Json::array());
    std::shared_ptr<const Json> files = std::make_shared<const Json>(Json::array());
    // version is always 2 and therefore not stored here.
};

inline constexpr int kDocumentVersion = 2;

// Any decoded value to a document: a bare list is the earlier layout (entries only); an object
// gives its "passwords" and "files" lists when they are lists; anything else is empty.
VaultDocument normaliseDocument(Json decoded);

// The compact JSON text that is sealed: members in the order passwords, files, version.
std::string documentJson(const VaultDocument& document);

// Conversions for the screens. Records coming from QML lose their member order in a QVariantMap,
// so the known members are put back in their stored order, followed by any others.
Json entryFromVariant(const QVariantMap& entry);
Json fileFromVariant(const QVariantMap& file);
Json listFromVariant(const QVariantList& list, Json (*convert)(const QVariantMap&));
QVariantList listToVariant(const Json& list);

} // namespace clavora::engine
