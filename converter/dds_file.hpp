#pragma once
// The DDS files the converter writes, and the one thing it reads back from
// them: the encoding quality an output was made with, so that a change of
// quality makes every output out of date.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "converter/texture.hpp"

namespace assetsmith {

// The DXGI format a DDS header names for a format: the format table's,
// except that the uncompressed sRGB formats whose layout DXGI has name their
// DXGI sRGB format instead of 0.
std::uint32_t dds_dxgi_format(format_index format);

// Writes the texture as a DDS file: the 124-byte header with a DX10 part
// naming the DXGI format, array size = slices, then every level of every
// slice. The 24-bit RGB formats, which DXGI lacks, get a header that
// describes them by channel masks instead (no DX10 part). `quality` is kept
// in the header's reserved words. The file is written beside its target
// and renamed into place, so a failed write leaves no partial output that
// could pass for up to date; failures throw std::runtime_error.
void write_dds(const texture& image, const std::filesystem::path& path, std::int32_t quality);

// The quality a DDS file written by write_dds records; nothing for a file
// that is missing, short, or was not written with a quality.
std::optional<std::int32_t> dds_quality(const std::filesystem::path& path);

}  // namespace assetsmith
