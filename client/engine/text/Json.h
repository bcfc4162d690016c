#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace clavora::engine {

// Order-preserving JSON: members keep the order in which they were read or added, so members the
// engine does not know survive a save in place. Strings hold UTF-8.
using Json = nlohmann::ordered_json;

// Parses the whole text as one JSON value, as the web's JSON.parse does: JSON white space may
// surround it, nothing else (no byte-order mark, no comments, no trailing text). A repeated member
// name keeps its first place and its last value. Malformed UTF-8 in a string becomes U+FFFD (one
// per maximal subpart), and so does an escaped unpaired surrogate ("\ud800"), which UTF-8 cannot
// hold. A number beyond the range of a double becomes an infinity (written back as null, as
// JavaScript does). Integers that fit 64 bits stay integers. nullopt on any error, and for nesting
// deeper than 512 levels.
std::optional<Json> parseJson(std::string_view utf8);

// Exactly what JSON.stringify(value) writes: no spaces; only '"', '\' and control characters are
// escaped (\b \f \n \r \t, others as \u00xx); other text as is; numbers as JavaScript prints
// them (1700000000000, 0.5, 1e+21; non-finite as null).
std::string toCompactJson(const Json& value);
// Exactly what JSON.stringify(value, null, 2) writes: two-space indents, "key": value, LF line
// ends, "[]" and "{}" for empty containers, no final newline.
std::string toIndentedJson(const Json& value);

// The text of a JSON string value; empty for any other kind of value.
QString jsonString(const Json& value);
// A JSON string value holding `text` (unpaired surrogates as U+FFFD).
Json jsonFromText(QStringView text);

} // namespace clavora::engine
