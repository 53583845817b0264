#pragma once
// A Direct3D 12 device on the stand-in with the services the tools look up
// (the device, the symbol table, the platform record), a direct command
// list, and the list calls the stand-in traced while a test recorded.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dx/native_shader.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/platform.hpp"
#include "engine/zel/graphics/rendering/rendering_options.hpp"
#include "engine/zel/graphics/stage_shader.hpp"
#include "engine/zel/symbol_table.hpp"
#include "platform/d3d12/d3d12.hpp"
#include "platform/dxc/dxc.hpp"

namespace zel::graphics::tools::testing {

inline const std::string list_prefix = "ID3D12GraphicsCommandList::";

// "Method(arguments)" of every list call traced so far.
inline std::vector<std::string> list_calls() {
    std::vector<std::string> out;
    for (const auto& line : ::platform::d3d12::call_trace())
        if (line.rfind(list_prefix, 0) == 0) out.push_back(line.substr(list_prefix.size()));
    return out;
}

inline std::string method_of(const std::string& call) { return call.substr(0, call.find('(')); }

inline std::vector<std::string> methods(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(method_of(c));
    return out;
}

// The calls of one method, in order.
inline std::vector<std::string> calls_of(const std::vector<std::string>& calls, const std::string& method) {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (method_of(c) == method) out.push_back(c);
    return out;
}

// How the stand-in traces a 32-bit word of root constants.
inline std::string word_text(std::uint32_t word) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", word);
    return text;
}
inline std::string word_text(float value) {
    std::uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word_text(word);
}

// "<program>_<entry>" of every shader saved under a cache root.
inline std::set<std::string> cached_shader_names(const std::filesystem::path& root) {
    std::set<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".blob") continue;
        const std::string stem = entry.path().stem().string();
        out.insert(stem.substr(0, stem.rfind('_')));  // without the source digest
    }
    return out;
}

// The bytes a GPU address points at, as the stand-in holds them.
inline const std::byte* bytes_at(std::uint64_t address) {
    const auto target = ::platform::d3d12::resolve_gpu_address(address);
    if (!target.resource) return nullptr;
    return ::platform::d3d12::resource_bytes(target.resource) + target.offset;
}

// The first address argument of a traced call ("Method(0x..., ...)" or
// "Method(index, 0x...)").
inline std::uint64_t address_argument(const std::string& call) {
    const std::size_t at = call.find("0x");
    return at == std::string::npos ? 0 : std::stoull(call.substr(at), nullptr, 16);
}

class tool_device {
public:
    // With a cache root, compiled shaders are saved under it, named after
    // their program and entry point.
    explicit tool_device(std::int32_t frames_in_flight = 2, const std::string& cache_root = {})
        : adapters_(dx::testing::enumerate_adapters()) {
        services.add(&symbols);
        services.add(&platform_record);
        services.add(&options);
        dx::dx_device_creation_parameters p;
        p.adapter = adapters_.adapters.front().get();
        p.max_frames_in_flight = frames_in_flight;
        p.enable_shader_cache = !cache_root.empty();
        p.cache_folder = cache_root;
        device = std::make_unique<dx::dx_device>(services, p);
        services.add<graphics::device>(device.get());
        list = device->create_command_list(command_list_type::direct, false, nullptr, "tools");
        list->close();
    }
    ~tool_device() {
        list.reset();
        device.reset();
    }

    // Records `action` into the list under a fresh trace; the list calls,
    // also kept in last_calls when `action` throws.
    std::vector<std::string> record(const std::function<void(command_list&)>& action) {
        list->reset(nullptr, 0);
        {
            ::platform::d3d12::scoped_call_trace trace;
            try {
                action(*list);
            } catch (...) {
                last_calls = list_calls();
                list->close();
                throw;
            }
            last_calls = list_calls();
        }
        list->close();
        return last_calls;
    }

    std::vector<std::string> last_calls;

    symbol_table symbols;
    graphics::platform platform_record;
    rendering::rendering_options options;
    zel::globals services;
    std::unique_ptr<dx::dx_device> device;
    std::unique_ptr<command_list> list;

private:
    dx::testing::machine_adapters adapters_;
};

// The native reflection of a compiled stage, for what the engine's own
// reflection record does not keep (thread groups, signatures).
class stage_reflection {
public:
    explicit stage_reflection(const stage_shader& shader) {
        const native_shader* native = shader.native();
        if (!native || !native->bytecode) return;
        IDxcContainerReflection* container = nullptr;
        IDxcLibrary* library = nullptr;
        DxcCreateInstance(CLSID_DxcContainerReflection, IID_PPV_ARGS(&container));
        DxcCreateInstance(CLSID_DxcLibrary, IID_PPV_ARGS(&library));
        IDxcBlobEncoding* blob = nullptr;
        library->CreateBlobWithEncodingFromPinned(native->bytecode->data(),
                                                  static_cast<UINT32>(native->bytecode->size()), DXC_CP_ACP, &blob);
        UINT32 index = 0;
        if (container->Load(blob) == S_OK && container->FindFirstPartKind(hlsl::DFCC_DXIL, &index) == S_OK)
            container->GetPartReflection(index, IID_PPV_ARGS(&reflection_));
        blob->Release();
        library->Release();
        container->Release();
    }
    ~stage_reflection() {
        if (reflection_) reflection_->Release();
    }
    stage_reflection(const stage_reflection&) = delete;
    stage_reflection& operator=(const stage_reflection&) = delete;

    bool valid() const { return reflection_ != nullptr; }
    std::vector<UINT> thread_group() const {
        UINT x = 0, y = 0, z = 0;
        reflection_->GetThreadGroupSize(&x, &y, &z);
        return {x, y, z};
    }
    // Semantic names with their index appended when it is not 0.
    std::vector<std::string> inputs() const { return parameters(false); }
    std::vector<std::string> outputs() const { return parameters(true); }

private:
    std::vector<std::string> parameters(bool outputs) const {
        D3D12_SHADER_DESC desc{};
        reflection_->GetDesc(&desc);
        std::vector<std::string> out;
        const UINT count = outputs ? desc.OutputParameters : desc.InputParameters;
        for (UINT i = 0; i < count; ++i) {
            D3D12_SIGNATURE_PARAMETER_DESC p{};
            if (outputs) reflection_->GetOutputParameterDesc(i, &p);
            else reflection_->GetInputParameterDesc(i, &p);
            out.push_back(std::string(p.SemanticName) + (p.SemanticIndex ? std::to_string(p.SemanticIndex) : ""));
        }
        return out;
    }

    ID3D12ShaderReflection* reflection_ = nullptr;
};

}  // namespace zel::graphics::tools::testing
