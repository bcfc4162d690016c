// The JSON reader and writers: whatever parses writes a compact text that parses again to the
// same text, and the indented text parses back to the same value.

#include "FuzzSupport.h"
#include "text/Json.h"

using clavora::engine::parseJson;
using clavora::engine::toCompactJson;
using clavora::engine::toIndentedJson;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::setUpQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto value = parseJson(fuzz::bytes(data, size));
    if (!value)
        return 0;
    const std::string compact = toCompactJson(*value);
    const auto again = parseJson(compact);
    FUZZ_CHECK(again);
    FUZZ_CHECK(toCompactJson(*again) == compact);
    const auto indented = parseJson(toIndentedJson(*value));
    FUZZ_CHECK(indented);
    FUZZ_CHECK(toCompactJson(*indented) == compact);
    return 0;
}
