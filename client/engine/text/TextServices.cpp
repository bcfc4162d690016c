#include "text/TextServices.h"

#include <QLoggingCategory>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

namespace clavora::engine {

namespace {

Q_LOGGING_CATEGORY(lcText, "clavora.engine.text")

const UChar* icuText(QStringView text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

// Runs an ICU transformation that writes into a caller's buffer, growing the buffer once when
// ICU reports the length it needs. An ICU failure (only out of memory for these calls) leaves
// the text unchanged.
template <typename Transform> QString transform(QStringView text, Transform run)
{
    if (text.isEmpty())
        return QString();
    QString result(text.size() + 8, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = run(reinterpret_cast<UChar*>(result.data()), int32_t(result.size()), error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        result.resize(length);
        error = U_ZERO_ERROR;
        length = run(reinterpret_cast<UChar*>(result.data()), int32_t(result.size()), error);
    }
    if (U_FAILURE(error)) {
        qCWarning(lcText) << "ICU text transformation failed:" << u_errorName(error);
        return text.toString();
    }
    result.truncate(length);
    return result;
}

} // namespace

bool isTrimmable(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

QStringView trimmedView(QStringView text)
{
    // Every trimmable character is a single UTF-16 unit; a surrogate never is one.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text[begin].unicode()))
        ++begin;
    while (end > begin && isTrimmable(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

QString trimWhitespace(QStringView text)
{
    return trimmedView(text).toString();
}

QString toLowerDefault(QStringView text)
{
    // "" is ICU's root locale: no language-specific rules (Turkish, Lithuanian) apply.
    return transform(text, [text](UChar* out, int32_t capacity, UErrorCode& error) {
        return u_strToLower(out, capacity, icuText(text), int32_t(text.size()), "", &error);
    });
}

QString toNfd(QStringView text)
{
    UErrorCode error = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&error);
    if (U_FAILURE(error)) {
        qCWarning(lcText) << "ICU NFD data unavailable:" << u_errorName(error);
        return text.toString();
    }
    return transform(text, [text, nfd](UChar* out, int32_t capacity, UErrorCode& error) {
        return unorm2_normalize(nfd, icuText(text), int32_t(text.size()), out, capacity, &error);
    });
}

QString removeCombiningDiacriticalMarks(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x0300 || c.unicode() > 0x036F)
            result.append(c);
    }
    return result;
}

} // namespace clavora::engine
