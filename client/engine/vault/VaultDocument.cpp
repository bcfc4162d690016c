/*
 * Turns the screens' QVariant values into the JSON the vault keeps and back, and joins the whole
 * document into the text that gets sealed. On the way in, a record's known members are put in
 * order and valueFromVariant recurses through whatever is nested; on the way out, listToVariant
 * and valueToVariant recurse the same way. normaliseDocument splits parsed JSON into the two
 * lists, and documentJson joins them again, for which both pointers must be set.
 */
#include "VaultDocument.h"

#include "text/SharedJson.h"

#include <QStringList>
#include <cmath>
#include <openssl/crypto.h>

namespace clavora::engine {

namespace {

// An order, not a filter: a member missing from this list is still stored, after the listed ones.
// A map holding color, id and notes comes out as id, notes, color.
const QStringList kEntryMembers = {QStringLiteral("id"),       QStringLiteral("site"),
                                   QStringLiteral("username"), QStringLiteral("password"),
                                   QStringLiteral("notes"),    QStringLiteral("createdAt"),
                                   QStringLiteral("updatedAt")};
const QStringList kFileMembers = {QStringLiteral("id"),      QStringLiteral("name"),
                                  QStringLiteral("type"),    QStringLiteral("size"),
                                  QStringLiteral("dataUrl"), QStringLiteral("createdAt")};

// Declared ahead because it and objectFromVariant call each other for nested values.
Json valueFromVariant(const QVariant& value);

Json objectFromVariant(const QVariantMap& map, const QStringList& knownOrder)
{
    Json object = Json::object();
    for (const QString& member : knownOrder) {
        const auto it = map.constFind(member);
        if (it != map.constEnd())
            object[member.toStdString()] = valueFromVariant(*it);
    }
    // QVariantMap iterates in key order, so the unlisted members follow sorted by name.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!knownOrder.contains(it.key()))
            object[it.key().toStdString()] = valueFromVariant(it.value());
    }
    return object;
}

Json valueFromVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return nullptr;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        // Script numbers arrive as doubles; whole ones are stored as integers, as a script would.
        const double d = value.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d)) && std::abs(d) < 9.007199254740992e15)
            return static_cast<qint64>(d);
        // Fractions such as 2.5 end here, and so do whole numbers from 2^53 up in magnitude, where
        // a double can no longer tell every integer from its neighbour.
        return d;
    }
    case QMetaType::QVariantMap:
        return objectFromVariant(value.toMap(), {});
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        Json list = Json::array();
        for (const QVariant& element : value.toList())
            list.push_back(valueFromVariant(element));
        return list;
    }
    // A QString has no case of its own and lands here. The canConvert<QString> tests keep values
    // with a text form out of the map and list branches; what matches neither branch is stored as
    // its text.
    default:
        if (value.canConvert<QVariantMap>() && !value.canConvert<QString>())
            return objectFromVariant(value.toMap(), {});
        if (value.canConvert<QVariantList>() && !value.canConvert<QString>())
            return valueFromVariant(QVariant(value.toList()));
        return jsonFromText(value.toString());
    }
}

QVariant valueToVariant(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return QVariant::fromValue(nullptr);
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
        return static_cast<qint64>(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        // An unsigned 1024 reaches the screens as the double 1024.0; on its way back
        // valueFromVariant finds it whole and stores the integer 1024 again.
        return static_cast<double>(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return value.get<double>();
    case Json::value_t::string:
        return jsonString(value);
    case Json::value_t::array:
        return listToVariant(value);
    case Json::value_t::object: {
        QVariantMap map;
        for (const auto& [name, member] : value.items())
            map.insert(QString::fromStdString(name), valueToVariant(member));
        return map;
    }
    case Json::value_t::binary:
        break;
    }
    return {};
}

} // namespace

VaultDocument normaliseDocument(Json decoded)
{
    VaultDocument document;
    if (decoded.is_array()) {
        document.passwords = shareWiped(std::move(decoded));
        return document;
    }
    if (!decoded.is_object())
        return document;
    // Moves the list out of decoded instead of copying it, so each name can be taken only once. A
    // missing member, or one that is not an array, gives an empty list.
    auto takeList = [&decoded](const char* name) -> std::shared_ptr<const Json> {
        const auto it = decoded.find(name);
        if (it == decoded.end() || !it->is_array())
            return std::make_shared<const Json>(Json::array());
        return shareWiped(std::move(*it));
    };
    document.passwords = takeList("passwords");
    document.files = takeList("files");
    return document;
}

std::string documentJson(const VaultDocument& document)
{
    std::string passwords = toCompactJson(*document.passwords);
    std::string files = toCompactJson(*document.files);
    std::string text;
    // The fixed parts take 35 characters (13, 9 and 11, the version digit and the closing brace),
    // so with 40 spare the appends never reallocate and leave no stale buffer of clear passwords
    // behind. The returned text is in clear too, and wiping it falls to the caller.
    text.reserve(passwords.size() + files.size() + 40);
    text.append("{\"passwords\":").append(passwords);
    text.append(",\"files\":").append(files);
    text.append(",\"version\":").append(std::to_string(kDocumentVersion)).append("}");
    // The pieces hold every password in clear: wipe them rather than leave them to the heap.
    OPENSSL_cleanse(passwords.data(), passwords.size());
    OPENSSL_cleanse(files.data(), files.size());
    return text;
}

Json entryFromVariant(const QVariantMap& entry)
{
    return objectFromVariant(entry, kEntryMembers);
}

Json fileFromVariant(const QVariantMap& file)
{
    return objectFromVariant(file, kFileMembers);
}

Json listFromVariant(const QVariantList& list, Json (*convert)(const QVariantMap&))
{
    Json result = Json::array();
    for (const QVariant& element : list) {
        // Only maps go through convert. Other elements are kept as plain values, so the result has
        // as many elements as the list, in the same order.
        if (element.canConvert<QVariantMap>() && element.typeId() != QMetaType::QString)
            result.push_back(convert(element.toMap()));
        else
            result.push_back(valueFromVariant(element));
    }
    return result;
}

QVariantList listToVariant(const Json& list)
{
    QVariantList result;
    if (!list.is_array())
        return result;
    result.reserve(static_cast<qsizetype>(list.size()));
    for (const Json& element : list)
        result.append(valueToVariant(element));
    return result;
}

} // namespace clavora::engine
