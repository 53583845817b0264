#pragma once
// Numbers as text and path texts, as the Direct3D 11 programs build their
// messages, file names and cache keys.
#include <cstdint>
#include <string>

namespace zel::inline d3d11 {

// Decimal text.
std::string to_text(std::int32_t value);
std::string to_text(std::uint64_t value);
// Up to 9 significant digits: enough to read the same float back.
std::string to_text(float value);
// Exactly one decimal ("%.1f").
std::string to_text_one_decimal(float value);

// `first` with `second` appended as a path element.
std::string join_paths(const std::string& first, const std::string& second);

// Equal character by character, where '/' and '\' match each other. Case
// matters.
bool paths_equal(const std::string& a, const std::string& b);

}  // namespace zel::d3d11
