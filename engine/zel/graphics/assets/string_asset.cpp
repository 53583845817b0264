#include "engine/zel/graphics/assets/string_asset.hpp"

#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/loaded_data_digest.hpp"
#include "engine/zel/stream_contents.hpp"

namespace zel::graphics::assets {

namespace {

// How much of a text asset keys the digest: enough to tell contents apart,
// little enough to cost nothing.
constexpr std::size_t digested_bytes = 64;

}  // namespace

std::string read_text_asset(const std::string& path) {
    file_input_stream in{boost::filesystem::path(path)};
    // A short read throws: a truncated source must never be compiled or
    // parsed as if it were whole.
    const stream_contents contents = read_stream_contents(in);
    std::string text(reinterpret_cast<const char*>(contents.data.get()), static_cast<std::size_t>(contents.size));
    if (text.size() >= digested_bytes) loaded_data_digest::append(text.data(), digested_bytes);
    return text;
}

string_asset::string_asset(const std::string& asset_path) : path_(asset_path), text_(read_text_asset(asset_path)) {}

}  // namespace zel::graphics::assets
