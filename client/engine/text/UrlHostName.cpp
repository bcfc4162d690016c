/*
 * Pulls the host name out of an absolute URL and brings it to one canonical spelling. urlHostName
 * cleans the input, reads the scheme and cuts out the authority; hostOfAuthority then splits off
 * and checks the port, and parseHost picks the form of the host: bracketed IPv6, opaque text, or a
 * domain that may turn out to be an IPv4 address. File URLs go straight to parseHost. The one
 * piece of state kept between calls is the ICU handle in uts46. Throughout, nullopt refuses the
 * URL, while an empty text means that it parsed but has no host.
 */
#include "text/UrlHostName.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <array>
#include <cstdint>
#include <memory>
#include <unicode/uidna.h>

namespace clavora::ui {

namespace {

Q_LOGGING_CATEGORY(lcUrlHost, "clavora.ui.panels.url")

constexpr int kEnd = -1;

bool isAsciiAlpha(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Yields -1 for anything but a hexadecimal digit. IPv4 parts of every radix use it too and compare
// the result with their radix.
int hexValue(char16_t c)
{
    if (isAsciiDigit(c))
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool isForbiddenHostCodePoint(char16_t c)
{
    switch (c) {
    case 0x00:
    case 0x09:
    case 0x0A:
    case 0x0D:
    case u' ':
    case u'#':
    case u'/':
    case u':':
    case u'<':
    case u'>':
    case u'?':
    case u'@':
    case u'[':
    case u'\\':
    case u']':
    case u'^':
    case u'|':
        return true;
    default:
        return false;
    }
}

// Stricter than the set for opaque hosts: "%" is refused here because percent-decoding has already
// run, so one that is left was not a usable escape or was itself escaped.
bool isForbiddenDomainCodePoint(char16_t c)
{
    return isForbiddenHostCodePoint(c) || c <= 0x1F || c == u'%' || c == 0x7F;
}

// Compares exactly, so the scheme must be lower-cased first. A special scheme makes "\" count as
// "/", requires a host and has it read as a domain instead of opaque text.
bool isSpecialScheme(const QString& scheme)
{
    return scheme == u"http" || scheme == u"https" || scheme == u"ws" || scheme == u"wss" ||
           scheme == u"ftp" || scheme == u"file";
}

// The end of an authority or host: the first "/", "?", "#" (and "\" for special schemes).
qsizetype authorityEnd(QStringView text, bool special)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'/' || c == u'?' || c == u'#' || (special && c == u'\\'))
            return i;
    }
    return text.size();
}

// One part of an IPv4 address: decimal, octal after a "0", hexadecimal after "0x". Values are
// capped far above 2^32 so that an overlong part still fails the range test without overflow.
std::optional<std::uint64_t> parseIpv4Number(QStringView part)
{
    if (part.isEmpty())
        return std::nullopt;
    // A lone "0" stays decimal. "010" is octal 8, "08" fails on the digit 8, and "0x" with nothing
    // after it reads as 0 because the loop below does not run.
    int radix = 10;
    if (part.size() >= 2 && part[0] == u'0' && (part[1] == u'x' || part[1] == u'X')) {
        radix = 16;
        part = part.sliced(2);
    } else if (part.size() >= 2 && part[0] == u'0') {
        radix = 8;
        part = part.sliced(1);
    }
    std::uint64_t value = 0;
    for (QChar ch : part) {
        const int digit = hexValue(ch.unicode());
        if (digit < 0 || digit >= radix)
            return std::nullopt;
        value = value * std::uint64_t(radix) + std::uint64_t(digit);
        if (value > (std::uint64_t(1) << 40))
            value = std::uint64_t(1) << 40;
    }
    return value;
}

// Decides whether a domain has to be an IPv4 address, by its last part alone; one trailing dot is
// ignored. "foo.1" gives true and then fails in parseIpv4, so it is refused instead of passing as
// a name.
bool endsInNumber(QStringView domain)
{
    QList<QStringView> parts = domain.split(u'.');
    if (parts.last().isEmpty()) {
        if (parts.size() == 1)
            return false;
        parts.removeLast();
    }
    const QStringView last = parts.last();
    bool allDigits = !last.isEmpty();
    for (QChar ch : last)
        allDigits = allDigits && isAsciiDigit(ch.unicode());
    return allDigits || parseIpv4Number(last).has_value();
}

std::optional<QString> parseIpv4(QStringView domain)
{
    QList<QStringView> parts = domain.split(u'.');
    if (parts.last().isEmpty() && parts.size() > 1)
        parts.removeLast();
    if (parts.size() > 4)
        return std::nullopt;
    std::array<std::uint64_t, 4> numbers{};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto number = parseIpv4Number(parts[i]);
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
    }
    const qsizetype count = parts.size();
    for (qsizetype i = 0; i + 1 < count; ++i) {
        if (numbers[i] > 255)
            return std::nullopt;
    }
    // The last part has 5 - count bytes to fill: below 2^8 with four parts, below 2^24 with two,
    // below 2^32 when it stands alone. This also keeps it from overlapping the parts added below.
    if (numbers[count - 1] >= (std::uint64_t(1) << (8 * (5 - count))))
        return std::nullopt;
    std::uint64_t address = numbers[count - 1];
    for (qsizetype i = 0; i + 1 < count; ++i)
        address += numbers[i] << (8 * (3 - i));
    return QStringLiteral("%1.%2.%3.%4")
        .arg((address >> 24) & 0xFF)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

// Takes the text between the brackets. Pieces are stored from the left as they are read;
// `compress` remembers the index just after the "::", and the pieces from there on are moved to
// the right end once the whole text is read.
std::optional<std::array<std::uint16_t, 8>> parseIpv6(QStringView input)
{
    std::array<std::uint16_t, 8> address{};
    int pieceIndex = 0;
    int compress = -1;
    qsizetype p = 0;
    // Reading past the end gives kEnd, which no UTF-16 unit equals, so the look-ahead below needs
    // no bounds checks.
    const auto at = [&input](qsizetype i) -> int {
        return i < input.size() ? int(input[i].unicode()) : kEnd;
    };

    // A leading colon is valid only as part of "::". The index moves on by one because "::" stands
    // for at least one zero piece.
    if (at(p) == u':') {
        if (at(p + 1) != u':')
            return std::nullopt;
        p += 2;
        compress = ++pieceIndex;
    }
    while (at(p) != kEnd) {
        if (pieceIndex == 8)
            return std::nullopt;
        // The separator after a piece is consumed with that piece, so a colon met here is the
        // second one of "::". Only one "::" is allowed, as two would leave their lengths
        // ambiguous.
        if (at(p) == u':') {
            if (compress != -1)
                return std::nullopt;
            ++p;
            compress = ++pieceIndex;
            continue;
        }
        int value = 0;
        int length = 0;
        // Stops after four digits; a fifth is then neither a colon nor the end and fails below.
        while (length < 4 && at(p) != kEnd && hexValue(char16_t(at(p))) >= 0) {
            value = value * 16 + hexValue(char16_t(at(p)));
            ++p;
            ++length;
        }
        if (at(p) == u'.') {
            // An IPv4 address in the last 32 bits.
            if (length == 0)
                return std::nullopt;
            // The digits just read were the first decimal part, taken as hexadecimal. Go back and
            // read them again as decimal.
            p -= length;
            // The address needs two free pieces, so it can start at index 6 at the latest.
            if (pieceIndex > 6)
                return std::nullopt;
            int numbersSeen = 0;
            while (at(p) != kEnd) {
                int ipv4Piece = -1;
                if (numbersSeen > 0) {
                    if (at(p) == u'.' && numbersSeen < 4)
                        ++p;
                    else
                        return std::nullopt;
                }
                if (at(p) == kEnd || !isAsciiDigit(char16_t(at(p))))
                    return std::nullopt;
                while (at(p) != kEnd && isAsciiDigit(char16_t(at(p)))) {
                    const int number = at(p) - u'0';
                    // A second digit after a leading 0 is refused: "0" is fine, "01" is not.
                    if (ipv4Piece == -1)
                        ipv4Piece = number;
                    else if (ipv4Piece == 0)
                        return std::nullopt;
                    else
                        ipv4Piece = ipv4Piece * 10 + number;
                    if (ipv4Piece > 255)
                        return std::nullopt;
                    ++p;
                }
                // Two decimal parts share a piece, the first in the high byte: "192.168" gives
                // 0xC0A8. The index therefore advances after the second and fourth part only.
                address[pieceIndex] = std::uint16_t(address[pieceIndex] * 0x100 + ipv4Piece);
                ++numbersSeen;
                if (numbersSeen == 2 || numbersSeen == 4)
                    ++pieceIndex;
            }
            if (numbersSeen != 4)
                return std::nullopt;
            break;
        }
        if (at(p) == u':') {
            ++p;
            // A single colon at the end promises a piece that never comes: "1:" fails, while "1::"
            // goes on to the compression branch.
            if (at(p) == kEnd)
                return std::nullopt;
        } else if (at(p) != kEnd) {
            return std::nullopt;
        }
        address[pieceIndex++] = std::uint16_t(value);
    }
    // Swaps the pieces after "::" to the end, last one first, which leaves the zeros in the gap.
    // For "1::2", `compress` is 2 and one swap moves the 2 from index 2 to index 7. Without "::"
    // there must be exactly eight pieces.
    if (compress != -1) {
        int swaps = pieceIndex - compress;
        pieceIndex = 7;
        while (pieceIndex != 0 && swaps > 0) {
            std::swap(address[pieceIndex], address[compress + swaps - 1]);
            --pieceIndex;
            --swaps;
        }
    } else if (pieceIndex != 8) {
        return std::nullopt;
    }
    return address;
}

QString serialiseIpv6(const std::array<std::uint16_t, 8>& address)
{
    // The first longest run of two or more zero pieces becomes "::".
    int compress = -1;
    // Starting at 1 keeps a single zero piece written as "0", and the strict comparison below
    // keeps the first of equally long runs. 1:0:0:2:0:0:0:3 is written "[1:0:0:2::3]".
    int bestLength = 1;
    for (int i = 0; i < 8;) {
        int j = i;
        while (j < 8 && address[j] == 0)
            ++j;
        if (j - i > bestLength) {
            bestLength = j - i;
            compress = i;
        }
        i = j == i ? i + 1 : j;
    }
    QString out = QStringLiteral("[");
    bool ignoreZero = false;
    for (int i = 0; i < 8; ++i) {
        if (ignoreZero && address[i] == 0)
            continue;
        ignoreZero = false;
        if (compress == i) {
            // The piece before has already written its own colon, so one more completes the "::";
            // at index 0 there is no such piece.
            out += i == 0 ? QStringLiteral("::") : QStringLiteral(":");
            ignoreZero = true;
            continue;
        }
        out += QString::number(address[i], 16);
        if (i != 7)
            out += u':';
    }
    out += u']';
    return out;
}

// Opened once, on the first call, and kept for the life of the process. A failure is kept as well:
// it is logged once and each later call yields null, so that domainToAscii refuses the domains
// that need ICU.
const UIDNA* uts46()
{
    // The options of the URL Standard's domain to ASCII: no STD3 rules, no DNS length check, no
    // hyphen check (masked below), non-transitional processing.
    static const std::unique_ptr<UIDNA, decltype(&uidna_close)> instance = [] {
        UErrorCode error = U_ZERO_ERROR;
        UIDNA* idna = uidna_openUTS46(
            UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII, &error);
        if (U_FAILURE(error)) {
            qCWarning(lcUrlHost) << "ICU UTS #46 unavailable:" << u_errorName(error);
            idna = nullptr;
        }
        return std::unique_ptr<UIDNA, decltype(&uidna_close)>(idna, &uidna_close);
    }();
    return instance.get();
}

// Plain ASCII names are just lower-cased; ICU is needed for the others. Both paths meet in the
// checks at the end, so those hold for every result.
std::optional<QString> domainToAscii(const QString& domain)
{
    bool ascii = true;
    for (QChar ch : domain)
        ascii = ascii && ch.unicode() < 0x80;
    // An ASCII label that starts with "xn--" claims to be encoded Unicode already, so it goes
    // through ICU to be validated.
    bool punycode = false;
    if (ascii) {
        for (QStringView label : QStringView(domain).split(u'.'))
            punycode = punycode || label.startsWith(u"xn--", Qt::CaseInsensitive);
    }
    QString result;
    if (ascii && !punycode) {
        result = domain.toLower();
    } else {
        const UIDNA* idna = uts46();
        if (!idna)
            return std::nullopt;
        const auto run = [&](QString& out) {
            UIDNAInfo info = UIDNA_INFO_INITIALIZER;
            UErrorCode error = U_ZERO_ERROR;
            const int32_t length = uidna_nameToASCII(
                idna, reinterpret_cast<const UChar*>(domain.utf16()), int32_t(domain.size()),
                reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), &info, &error);
            return std::make_tuple(length, error, info.errors);
        };
        // A first guess at the size: 14 units give room for 44. When it is too small, ICU reports
        // the length it needs and a second run uses exactly that.
        result = QString(domain.size() * 2 + 16, Qt::Uninitialized);
        auto [length, error, errors] = run(result);
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            result.resize(length);
            std::tie(length, error, errors) = run(result);
        }
        // These errors concern only lengths, empty labels and hyphens, and are let through; any
        // other error bit refuses the domain.
        constexpr uint32_t ignored = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                     UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                     UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
        if (U_FAILURE(error) || (errors & ~ignored) != 0)
            return std::nullopt;
        result.truncate(length);
    }
    // Mapping can leave nothing, as with a domain made up of soft hyphens only.
    if (result.isEmpty())
        return std::nullopt;
    // This has to come after decoding and mapping, since both can produce a delimiter that was not
    // in the input: "%2F" decodes to "/", and a full-width solidus maps to it.
    for (QChar ch : result) {
        if (isForbiddenDomainCodePoint(ch.unicode()))
            return std::nullopt;
    }
    return result;
}

// A "%" without two hexadecimal digits after it is kept as it is. Decoding is done once, without
// rescanning the output: "%2541" gives "%41".
QByteArray percentDecode(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size()) {
            const int high = hexValue(char16_t(uchar(bytes[i + 1])));
            const int low = hexValue(char16_t(uchar(bytes[i + 2])));
            if (high >= 0 && low >= 0) {
                out.append(char(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.append(bytes[i]);
    }
    return out;
}

// Existing "%" signs are not encoded again, so escapes in the input stay as written; "é" becomes
// "%C3%A9".
QString opaqueHost(QStringView input)
{
    // C0 controls and everything above "~" are percent-encoded as UTF-8.
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString encoded;
    for (char byte : input.toUtf8()) {
        const uchar b = uchar(byte);
        if (b > 0x1F && b < 0x7F) {
            encoded += QChar(b);
        } else {
            encoded += u'%';
            encoded += QChar(kHex[b >> 4]);
            encoded += QChar(kHex[b & 0xF]);
        }
    }
    return encoded;
}

std::optional<QString> parseHost(QStringView input, bool special)
{
    // Brackets are tested first because they mean IPv6 for every scheme, and because the checks
    // below refuse them.
    if (input.startsWith(u'[')) {
        if (!input.endsWith(u']') || input.size() < 2)
            return std::nullopt;
        const auto address = parseIpv6(input.sliced(1, input.size() - 2));
        if (!address)
            return std::nullopt;
        return serialiseIpv6(*address);
    }
    if (!special) {
        for (QChar ch : input) {
            if (isForbiddenHostCodePoint(ch.unicode()))
                return std::nullopt;
        }
        return opaqueHost(input);
    }
    // Decoding precedes the IDNA step so that an escaped spelling gives the same host:
    // "%65xample.com" is example.com.
    const QString domain = QString::fromUtf8(percentDecode(input.toUtf8()));
    const auto asciiDomain = domainToAscii(domain);
    if (!asciiDomain)
        return std::nullopt;
    // Tested on the ASCII form, so digits that only appear through mapping or decoding still count
    // as an address.
    if (endsInNumber(*asciiDomain))
        return parseIpv4(*asciiDomain);
    return asciiDomain;
}

// The host of an authority (user information already cut off), checking the port after it.
std::optional<QString> hostOfAuthority(QStringView hostAndPort, bool special)
{
    // Colons inside brackets belong to an IPv6 address: in "[::1]:80" the port starts at the last
    // one.
    bool insideBrackets = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < hostAndPort.size(); ++i) {
        const char16_t c = hostAndPort[i].unicode();
        if (c == u'[')
            insideBrackets = true;
        else if (c == u']')
            insideBrackets = false;
        else if (c == u':' && !insideBrackets) {
            colon = i;
            break;
        }
    }
    QStringView host = hostAndPort;
    if (colon >= 0) {
        host = hostAndPort.first(colon);
        if (host.isEmpty())
            return std::nullopt;
        // An empty port, as in "host:", is accepted. The cap lies above 65535 and is reached again
        // on each further digit, so a port of any length fails the range test without overflow.
        std::uint64_t port = 0;
        for (QChar ch : hostAndPort.sliced(colon + 1)) {
            if (!isAsciiDigit(ch.unicode()))
                return std::nullopt;
            port = std::min<std::uint64_t>(port * 10 + (ch.unicode() - u'0'), 1u << 20);
        }
        if (port > 65535)
            return std::nullopt;
    } else if (special && host.isEmpty()) {
        return std::nullopt;
    }
    return parseHost(host, special);
}

} // namespace

// Works in a fixed order: clean the text, read the scheme, find the authority, drop the user
// information, then parse host and port.
std::optional<QString> urlHostName(QStringView input)
{
    // Leading and trailing C0 controls and spaces go, and every tab, LF and CR anywhere.
    qsizetype begin = 0;
    qsizetype end = input.size();
    while (begin < end && input[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && input[end - 1].unicode() <= 0x20)
        --end;
    QString url;
    url.reserve(end - begin);
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = input[i].unicode();
        if (c != 0x09 && c != 0x0A && c != 0x0D)
            url += QChar(c);
    }

    if (url.isEmpty() || !isAsciiAlpha(url[0].unicode()))
        return std::nullopt;
    qsizetype p = 1;
    while (p < url.size()) {
        const char16_t c = url[p].unicode();
        if (!isAsciiAlpha(c) && !isAsciiDigit(c) && c != u'+' && c != u'-' && c != u'.')
            break;
        ++p;
    }
    // Without a scheme there is nothing to resolve against, so "example.com/x" is refused.
    // "localhost:8080" does parse, with "localhost" as its scheme, and yields the empty text.
    if (p >= url.size() || url[p] != u':')
        return std::nullopt;
    const QString scheme = url.first(p).toLower();
    const QStringView rest = QStringView(url).sliced(p + 1);
    const auto isSlash = [](QChar c) { return c == u'/' || c == u'\\'; };

    // File URLs have neither port nor user information; a ":" or "@" in the host makes parseHost
    // fail.
    if (scheme == u"file") {
        if (rest.size() < 2 || !isSlash(rest[0]) || !isSlash(rest[1]))
            return QString();
        const QStringView after = rest.sliced(2);
        const QStringView buffer = after.first(authorityEnd(after, true));
        const bool driveLetter = buffer.size() == 2 && isAsciiAlpha(buffer[0].unicode()) &&
                                 (buffer[1] == u':' || buffer[1] == u'|');
        if (driveLetter || buffer.isEmpty())
            return QString();
        auto host = parseHost(buffer, true);
        // "localhost" is the same as no host in a file URL.
        if (host && *host == u"localhost")
            return QString();
        return host;
    }

    const bool special = isSpecialScheme(scheme);
    QStringView authority;
    if (special) {
        // Any number of slashes and backslashes may separate the scheme from the authority.
        qsizetype start = 0;
        while (start < rest.size() && isSlash(rest[start]))
            ++start;
        authority = rest.sliced(start);
    } else {
        // Without "//" there is no authority, as in "mailto:a@b".
        if (!rest.startsWith(u"//"))
            return QString();
        authority = rest.sliced(2);
    }
    authority = authority.first(authorityEnd(authority, special));
    // The last "@" ends the user information, so in "u@x@host" the host is "host".
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        authority = authority.sliced(at + 1);
        if (authority.isEmpty())
            return std::nullopt;
    }
    return hostOfAuthority(authority, special);
}

} // namespace clavora::ui
