// parseJson: reads JSON text as JavaScript's JSON.parse reads it, into order-preserving values.
// A reader of its own rather than the JSON library's: the vault document holds megabytes of
// Base64 in a few strings, which this copies in whole runs, and JSON.parse's rules for repeated
// names, malformed UTF-8, lone surrogates and huge numbers are met directly.
#include "text/Json.h"
#include "text/detail/JsonEscape.h"
#include "text/detail/Utf8Scalar.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace clavora::engine {

namespace {

constexpr int kMaxDepth = 512;

using Member = std::pair<std::string, Json>;

// Eight bytes at `p` hold nothing but string text: no '"', '\', control character or non-ASCII.
bool eightPlain(const char* p)
{
    const uint64_t word = detail::loadEight(p);
    return (word & detail::kHighBits) == 0 && !detail::anyEscaped(word);
}

bool isPlain(uint8_t c)
{
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        const char bytes[] = {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
        out.append(bytes, 2);
    } else if (c < 0x10000) {
        const char bytes[] = {char(0xE0 | c >> 12), char(0x80 | ((c >> 6) & 0x3F)),
                              char(0x80 | (c & 0x3F))};
        out.append(bytes, 3);
    } else {
        const char bytes[] = {char(0xF0 | c >> 18), char(0x80 | ((c >> 12) & 0x3F)),
                              char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        out.append(bytes, 4);
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Whether a number that does not fit a double is too large (rather than too small): its decimal
// order, from the digits before the point or the zeros after it, plus the exponent.
bool aboveDoubleRange(std::string_view token)
{
    if (token.front() == '-')
        token.remove_prefix(1);
    const size_t e = token.find_first_of("eE");
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = token.substr(e + 1);
        const bool negative = digits.front() == '-';
        if (digits.front() == '-' || digits.front() == '+')
            digits.remove_prefix(1);
        // Any exponent past 2^40 is far out either way, and the sums below then cannot
        // overflow: the digits they add are fewer than that.
        constexpr long long farOut = 1LL << 40;
        if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec !=
                std::errc() ||
            exponent > farOut)
            exponent = farOut;
        if (negative)
            exponent = -exponent;
    }
    const std::string_view mantissa = token.substr(0, e);
    const std::string_view integer = mantissa.substr(0, mantissa.find('.'));
    if (integer != "0") // JSON allows no other leading zero
        return (long long)(integer.size()) - 1 + exponent > 0;
    const size_t firstDigit = mantissa.find_first_not_of("0.");
    return exponent - (long long)(firstDigit - 1) > 0;
}

// A repeated name keeps the place of its first appearance and the value of its last, as in
// JSON.parse. Large objects use a hash map so that a hostile file cannot make this quadratic.
void buildObject(Json::object_t& object, std::vector<Member>& members)
{
    object.reserve(members.size());
    if (members.size() <= 16) {
        for (auto& member : members) { // no structured binding: clang 14 cannot capture one
            const auto found = std::find_if(object.begin(), object.end(), [&](const auto& placed) {
                return placed.first == member.first;
            });
            if (found != object.end())
                found->second = std::move(member.second);
            else
                object.emplace_back(std::move(member.first), std::move(member.second));
        }
        return;
    }
    std::unordered_map<std::string_view, size_t> last;
    last.reserve(members.size());
    for (size_t i = 0; i < members.size(); ++i)
        last[members[i].first] = i;
    for (size_t i = 0; i < members.size(); ++i) {
        const auto found = last.find(members[i].first);
        if (found == last.end())
            continue; // a later repeat of a name already placed
        const size_t from = found->second;
        last.erase(found);
        object.emplace_back(std::move(members[i].first), std::move(members[from].second));
    }
}

class Reader {
public:
    explicit Reader(std::string_view text)
        : m_p(text.data()), m_end(text.data() + text.size()), m_members(kMaxDepth + 1)
    {}

    bool document(Json& root)
    {
        skipSpace();
        if (!value(root, 0))
            return false;
        skipSpace();
        return m_p == m_end;
    }

private:
    void skipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    bool take(char c)
    {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    bool word(std::string_view text)
    {
        if (size_t(m_end - m_p) < text.size() || std::memcmp(m_p, text.data(), text.size()) != 0)
            return false;
        m_p += text.size();
        return true;
    }

    bool value(Json& out, int depth)
    {
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '{':
            return object(out, depth + 1);
        case '[':
            return array(out, depth + 1);
        case '"': {
            std::string text;
            if (!string(text))
                return false;
            out = Json(std::move(text));
            return true;
        }
        case 't':
            out = true;
            return word("true");
        case 'f':
            out = false;
            return word("false");
        case 'n':
            out = nullptr;
            return word("null");
        default:
            return number(out);
        }
    }

    bool array(Json& out, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        ++m_p;
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        skipSpace();
        if (take(']'))
            return true;
        while (true) {
            skipSpace();
            items.emplace_back();
            if (!value(items.back(), depth))
                return false;
            skipSpace();
            if (take(']'))
                return true;
            if (!take(','))
                return false;
        }
    }

    bool object(Json& out, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        ++m_p;
        // Members are gathered first, in a list kept per depth so that its memory is reused.
        std::vector<Member>& members = m_members[size_t(depth)];
        members.clear();
        skipSpace();
        if (!take('}')) {
            while (true) {
                skipSpace();
                if (m_p == m_end || *m_p != '"')
                    return false;
                Member& member = members.emplace_back();
                if (!string(member.first))
                    return false;
                skipSpace();
                if (!take(':'))
                    return false;
                skipSpace();
                if (!value(member.second, depth))
                    return false;
                skipSpace();
                if (take('}'))
                    break;
                if (!take(','))
                    return false;
            }
        }
        out = Json::object();
        buildObject(out.get_ref<Json::object_t&>(), members);
        members.clear();
        return true;
    }

    bool string(std::string& out)
    {
        ++m_p; // the opening quote
        while (true) {
            const char* run = m_p;
            while (m_end - m_p >= 8 && eightPlain(m_p))
                m_p += 8;
            while (m_p < m_end && isPlain(uint8_t(*m_p)))
                ++m_p;
            out.append(run, size_t(m_p - run));
            if (m_p == m_end)
                return false;
            const auto c = uint8_t(*m_p);
            if (c == '"') {
                ++m_p;
                return true;
            }
            if (c == '\\') {
                if (!escape(out))
                    return false;
            } else if (c < 0x20) {
                return false; // control characters must be escaped
            } else {
                // Non-ASCII: a valid sequence is copied, each malformed part becomes U+FFFD.
                const auto* start = reinterpret_cast<const uint8_t*>(m_p);
                const auto* p = start;
                if (detail::readUtf8Scalar(p, reinterpret_cast<const uint8_t*>(m_end)) ==
                    detail::kMalformedUtf8)
                    out.append("\xEF\xBF\xBD");
                else
                    out.append(m_p, size_t(p - start));
                m_p = reinterpret_cast<const char*>(p);
            }
        }
    }

    bool escape(std::string& out)
    {
        ++m_p; // the backslash
        if (m_p == m_end)
            return false;
        switch (*m_p++) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            return unicodeEscape(out);
        default:
            return false;
        }
    }

    // The code unit of four hex digits at `p`, or -1.
    int hexUnit(const char* p) const
    {
        if (m_end - p < 4)
            return -1;
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(p[i]);
            if (digit < 0)
                return -1;
            unit = unit << 4 | digit;
        }
        return unit;
    }

    bool unicodeEscape(std::string& out)
    {
        const int unit = hexUnit(m_p);
        if (unit < 0)
            return false;
        m_p += 4;
        char32_t scalar = char32_t(unit);
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A pair is two escapes; an unpaired surrogate cannot be held in UTF-8 and becomes
            // U+FFFD, which is also what it becomes when JavaScript writes it as UTF-8.
            const int low = unit <= 0xDBFF && m_end - m_p >= 6 && m_p[0] == '\\' && m_p[1] == 'u'
                                ? hexUnit(m_p + 2)
                                : -1;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                m_p += 6;
                scalar = 0x10000 + (char32_t(unit - 0xD800) << 10) + char32_t(low - 0xDC00);
            } else {
                scalar = 0xFFFD;
            }
        }
        appendUtf8(out, scalar);
        return true;
    }

    bool digits()
    {
        const char* start = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        return m_p > start;
    }

    bool number(Json& out)
    {
        const char* start = m_p;
        take('-');
        if (take('0')) {
            // no more digits may follow a leading zero
        } else if (m_p == m_end || *m_p < '1' || *m_p > '9' || !digits()) {
            return false;
        }
        bool integral = true;
        if (take('.')) {
            integral = false;
            if (!digits())
                return false;
        }
        if (take('e') || take('E')) {
            integral = false;
            if (!take('+'))
                take('-');
            if (!digits())
                return false;
        }
        // Integers that fit stay integers (unsigned when not negative, as the JSON library
        // does); everything else is a double, as in JavaScript.
        if (integral) {
            if (*start == '-') {
                int64_t value;
                if (std::from_chars(start, m_p, value).ec == std::errc()) {
                    out = value;
                    return true;
                }
            } else {
                uint64_t value;
                if (std::from_chars(start, m_p, value).ec == std::errc()) {
                    out = value;
                    return true;
                }
            }
        }
        double value = 0;
        if (std::from_chars(start, m_p, value).ec == std::errc::result_out_of_range) {
            const bool negative = *start == '-';
            value = aboveDoubleRange(std::string_view(start, size_t(m_p - start)))
                        ? std::numeric_limits<double>::infinity()
                        : 0.0;
            if (negative)
                value = -value;
        }
        out = value;
        return true;
    }

    const char* m_p;
    const char* const m_end;
    std::vector<std::vector<Member>> m_members;
};

} // namespace

std::optional<Json> parseJson(std::string_view utf8)
{
    Json root;
    if (!Reader(utf8).document(root))
        return std::nullopt;
    return root;
}

} // namespace clavora::engine
