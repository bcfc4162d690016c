#pragma once

#include "text/Json.h"

#include <memory>

namespace clavora::engine {

// A shared read-only value whose string values are overwritten when its last holder lets it go:
// for the vault's lists, which hold every password in clear. (Member names are not secrets.)
std::shared_ptr<const Json> shareWiped(Json&& value);

} // namespace clavora::engine
