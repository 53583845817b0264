#include "engine/zel/graphics/shader_bytecode.hpp"

#include <utility>

#include <boost/filesystem/path.hpp>

#include "engine/zel/atomic_file_write.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/stream_contents.hpp"

namespace zel::graphics {

namespace {

constexpr const char* cache_file_extension = ".blob";

}  // namespace

shader_bytecode::shader_bytecode(const void* data, std::size_t size, const std::string& name)
    : code(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size), name(name) {}

shader_bytecode::shader_bytecode(shader_bytecode&& other) noexcept
    : code(std::exchange(other.code, {})), name(std::exchange(other.name, {})) {}

shader_bytecode& shader_bytecode::operator=(shader_bytecode&& other) noexcept {
    if (this != &other) {
        code = std::exchange(other.code, {});
        name = std::exchange(other.name, {});
    }
    return *this;
}

void shader_bytecode::save() const {
    write_file_atomically(name + cache_file_extension, false, [this](native_file_output_stream& out) {
        if (!code.empty()) out.write(code.data(), code.size());
    });
}

shader_bytecode shader_bytecode::load(const std::string& key) {
    const boost::filesystem::path file(key + cache_file_extension);
    if (!file_exists(file)) return {};
    file_input_stream in(file);
    const stream_contents contents = read_stream_contents(in);
    return shader_bytecode(contents.data.get(), static_cast<std::size_t>(contents.size), key);
}

shader_bytecode shader_bytecode::load(const char* key) { return load(std::string(key ? key : "")); }

}  // namespace zel::graphics
