#include "platform/dxc/shader_reflection_object.hpp"

#include <atomic>
#include <cstring>
#include <string>

#include "platform/dxc/dxc.hpp"
#include "platform/machine/faults.hpp"

namespace platform::dxc {
namespace {

std::atomic<UINT> reported_temp_registers{0};
std::atomic<UINT> reported_temp_arrays{0};

}  // namespace

void set_reported_temp_registers(UINT registers, UINT arrays) {
    reported_temp_registers = registers;
    reported_temp_arrays = arrays;
}

// A type and its members; a null record stands for "no such type" and
// fails its GetDesc, as the platform's placeholder objects do.
class reflection_type_object final : public ID3D12ShaderReflectionType {
public:
    explicit reflection_type_object(const reflected_type* type) : type_(type) {
        if (!type_) return;
        for (const reflected_type& member : type_->members)
            members_.push_back(std::make_unique<reflection_type_object>(&member));
    }

    HRESULT GetDesc(D3D12_SHADER_TYPE_DESC* desc) override {
        if (!desc) return E_INVALIDARG;
        if (!type_) return E_FAIL;
        if (HRESULT failed = com::fault_result("ID3D12ShaderReflectionType::GetDesc")) return failed;
        *desc = type_->desc;
        desc->Name = type_->name.c_str();
        return S_OK;
    }
    ID3D12ShaderReflectionType* GetMemberTypeByIndex(UINT index) override {
        return index < members_.size() ? members_[index].get() : missing();
    }
    ID3D12ShaderReflectionType* GetMemberTypeByName(LPCSTR name) override {
        if (!type_ || !name) return missing();
        for (std::size_t i = 0; i < type_->member_names.size(); ++i)
            if (type_->member_names[i] == name) return members_[i].get();
        return missing();
    }
    LPCSTR GetMemberTypeName(UINT index) override {
        return type_ && index < type_->member_names.size() ? type_->member_names[index].c_str() : nullptr;
    }

    static reflection_type_object* missing() {
        static reflection_type_object none(nullptr);
        return &none;
    }

private:
    const reflected_type* type_;
    std::vector<std::unique_ptr<reflection_type_object>> members_;
};

class reflection_variable_object final : public ID3D12ShaderReflectionVariable {
public:
    reflection_variable_object(const reflected_variable* variable, ID3D12ShaderReflectionConstantBuffer* buffer)
        : variable_(variable), type_(variable ? &variable->type : nullptr), buffer_(buffer) {}

    HRESULT GetDesc(D3D12_SHADER_VARIABLE_DESC* desc) override {
        if (!desc) return E_INVALIDARG;
        if (!variable_) return E_FAIL;
        if (HRESULT failed = com::fault_result("ID3D12ShaderReflectionVariable::GetDesc")) return failed;
        *desc = variable_->desc;
        desc->Name = variable_->name.c_str();
        return S_OK;
    }
    ID3D12ShaderReflectionType* GetType() override { return &type_; }
    ID3D12ShaderReflectionConstantBuffer* GetBuffer() override { return buffer_; }

    static reflection_variable_object* missing() {
        static reflection_variable_object none(nullptr, nullptr);
        return &none;
    }

private:
    const reflected_variable* variable_;
    reflection_type_object type_;
    ID3D12ShaderReflectionConstantBuffer* buffer_;
};

class reflection_buffer_object final : public ID3D12ShaderReflectionConstantBuffer {
public:
    explicit reflection_buffer_object(const reflected_buffer* buffer) : buffer_(buffer) {
        if (!buffer_) return;
        for (const reflected_variable& variable : buffer_->variables)
            variables_.push_back(std::make_unique<reflection_variable_object>(&variable, this));
    }

    HRESULT GetDesc(D3D12_SHADER_BUFFER_DESC* desc) override {
        if (!desc) return E_INVALIDARG;
        if (!buffer_) return E_FAIL;
        if (HRESULT failed = com::fault_result("ID3D12ShaderReflectionConstantBuffer::GetDesc")) return failed;
        *desc = buffer_->desc;
        desc->Name = buffer_->name.c_str();
        return S_OK;
    }
    ID3D12ShaderReflectionVariable* GetVariableByIndex(UINT index) override {
        return index < variables_.size() ? variables_[index].get() : reflection_variable_object::missing();
    }
    ID3D12ShaderReflectionVariable* GetVariableByName(LPCSTR name) override {
        if (buffer_ && name)
            for (std::size_t i = 0; i < buffer_->variables.size(); ++i)
                if (buffer_->variables[i].name == name) return variables_[i].get();
        return reflection_variable_object::missing();
    }

    const std::string* name() const { return buffer_ ? &buffer_->name : nullptr; }

    static reflection_buffer_object* missing() {
        static reflection_buffer_object none(nullptr);
        return &none;
    }

private:
    const reflected_buffer* buffer_;
    std::vector<std::unique_ptr<reflection_variable_object>> variables_;
};

shader_reflection_object::shader_reflection_object(reflected_shader shader) : shader_(std::move(shader)) {
    for (const reflected_buffer& buffer : shader_.buffers)
        buffers_.push_back(std::make_unique<reflection_buffer_object>(&buffer));
}

shader_reflection_object::~shader_reflection_object() = default;

HRESULT shader_reflection_object::QueryInterface(REFIID riid, void** object) {
    // The object also answers to the older identifier the engine asks with.
    if (object && riid == IID_ID3D11ShaderReflection) {
        if (HRESULT failed = platform::com::take_query_fault("ID3D11ShaderReflection")) {
            *object = nullptr;
            return failed;
        }
        AddRef();
        *object = static_cast<ID3D12ShaderReflection*>(this);
        return S_OK;
    }
    return platform::com::query<ID3D12ShaderReflection>(this, riid, object);
}

HRESULT shader_reflection_object::GetDesc(D3D12_SHADER_DESC* desc) {
    if (!desc) return E_INVALIDARG;
    if (HRESULT failed = com::fault_result("ID3D12ShaderReflection::GetDesc")) return failed;
    *desc = shader_.desc;
    desc->Creator = "ZSHC SPIR-V reflection";
    desc->TempRegisterCount = reported_temp_registers;
    desc->TempArrayCount = reported_temp_arrays;
    return S_OK;
}

ID3D12ShaderReflectionConstantBuffer* shader_reflection_object::GetConstantBufferByIndex(UINT index) {
    return index < buffers_.size() ? buffers_[index].get() : reflection_buffer_object::missing();
}

ID3D12ShaderReflectionConstantBuffer* shader_reflection_object::GetConstantBufferByName(LPCSTR name) {
    if (name)
        for (const auto& buffer : buffers_)
            if (*buffer->name() == name) return buffer.get();
    return reflection_buffer_object::missing();
}

HRESULT shader_reflection_object::GetResourceBindingDesc(UINT index, D3D12_SHADER_INPUT_BIND_DESC* desc) {
    if (!desc || index >= shader_.bindings.size()) return E_INVALIDARG;
    if (HRESULT failed = com::fault_result("ID3D12ShaderReflection::GetResourceBindingDesc")) return failed;
    *desc = shader_.bindings[index].desc;
    desc->Name = shader_.bindings[index].name.c_str();
    return S_OK;
}

HRESULT shader_reflection_object::GetResourceBindingDescByName(LPCSTR name, D3D12_SHADER_INPUT_BIND_DESC* desc) {
    if (!desc || !name) return E_INVALIDARG;
    for (UINT i = 0; i < shader_.bindings.size(); ++i)
        if (shader_.bindings[i].name == name) return GetResourceBindingDesc(i, desc);
    return E_INVALIDARG;
}

namespace {

HRESULT parameter_desc(const std::vector<reflected_parameter>& parameters, UINT index,
                       D3D12_SIGNATURE_PARAMETER_DESC* desc, const char* call) {
    if (!desc || index >= parameters.size()) return E_INVALIDARG;
    if (HRESULT failed = com::fault_result(call)) return failed;
    *desc = parameters[index].desc;
    desc->SemanticName = parameters[index].semantic_name.c_str();
    return S_OK;
}

}  // namespace

HRESULT shader_reflection_object::GetInputParameterDesc(UINT index, D3D12_SIGNATURE_PARAMETER_DESC* desc) {
    return parameter_desc(shader_.inputs, index, desc, "ID3D12ShaderReflection::GetInputParameterDesc");
}

HRESULT shader_reflection_object::GetOutputParameterDesc(UINT index, D3D12_SIGNATURE_PARAMETER_DESC* desc) {
    return parameter_desc(shader_.outputs, index, desc, "ID3D12ShaderReflection::GetOutputParameterDesc");
}

UINT shader_reflection_object::GetThreadGroupSize(UINT* x, UINT* y, UINT* z) {
    if (x) *x = shader_.thread_group[0];
    if (y) *y = shader_.thread_group[1];
    if (z) *z = shader_.thread_group[2];
    return shader_.thread_group[0] * shader_.thread_group[1] * shader_.thread_group[2];
}

}  // namespace platform::dxc
