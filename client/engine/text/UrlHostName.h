#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace clavora::ui {

// Parses `input` as an absolute URL (no base) the way the WHATWG URL Standard does and gives its
// host name as that standard serialises it: a domain lower-cased and in its ASCII (IDNA) form, an
// IPv4 address in dotted decimal, an IPv6 address compressed in brackets, an opaque host of a
// non-special scheme as written (percent-encoded), and the empty text when the URL has no host.
// nullopt when the URL does not parse: no scheme, a bad host, a bad port.
std::optional<QString> urlHostName(QStringView input);

} // namespace clavora::ui
