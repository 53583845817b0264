#pragma once
// Which formats may view the same memory: a typeless format and the typed
// (and depth) formats cast from it share one family, named by the typeless
// format. Formats without a typeless group are a family of their own.
#include "platform/dxgi/dxgi.hpp"

namespace platform::dxgi {

DXGI_FORMAT format_family(DXGI_FORMAT format);
// The same family (a format is castable to itself).
inline bool castable(DXGI_FORMAT from, DXGI_FORMAT to) { return format_family(from) == format_family(to); }
bool is_typeless(DXGI_FORMAT format);

}  // namespace platform::dxgi
