#pragma once
// What the shader-compiler tests share: a feature level with a chosen
// shader model, a documents folder in a temporary home, and shader texts.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "engine/zel/dx/dx_shader_compiler.hpp"
#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/feature_level.hpp"
#include "engine/zel/tests/temp_folder.hpp"
#include "platform/dxc/dxc.hpp"

namespace zel::graphics::dx::testing {

class shader_model_level final : public feature_level {
public:
    shader_model_level(int major, int minor) : major_(major), minor_(minor) {}
    std::int32_t level() const override { return 0xc000; }
    std::int32_t capability_2() const override { return 0; }
    std::string name() const override { return "12_0"; }
    std::int32_t shader_model_major() const override { return major_; }
    std::int32_t shader_model_minor() const override { return minor_; }
    bool at_least_level_11_0() const override { return true; }
    bool capability_7() const override { return false; }
    bool capability_8() const override { return false; }
    bool tile_based_renderer() const override { return false; }
    std::int32_t max_texture_array_size() const override { return 2048; }
    std::int32_t max_texture_dimension() const override { return 16384; }
    DXGI_FORMAT format_from_name(std::string) const override { return DXGI_FORMAT_UNKNOWN; }
    bool typed_uav_load_additional_formats() const override { return false; }
    bool cross_node_sharing_tier_3() const override { return false; }

private:
    int major_;
    int minor_;
};

// Points HOME at a temporary folder, so the documents folder (and with it
// the dump folder) lies inside it; restores the environment afterwards.
class temporary_home {
public:
    temporary_home() {
        for (auto& [name, value] : saved_)
            if (const char* current = std::getenv(name)) value = current;
        setenv("HOME", folder_.path().c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
    }
    ~temporary_home() {
        for (auto& [name, value] : saved_) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }
    temporary_home(const temporary_home&) = delete;
    temporary_home& operator=(const temporary_home&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }

private:
    zel::testing::temp_folder folder_;
    std::pair<const char*, std::optional<std::string>> saved_[2] = {{"HOME", {}}, {"XDG_DOCUMENTS_DIR", {}}};
};

// A machine without the compiler library while it lives.
class missing_library {
public:
    missing_library() { platform::dxc::set_library_missing(true); }
    ~missing_library() { platform::dxc::set_library_missing(false); }
    missing_library(const missing_library&) = delete;
    missing_library& operator=(const missing_library&) = delete;
};

struct compiler_options {
    compiler_options& model(int major_version, int minor_version) {
        major = major_version;
        minor = minor_version;
        return *this;
    }
    compiler_options& dumps(const std::string& sub_folder) {
        dump_sub_folder = sub_folder;
        return *this;
    }
    compiler_options& cache(const std::string& root) {
        cache_root = root;
        return *this;
    }
    compiler_options& optimized(bool on = true) {
        optimize = on;
        return *this;
    }
    // The registry the compiler takes its symbol table from.
    compiler_options& services(globals& registry) {
        service_registry = &registry;
        return *this;
    }

    int major = 6;
    int minor = 0;
    std::string dump_sub_folder;
    std::string cache_root;
    bool optimize = false;
    globals* service_registry = nullptr;
};

inline std::unique_ptr<dx_shader_compiler> make_compiler(const compiler_options& options = {}) {
    static globals no_services;
    const shader_model_level level(options.major, options.minor);
    globals& registry = options.service_registry ? *options.service_registry : no_services;
    return std::make_unique<dx_shader_compiler>(registry, level, nullptr, options.dump_sub_folder, options.cache_root,
                                                options.optimize);
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The smallest pixel shader; its entry point is main.
inline const char* const plain_pixel_shader = "float4 main() : SV_Target { return float4(1, 0, 0, 1); }\n";

// The compiler's front end warns about an unknown extension directive: one
// warning, no error.
inline const char* const pixel_shader_with_warning =
    "#extension GL_unknown_feature : enable\nfloat4 main() : SV_Target { return 1; }\n";

inline const char* const pixel_shader_with_error = "float4 main() : SV_Target { return undeclared_value; }\n";

}  // namespace zel::graphics::dx::testing
