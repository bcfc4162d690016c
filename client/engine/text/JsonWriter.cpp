// The two JSON text forms of Json.h, written as JavaScript's JSON.stringify writes them: the
// stored document and backup file must stay byte-identical to what a web client writes.
#include "text/Json.h"
#include "text/detail/JsonEscape.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <openssl/crypto.h>
#include <string_view>
#include <type_traits>

namespace clavora::engine {

namespace {

// The text being written. The document text holds every password in clear, so it never grows by
// reallocation, which would leave the old buffer's copy to the heap: it moves to a buffer twice
// as large and wipes the one it leaves.
class Output {
public:
    // Keeps a reference, so the string must outlive this object and should grow through it alone.
    explicit Output(std::string& text) : m_text(text) {}

    void append(const char* bytes, size_t size)
    {
        reserveFor(size);
        m_text.append(bytes, size);
    }
    void append(std::string_view text) { append(text.data(), text.size()); }
    void append(size_t count, char c)
    {
        reserveFor(count);
        m_text.append(count, c);
    }
    Output& operator+=(char c)
    {
        reserveFor(1);
        m_text += c;
        return *this;
    }
    Output& operator+=(std::string_view text)
    {
        append(text);
        return *this;
    }

private:
    // Must run before each append, with the full number of bytes to come, so that the string
    // itself has no cause to reallocate. With 90 bytes used of 100, 20 more move the text to a
    // buffer of at least 200, and 500 more to one of at least 590.
    void reserveFor(size_t more)
    {
        if (m_text.size() + more <= m_text.capacity())
            return;
        std::string larger;
        larger.reserve(std::max(m_text.capacity() * 2, m_text.size() + more));
        larger.append(m_text);
        // The wipe has to come before the assignment, which may free the old buffer.
        // OPENSSL_cleanse is used because a plain memset of memory about to be freed may be
        // optimised away.
        OPENSSL_cleanse(m_text.data(), m_text.size());
        m_text = std::move(larger);
    }

    std::string& m_text;
};

void appendString(Output& out, const std::string& text)
{
    out += '"';
    detail::appendEscaped(text,
                          [&out](const char* bytes, size_t size) { out.append(bytes, size); });
    out += '"';
}

// JavaScript's Number::toString: the shortest digits that read back as the same double, placed
// as plain digits from 1e-7 up to 1e21 and in exponent form outside.
void appendDouble(Output& out, double value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Zero leaves early because to_chars writes -0 as "-0e+00", and its minus would land among the
    // digits collected below.
    if (value == 0) {
        out += '0'; // -0 too
        return;
    }
    if (value < 0) {
        out += '-';
        value = -value;
    }
    // The shortest form of a double has at most 17 significant digits, so with point and exponent
    // it fits 32 characters, and its digits alone fit the 20 below.
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    const std::string_view scientific(text, size_t(result.ptr - text)); // d[.ddd]e±XX
    const size_t e = scientific.find('e');
    char digits[20];
    int k = 0;
    for (char c : scientific.substr(0, e)) {
        if (c != '.')
            digits[k++] = c;
    }
    std::string_view exponentText = scientific.substr(e + 1);
    const bool negativeExponent = exponentText.front() == '-';
    // from_chars accepts no leading plus, so the sign is read separately. For 1234.5 the text is
    // "1.2345e+03", which gives the digits 12345, k = 5 and n = 4.
    exponentText.remove_prefix(1); // to_chars always writes the sign
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    const int n = (negativeExponent ? -exponent : exponent) + 1; // value = 0.digits × 10^n
    // A whole number, padded with zeros up to the point: 1500 has the digits 15 and n = 4, so two
    // zeros follow. 1e21 has n = 22 and falls through to the exponent form.
    if (k <= n && n <= 21) {
        out.append(digits, size_t(k));
        out.append(size_t(n - k), '0');
    } else if (0 < n && n <= 21) {
        // The point falls inside the digits: with n = 4, 12345 becomes 1234.5.
        out.append(digits, size_t(n));
        out += '.';
        out.append(digits + n, size_t(k - n));
    } else if (-6 < n && n <= 0) {
        // A small fraction: 0.00015 has the digits 15 and n = -3, so three zeros go between the
        // point and the digits. 1e-6 (n = -5) still comes here, while 1e-7 (n = -6) does not.
        out += "0.";
        out.append(size_t(-n), '0');
        out.append(digits, size_t(k));
    } else {
        // One digit stands before the point, and the point is left out when there is no other:
        // 1.5e-7, but 1e+21. The exponent is n - 1 because n counts from a point placed before the
        // first digit.
        out += digits[0];
        if (k > 1) {
            out += '.';
            out.append(digits + 1, size_t(k - 1));
        }
        out += n - 1 < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(n - 1));
    }
}

// JavaScript holds every number as a double: an integer beyond 2^53 prints as its double does.
constexpr uint64_t kExactInDouble = uint64_t(1) << 53;

// Prints the integer directly while a double holds it exactly, and otherwise as the nearest
// double.
template <typename Integer> void appendInteger(Output& out, Integer value)
{
    uint64_t magnitude = uint64_t(value);
    if constexpr (std::is_signed_v<Integer>) {
        // Negating in unsigned arithmetic is defined for the lowest int64_t too, whose magnitude
        // of 2^63 has no signed counterpart.
        if (value < 0)
            magnitude = uint64_t(0) - uint64_t(value);
    }
    // 2^53 + 1, or 9007199254740993, is printed as 9007199254740992, and the largest uint64_t as
    // 18446744073709552000.
    if (magnitude > kExactInDouble) {
        appendDouble(out, double(value));
        return;
    }
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, size_t(result.ptr - text));
}

// Walks a value depth first, with write() calling itself through writeArray and writeObject, so
// the stack grows with the nesting. The level counts the containers around the value being
// written, and an indent of 0 selects the compact form.
class Writer {
public:
    Writer(Output& out, int indent) : m_out(out), m_indent(indent) {}

    void write(const Json& value, int level)
    {
        switch (value.type()) {
        case Json::value_t::null:
            m_out += "null";
            break;
        case Json::value_t::boolean:
            m_out += value.get<bool>() ? "true" : "false";
            break;
        case Json::value_t::number_integer:
            appendInteger(m_out, value.get<Json::number_integer_t>());
            break;
        case Json::value_t::number_unsigned:
            appendInteger(m_out, value.get<Json::number_unsigned_t>());
            break;
        case Json::value_t::number_float:
            appendDouble(m_out, value.get<Json::number_float_t>());
            break;
        case Json::value_t::string:
            appendString(m_out, value.get_ref<const Json::string_t&>());
            break;
        case Json::value_t::array:
            writeArray(value.get_ref<const Json::array_t&>(), level);
            break;
        case Json::value_t::object:
            writeObject(value.get_ref<const Json::object_t&>(), level);
            break;
        case Json::value_t::binary:
        case Json::value_t::discarded:
            m_out += "null";
            break; // never made by parseJson
        }
    }

private:
    void writeArray(const Json::array_t& items, int level)
    {
        // Returning here keeps "[]" on one line; the path below would put a line break between the
        // brackets.
        if (items.empty()) {
            m_out += "[]";
            return;
        }
        m_out += '[';
        bool first = true;
        for (const Json& item : items) {
            if (!first)
                m_out += ',';
            first = false;
            newLine(level + 1);
            write(item, level + 1);
        }
        // The closing bracket goes back to the level of the line that opened the array, one step
        // left of its items.
        newLine(level);
        m_out += ']';
    }

    void writeObject(const Json::object_t& members, int level)
    {
        if (members.empty()) {
            m_out += "{}";
            return;
        }
        m_out += '{';
        bool first = true;
        // Members are written in their stored order, never sorted, so a parsed document keeps its
        // order when saved.
        for (const auto& [name, member] : members) {
            if (!first)
                m_out += ',';
            first = false;
            newLine(level + 1);
            // Names need the same escaping as string values, as they may hold quotes or control
            // characters.
            appendString(m_out, name);
            m_out += m_indent > 0 ? ": " : ":";
            write(member, level + 1);
        }
        newLine(level);
        m_out += '}';
    }

    // Writes nothing in compact form, which lets both forms share the code above. With an indent
    // of 2, level 3 starts its line with six spaces.
    void newLine(int level)
    {
        if (m_indent > 0) {
            m_out += '\n';
            m_out.append(size_t(level * m_indent), ' ');
        }
    }

    Output& m_out;
    const int m_indent;
};

// The finished text is handed over without a copy, so the caller holds the one remaining buffer;
// the smaller ones were wiped on the way.
std::string write(const Json& value, int indent)
{
    std::string text;
    Output out(text);
    Writer(out, indent).write(value, 0);
    return text;
}

} // namespace

std::string toCompactJson(const Json& value)
{
    return write(value, 0);
}

std::string toIndentedJson(const Json& value)
{
    return write(value, 2);
}

} // namespace clavora::engine
