#pragma once
// The ".reflection" cache file beside a compiled shader's ".blob": the
// shader's descriptions, little-endian u32 values, names as indices into a
// string table (0xDEAD for no name). The file lies outside the program's
// control, so a reader takes it only when every count and index fits.
#include <string>

#include "engine_d3d11/d3d11/shader_descriptions.hpp"

namespace zel::inline d3d11 {

// The index that stands for no name.
inline constexpr std::uint32_t no_string_index = 0xDEAD;

// Writes the file (missing folders are made). False, writing nothing, when
// the descriptions do not fit the format: a name of 65535 bytes or more
// (its stored length would wrap), or so many names that an index would
// reach 0xDEAD. Write errors throw native_file_error.
bool write_reflection_file(const std::string& path, const shader_descriptions& descriptions);

// True when the file exists and holds a complete, consistent record, which
// then replaces `descriptions`. A file that is short, longer than its
// counts say, or names a string or binding type that does not exist is no
// record: false, and `descriptions` is left as it was.
bool read_reflection_file(const std::string& path, shader_descriptions& descriptions);

}  // namespace zel::d3d11
