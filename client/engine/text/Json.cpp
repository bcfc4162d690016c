#include "text/Json.h"

#include "text/SharedJson.h"
#include "text/Utf8.h"

#include <openssl/crypto.h>

namespace clavora::engine {

QString jsonString(const Json& value)
{
    if (!value.is_string())
        return QString();
    const auto& text = value.get_ref<const Json::string_t&>();
    return decodeUtf8KeepBom(QByteArrayView(text.data(), qsizetype(text.size())));
}

Json jsonFromText(QStringView text)
{
    std::string utf8(size_t(utf8Length(text)), '\0');
    encodeUtf8Into(text, utf8.data());
    return Json(std::move(utf8));
}

namespace {

void wipeStrings(Json& value)
{
    if (value.is_string()) {
        std::string& text = value.get_ref<std::string&>();
        // Short strings live inside the string object itself: its whole capacity goes.
        OPENSSL_cleanse(text.data(), text.capacity());
    } else if (value.is_structured()) {
        for (Json& member : value)
            wipeStrings(member);
    }
}

} // namespace

std::shared_ptr<const Json> shareWiped(Json&& value)
{
    return std::shared_ptr<const Json>(new Json(std::move(value)), [](const Json* shared) {
        // The last holder: nobody reads it any more.
        auto* owned = const_cast<Json*>(shared);
        wipeStrings(*owned);
        delete owned;
    });
}

} // namespace clavora::engine
