#pragma once
// Formats named as text by content and settings.
#include <string>

#include "platform/dxgi/dxgi.hpp"

namespace zel::graphics::dx {

// The format whose enumerator name (without the DXGI_FORMAT_ prefix) or
// short alias ("R8G8B8A8", "BC7", ...) the text is, compared exactly;
// DXGI_FORMAT_UNKNOWN for any other text. Never throws.
DXGI_FORMAT dxgi_format_from_name(const std::string& name);

}  // namespace zel::graphics::dx
