#include "text/Json.h"

#include "text/Utf8.h"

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

} // namespace clavora::engine
