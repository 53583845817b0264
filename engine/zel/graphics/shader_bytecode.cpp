#include "engine/zel/graphics/shader_bytecode.hpp"

#include <boost/filesystem/path.hpp>

#include "engine/zel/atomic_file_write.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/stream_contents.hpp"

namespace zel::graphics {

namespace {

constexpr const char* cache_file_extension = ".blob";

}  // namespace

shader_bytecode::shader_bytecode(const void* data, std::size_t size, const std::string& cache_path)
    : code(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size),
      cache_path(cache_path) {}

void shader_bytecode::save_to_cache() const {
    write_file_atomically(cache_path + cache_file_extension, false, [this](native_file_output_stream& out) {
        if (!code.empty()) out.write(code.data(), code.size());
    });
}

shader_bytecode load_cached_shader_bytecode(const std::string& cache_path) {
    const boost::filesystem::path file(cache_path + cache_file_extension);
    if (!file_exists(file)) return {};
    file_input_stream in(file);
    const stream_contents contents = read_stream_contents(in);
    return shader_bytecode(contents.data.get(), static_cast<std::size_t>(contents.size), cache_path);
}

shader_bytecode load_cached_shader_bytecode(const char* cache_path) {
    return load_cached_shader_bytecode(std::string(cache_path ? cache_path : ""));
}

}  // namespace zel::graphics
