// The URL host parser: any text either fails or gives a host, and the host of a special-scheme
// URL, written back into such a URL, parses to itself.

#include "FuzzSupport.h"
#include "text/UrlHostName.h"

using clavora::ui::urlHostName;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::setUpQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto host = urlHostName(input);
    if (!host || host->isEmpty())
        return 0;
    const QString trimmed = input.trimmed().toLower();
    if (!trimmed.startsWith(u"http://") && !trimmed.startsWith(u"https://"))
        return 0;
    const auto again = urlHostName(QStringLiteral("http://%1/").arg(*host));
    FUZZ_CHECK(again && *again == *host);
    return 0;
}
