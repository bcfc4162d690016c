#include "EntryRecord.h"

#include "EntrySearchIndex.h"
#include "text/TextServices.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <set>
#include <string_view>
#include <vector>

namespace clavora::ui {

using engine::Json;

namespace {

// Whether a stored value counts as present: not null, false, zero, NaN or the empty text.
bool isSet(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return false;
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::string:
        return !value.get_ref<const std::string&>().empty();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
        const double number = value.get<double>();
        return number != 0.0 && !std::isnan(number);
    }
    default:
        return true;
    }
}

} // namespace

Json buildEntryRecord(const Json* edited, const EntryForm& form, qint64 nowMs, const QString& newId)
{
    const bool editing = edited && edited->is_object();
    Json record = Json::object();
    if (editing && edited->contains("id"))
        record["id"] = (*edited)["id"];
    else
        record["id"] = engine::jsonFromText(newId);
    record["site"] = engine::jsonFromText(engine::trimWhitespace(form.site));
    record["username"] = engine::jsonFromText(engine::trimWhitespace(form.username));
    record["password"] = engine::jsonFromText(form.password);
    record["notes"] = engine::jsonFromText(form.notes);

    // A creation time that is missing, zero or otherwise empty is replaced by now; any other
    // value is kept as it was stored.
    Json createdAt = nowMs;
    if (editing) {
        const auto it = edited->find("createdAt");
        if (it != edited->end() && isSet(*it))
            createdAt = *it;
    }
    record["createdAt"] = std::move(createdAt);
    record["updatedAt"] = nowMs;
    return record;
}

std::size_t countUniquePasswords(const Json& entries)
{
    if (!entries.is_array())
        return 0;
    // Texts are compared by their bytes, in an open-addressed table of views into the entries
    // (no copy, no allocation per entry); any other value (absent, a number) by its kind and
    // compact text, so that the text "1" and the number 1 stay two values.
    std::size_t capacity = 16;
    while (capacity < 2 * entries.size())
        capacity *= 2;
    // Zeroed by the system page by page as it is touched.
    const std::unique_ptr<const std::string*, decltype(&std::free)> table(
        static_cast<const std::string**>(std::calloc(capacity, sizeof(const std::string*))),
        &std::free);
    if (!table)
        throw std::bad_alloc();
    std::size_t texts = 0;
    std::set<std::string> others;
    for (const Json& entry : entries) {
        const Json* password = EntryMembers(entry).password;
        if (!password || !password->is_string()) {
            others.insert(password ? engine::toCompactJson(*password) : std::string("undefined"));
            continue;
        }
        const std::string& text = password->get_ref<const std::string&>();
        std::size_t slot = std::hash<std::string_view>{}(text) & (capacity - 1);
        while (table.get()[slot] && *table.get()[slot] != text)
            slot = (slot + 1) & (capacity - 1);
        if (!table.get()[slot]) {
            table.get()[slot] = &text;
            ++texts;
        }
    }
    return texts + others.size();
}

int uniquePercentage(std::size_t total, std::size_t unique)
{
    if (total == 0)
        return 100;
    const double percentage = double(unique) / double(total) * 100.0;
    const double whole = std::floor(percentage);
    return int(percentage - whole >= 0.5 ? whole + 1 : whole);
}

} // namespace clavora::ui
