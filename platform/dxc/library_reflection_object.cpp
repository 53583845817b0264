#include "platform/dxc/library_reflection_object.hpp"

#include <string>

namespace platform::dxc {

namespace {

// Stands for every constant buffer of a library function.
class unknown_buffer_object final : public ID3D12ShaderReflectionConstantBuffer {
public:
    HRESULT GetDesc(D3D12_SHADER_BUFFER_DESC*) override { return E_FAIL; }
    ID3D12ShaderReflectionVariable* GetVariableByIndex(UINT) override { return nullptr; }
    ID3D12ShaderReflectionVariable* GetVariableByName(LPCSTR) override { return nullptr; }

    static unknown_buffer_object* instance() {
        static unknown_buffer_object none;
        return &none;
    }
};

}  // namespace

class function_reflection_object final : public ID3D12FunctionReflection {
public:
    function_reflection_object(std::string name, std::vector<const library_binding*> bindings)
        : name_(std::move(name)), bindings_(std::move(bindings)) {}
    ~function_reflection_object() override = default;

    HRESULT GetDesc(D3D12_FUNCTION_DESC* desc) override {
        if (!desc) return E_INVALIDARG;
        *desc = {};
        desc->Version = static_cast<UINT>(D3D12_SHVER_LIBRARY) << 16 | 6 << 4 | 3;
        desc->Creator = "ZSHC declaration reflection";
        desc->BoundResources = static_cast<UINT>(bindings_.size());
        for (const auto* b : bindings_) desc->ConstantBuffers += b->desc.Type == D3D_SIT_CBUFFER ? 1 : 0;
        desc->Name = name_.c_str();
        return S_OK;
    }
    ID3D12ShaderReflectionConstantBuffer* GetConstantBufferByIndex(UINT) override {
        return unknown_buffer_object::instance();
    }
    ID3D12ShaderReflectionConstantBuffer* GetConstantBufferByName(LPCSTR) override {
        return unknown_buffer_object::instance();
    }
    HRESULT GetResourceBindingDesc(UINT index, D3D12_SHADER_INPUT_BIND_DESC* desc) override {
        if (!desc) return E_INVALIDARG;
        if (index >= bindings_.size()) return E_INVALIDARG;
        *desc = bindings_[index]->desc;
        desc->Name = bindings_[index]->name.c_str();
        return S_OK;
    }

private:
    std::string name_;
    std::vector<const library_binding*> bindings_;
};

library_reflection_object::library_reflection_object(const std::vector<library_entry>& entries,
                                                     std::vector<library_binding> bindings)
    : bindings_(std::move(bindings)) {
    for (const library_entry& entry : entries) {
        std::vector<const library_binding*> own;
        for (const library_binding& b : bindings_)
            if (b.entry == entry.name) own.push_back(&b);
        functions_.push_back(std::make_unique<function_reflection_object>(entry.name, std::move(own)));
    }
}

library_reflection_object::~library_reflection_object() = default;

HRESULT library_reflection_object::QueryInterface(REFIID riid, void** object) {
    return platform::com::query<ID3D12LibraryReflection>(this, riid, object);
}

HRESULT library_reflection_object::GetDesc(D3D12_LIBRARY_DESC* desc) {
    if (!desc) return E_INVALIDARG;
    desc->Creator = "ZSHC declaration reflection";
    desc->Flags = 0;
    desc->FunctionCount = static_cast<UINT>(functions_.size());
    return S_OK;
}

ID3D12FunctionReflection* library_reflection_object::GetFunctionByIndex(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= functions_.size()) return nullptr;
    return functions_[static_cast<std::size_t>(index)].get();
}

}  // namespace platform::dxc
