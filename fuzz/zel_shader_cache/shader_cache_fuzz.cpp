// Treats arbitrary bytes as a compiled-shader cache file and takes it the
// way the shader compiler does: the blob is loaded from the cache folder,
// checked as a container, and a blob that passes is reflected into the
// engine's shader-reflection record. Each input is tried twice: as it is,
// and with the container's digest made to match, so the reader's later
// checks and the reflection see damaged parts too. Every failure must be a
// refused blob or an engine exception, never a crash.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/zel/dx/dx_shader_reflection.hpp"
#include "engine/zel/dx/dxc_compiler.hpp"
#include "engine/zel/exceptions/contextual_exception.hpp"
#include "engine/zel/graphics/shader_bytecode.hpp"
#include "engine/zel/symbol_table.hpp"
#include "platform/dxc/shader_container.hpp"

namespace {

const std::string& cache_path() {
    static const std::string path = [] {
        char folder[] = "/tmp/zel_shader_cache_fuzz_XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        return std::string(folder) + "/shader_main_0123456789abcdef";
    }();
    return path;
}

void take(const std::vector<std::uint8_t>& bytes) {
    static zel::graphics::dx::dxc_compiler compiler;
    std::ofstream(cache_path() + ".blob", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const zel::graphics::shader_bytecode cached = zel::graphics::shader_bytecode::load(cache_path());
    if (cached.empty() || !compiler.is_valid_container(cached.data(), cached.size())) return;
    try {
        zel::com_ptr<ID3D12ShaderReflection> native;
        compiler.reflect_dxil_bytecode(cached.data(), static_cast<unsigned int>(cached.size()), native);
        zel::symbol_table symbols;
        (void)zel::graphics::dx::build_shader_reflection(symbols, native.get());
    } catch (const zel::exceptions::contextual_exception& e) {
        (void)e.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    take(bytes);
    if (bytes.size() >= 16) {
        const std::uint32_t digest = platform::dxc::shader_container_digest(bytes.data(), bytes.size());
        for (int i = 0; i < 4; ++i) bytes[12 + i] = static_cast<std::uint8_t>(digest >> (8 * i));
        take(bytes);
    }
    return 0;
}
