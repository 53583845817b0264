// Root signatures: the serializer writes the description into a blob of
// this stand-in's own layout (32-bit little-endian words after a magic
// word), which CreateRootSignature decodes again. The serializer checks
// what the platform's serializer checks that the engine can get wrong.
#include <cstring>

#include "platform/d3d12/d3d12_objects.hpp"
#include "platform/machine/faults.hpp"

namespace platform::d3d12 {
namespace {

constexpr std::uint32_t blob_magic = 0x5253535a;  // "ZSSR"
// Version 1.1 blobs: the same words, plus the flags of every range and root
// descriptor.
constexpr std::uint32_t blob_magic_1_1 = 0x3153535a;  // "ZSS1"
// A root signature holds at most 64 words: a table costs 1, a root
// descriptor 2, constants one per value.
constexpr UINT max_root_words = 64;

class word_writer {
public:
    void put(std::uint32_t value) {
        const auto* p = reinterpret_cast<const std::byte*>(&value);
        bytes_.insert(bytes_.end(), p, p + sizeof value);
    }
    std::vector<std::byte> take() { return std::move(bytes_); }

private:
    std::vector<std::byte> bytes_;
};

class word_reader {
public:
    word_reader(const void* data, SIZE_T size) : data_(static_cast<const std::byte*>(data)), size_(size) {}
    bool get(std::uint32_t& value) {
        if (size_ - position_ < sizeof value) return false;
        std::memcpy(&value, data_ + position_, sizeof value);
        position_ += sizeof value;
        return true;
    }
    bool at_end() const { return position_ == size_; }

private:
    const std::byte* data_;
    SIZE_T size_;
    SIZE_T position_ = 0;
};

ID3DBlob* text_blob(const std::string& text) {
    std::vector<std::byte> bytes(text.size() + 1);
    std::memcpy(bytes.data(), text.c_str(), text.size() + 1);
    return new standin_blob(std::move(bytes));
}

// The reason the platform would refuse the description; empty when valid.
std::string invalid_reason(const D3D12_ROOT_SIGNATURE_DESC& desc) {
    if (desc.NumParameters > 0 && !desc.pParameters) return "Root parameters are null.";
    if (desc.NumStaticSamplers > 0 && !desc.pStaticSamplers) return "Static samplers are null.";
    UINT words = 0;
    for (UINT i = 0; i < desc.NumParameters; ++i) {
        const D3D12_ROOT_PARAMETER& p = desc.pParameters[i];
        const std::string where = "Root parameter " + std::to_string(i) + ": ";
        if (p.ShaderVisibility < D3D12_SHADER_VISIBILITY_ALL || p.ShaderVisibility > D3D12_SHADER_VISIBILITY_PIXEL)
            return where + "invalid shader visibility.";
        switch (p.ParameterType) {
            case D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE: {
                const auto& t = p.DescriptorTable;
                if (t.NumDescriptorRanges > 0 && !t.pDescriptorRanges) return where + "descriptor ranges are null.";
                bool samplers = false, views = false;
                for (UINT r = 0; r < t.NumDescriptorRanges; ++r) {
                    const auto type = t.pDescriptorRanges[r].RangeType;
                    if (type < D3D12_DESCRIPTOR_RANGE_TYPE_SRV || type > D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER)
                        return where + "invalid descriptor range type.";
                    (type == D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER ? samplers : views) = true;
                }
                if (samplers && views) return where + "a table cannot mix samplers with other descriptors.";
                words += 1;
                break;
            }
            case D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS: words += p.Constants.Num32BitValues; break;
            case D3D12_ROOT_PARAMETER_TYPE_CBV:
            case D3D12_ROOT_PARAMETER_TYPE_SRV:
            case D3D12_ROOT_PARAMETER_TYPE_UAV: words += 2; break;
            default: return where + "invalid parameter type.";
        }
    }
    if (words > max_root_words)
        return "Root signature takes " + std::to_string(words) + " words; at most 64 are allowed.";
    return {};
}

}  // namespace

HRESULT standin_root_signature::QueryInterface(REFIID riid, void** object) {
    return com::query<ID3D12RootSignature, ID3D12DeviceChild, ID3D12Object>(this, riid, object);
}

bool decode_root_signature(const void* blob, SIZE_T size, decoded_root_signature& decoded) {
    if (!blob) return false;
    word_reader in(blob, size);
    std::uint32_t magic = 0, flags = 0, count = 0, samplers = 0;
    if (!in.get(magic) || (magic != blob_magic && magic != blob_magic_1_1) || !in.get(flags) || !in.get(count) ||
        count > max_root_words)
        return false;
    const bool with_flags = magic == blob_magic_1_1;
    decoded.version = with_flags ? D3D_ROOT_SIGNATURE_VERSION_1_1 : D3D_ROOT_SIGNATURE_VERSION_1_0;
    decoded.flags = static_cast<D3D12_ROOT_SIGNATURE_FLAGS>(flags);
    decoded.parameters.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        decoded_root_parameter p;
        std::uint32_t type = 0, visibility = 0;
        if (!in.get(type) || !in.get(visibility)) return false;
        p.type = static_cast<D3D12_ROOT_PARAMETER_TYPE>(type);
        p.visibility = static_cast<D3D12_SHADER_VISIBILITY>(visibility);
        if (type == D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE) {
            std::uint32_t ranges = 0;
            if (!in.get(ranges) || ranges > size / 20) return false;
            for (std::uint32_t r = 0; r < ranges; ++r) {
                std::uint32_t w[6] = {};
                for (std::size_t k = 0; k < (with_flags ? 6u : 5u); ++k)
                    if (!in.get(w[k])) return false;
                p.ranges.push_back({static_cast<D3D12_DESCRIPTOR_RANGE_TYPE>(w[0]), w[1], w[2], w[3], w[4]});
                if (with_flags) p.range_flags.push_back(static_cast<D3D12_DESCRIPTOR_RANGE_FLAGS>(w[5]));
            }
        } else {
            if (!in.get(p.shader_register) || !in.get(p.register_space)) return false;
            if (type == D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS && !in.get(p.value_count)) return false;
            std::uint32_t descriptor_flags = 0;
            if (with_flags && type != D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS) {
                if (!in.get(descriptor_flags)) return false;
                p.descriptor_flags = static_cast<D3D12_ROOT_DESCRIPTOR_FLAGS>(descriptor_flags);
            }
        }
        decoded.parameters.push_back(std::move(p));
    }
    if (!in.get(samplers)) return false;
    decoded.static_sampler_count = samplers;
    // Static samplers are kept as their raw words; only their count is read.
    for (std::uint64_t i = 0; i < std::uint64_t{samplers} * (sizeof(D3D12_STATIC_SAMPLER_DESC) / 4); ++i) {
        std::uint32_t skipped = 0;
        if (!in.get(skipped)) return false;
    }
    return in.at_end();
}

std::optional<decoded_root_signature> decode(ID3DBlob* serialized) {
    decoded_root_signature decoded;
    if (!serialized || !decode_root_signature(serialized->GetBufferPointer(), serialized->GetBufferSize(), decoded))
        return std::nullopt;
    return decoded;
}

decoded_root_signature decode(ID3D12RootSignature* root_signature) {
    const auto* standin = dynamic_cast<standin_root_signature*>(root_signature);
    return standin ? standin->decoded() : decoded_root_signature{};
}

HRESULT standin_device::CreateRootSignature(UINT node_mask, const void* blob, SIZE_T blob_size, REFIID riid,
                                            void** root_signature) {
    if (auto f = platform::take_fault("ID3D12Device::CreateRootSignature")) return static_cast<HRESULT>(*f);
    if (!root_signature) return E_INVALIDARG;
    *root_signature = nullptr;
    // A root signature may be shared by several nodes.
    if (node_mask >= (1u << adapter_.node_count)) return E_INVALIDARG;
    decoded_root_signature decoded;
    if (!decode_root_signature(blob, blob_size, decoded)) return E_INVALIDARG;
    decoded.node_mask = node_mask;
    trace_call("ID3D12Device::CreateRootSignature(node mask " + std::to_string(node_mask) + ", " +
               std::to_string(decoded.parameters.size()) + " parameters, flags " + std::to_string(decoded.flags) +
               ")");
    return hand_out(new standin_root_signature(std::move(decoded)), riid, root_signature);
}

}  // namespace platform::d3d12

namespace platform::d3d12 {
namespace {

// Both versions as one shape: the 1.0 description with the 1.1 flags beside
// it (zero for 1.0).
struct root_signature_source {
    D3D12_ROOT_SIGNATURE_DESC desc{};
    std::vector<D3D12_ROOT_PARAMETER> parameters;
    std::vector<std::vector<D3D12_DESCRIPTOR_RANGE>> ranges;
    std::vector<std::vector<D3D12_DESCRIPTOR_RANGE_FLAGS>> range_flags;
    std::vector<D3D12_ROOT_DESCRIPTOR_FLAGS> descriptor_flags;
};

// The reason the platform refuses the flags of a 1.1 description; empty
// when they are valid.
std::string invalid_flags(const D3D12_ROOT_SIGNATURE_DESC1& desc) {
    if (desc.NumParameters > 0 && !desc.pParameters) return "Root parameters are null.";
    for (UINT i = 0; i < desc.NumParameters; ++i) {
        const D3D12_ROOT_PARAMETER1& p = desc.pParameters[i];
        const std::string where = "Root parameter " + std::to_string(i) + ": ";
        if (p.ParameterType == D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE) {
            const auto& t = p.DescriptorTable;
            if (t.NumDescriptorRanges > 0 && !t.pDescriptorRanges) return where + "descriptor ranges are null.";
            for (UINT r = 0; r < t.NumDescriptorRanges; ++r) {
                const auto& range = t.pDescriptorRanges[r];
                const std::uint32_t flags = range.Flags;
                if (flags & ~0xfu) return where + "unknown descriptor range flags.";
                const std::uint32_t data = flags & 0xeu;
                if (range.RangeType == D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER && data != 0)
                    return where + "sampler ranges take no data flags.";
                if ((data & (data - 1)) != 0) return where + "at most one data flag per range.";
                if ((flags & D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE) &&
                    (flags & D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC))
                    return where + "volatile descriptors cannot point at static data.";
            }
        } else if (p.ParameterType != D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS) {
            const std::uint32_t flags = p.Descriptor.Flags;
            if ((flags & ~0xeu) || (flags & (flags - 1)) != 0) return where + "invalid root descriptor flags.";
        }
    }
    return {};
}

root_signature_source source_of(const D3D12_ROOT_SIGNATURE_DESC1& desc) {
    root_signature_source out;
    out.desc = {desc.NumParameters, nullptr, desc.NumStaticSamplers, desc.pStaticSamplers, desc.Flags};
    for (UINT i = 0; i < desc.NumParameters; ++i) {
        const D3D12_ROOT_PARAMETER1& p = desc.pParameters[i];
        D3D12_ROOT_PARAMETER converted{};
        converted.ParameterType = p.ParameterType;
        converted.ShaderVisibility = p.ShaderVisibility;
        std::vector<D3D12_DESCRIPTOR_RANGE> ranges;
        std::vector<D3D12_DESCRIPTOR_RANGE_FLAGS> flags;
        D3D12_ROOT_DESCRIPTOR_FLAGS descriptor_flags = D3D12_ROOT_DESCRIPTOR_FLAG_NONE;
        switch (p.ParameterType) {
            case D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE:
                for (UINT r = 0; r < p.DescriptorTable.NumDescriptorRanges; ++r) {
                    const auto& range = p.DescriptorTable.pDescriptorRanges[r];
                    ranges.push_back({range.RangeType, range.NumDescriptors, range.BaseShaderRegister,
                                      range.RegisterSpace, range.OffsetInDescriptorsFromTableStart});
                    flags.push_back(range.Flags);
                }
                converted.DescriptorTable = {p.DescriptorTable.NumDescriptorRanges, nullptr};
                break;
            case D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS: converted.Constants = p.Constants; break;
            default:
                converted.Descriptor = {p.Descriptor.ShaderRegister, p.Descriptor.RegisterSpace};
                descriptor_flags = p.Descriptor.Flags;
                break;
        }
        out.parameters.push_back(converted);
        out.ranges.push_back(std::move(ranges));
        out.range_flags.push_back(std::move(flags));
        out.descriptor_flags.push_back(descriptor_flags);
    }
    // Pointers last: the vectors no longer move.
    for (std::size_t i = 0; i < out.parameters.size(); ++i)
        if (out.parameters[i].ParameterType == D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE)
            out.parameters[i].DescriptorTable.pDescriptorRanges = out.ranges[i].data();
    out.desc.pParameters = out.parameters.empty() ? nullptr : out.parameters.data();
    return out;
}

// Writes the blob; `flags` (1.1 only) gives the range and descriptor flags
// of each parameter.
ID3DBlob* serialize(const D3D12_ROOT_SIGNATURE_DESC& desc, const root_signature_source* flags) {
    word_writer out;
    out.put(flags ? blob_magic_1_1 : blob_magic);
    out.put(desc.Flags);
    out.put(desc.NumParameters);
    for (UINT i = 0; i < desc.NumParameters; ++i) {
        const D3D12_ROOT_PARAMETER& p = desc.pParameters[i];
        out.put(static_cast<std::uint32_t>(p.ParameterType));
        out.put(static_cast<std::uint32_t>(p.ShaderVisibility));
        switch (p.ParameterType) {
            case D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE:
                out.put(p.DescriptorTable.NumDescriptorRanges);
                for (UINT r = 0; r < p.DescriptorTable.NumDescriptorRanges; ++r) {
                    const D3D12_DESCRIPTOR_RANGE& range = p.DescriptorTable.pDescriptorRanges[r];
                    out.put(static_cast<std::uint32_t>(range.RangeType));
                    out.put(range.NumDescriptors);
                    out.put(range.BaseShaderRegister);
                    out.put(range.RegisterSpace);
                    out.put(range.OffsetInDescriptorsFromTableStart);
                    if (flags) out.put(flags->range_flags[i][r]);
                }
                break;
            case D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS:
                out.put(p.Constants.ShaderRegister);
                out.put(p.Constants.RegisterSpace);
                out.put(p.Constants.Num32BitValues);
                break;
            default:
                out.put(p.Descriptor.ShaderRegister);
                out.put(p.Descriptor.RegisterSpace);
                if (flags) out.put(flags->descriptor_flags[i]);
                break;
        }
    }
    out.put(desc.NumStaticSamplers);
    for (UINT i = 0; i < desc.NumStaticSamplers; ++i) {
        std::uint32_t words[sizeof(D3D12_STATIC_SAMPLER_DESC) / 4];
        std::memcpy(words, &desc.pStaticSamplers[i], sizeof words);
        for (std::uint32_t w : words) out.put(w);
    }
    return new standin_blob(out.take());
}

// The serializers' common path: faults, arguments and the refusal blob.
HRESULT begin_serialize(const char* fault_name, bool valid_arguments, ID3DBlob** blob, ID3DBlob** error_blob) {
    if (blob) *blob = nullptr;
    if (error_blob) *error_blob = nullptr;
    if (auto f = platform::take_fault(fault_name)) {
        if (error_blob) *error_blob = text_blob("Serialization failed (injected fault).");
        return static_cast<HRESULT>(*f);
    }
    return valid_arguments && blob ? S_OK : E_INVALIDARG;
}

HRESULT refuse(const std::string& reason, ID3DBlob** error_blob) {
    if (error_blob) *error_blob = text_blob(reason);
    return E_INVALIDARG;
}

}  // namespace
}  // namespace platform::d3d12

HRESULT D3D12SerializeRootSignature(const D3D12_ROOT_SIGNATURE_DESC* desc, D3D_ROOT_SIGNATURE_VERSION version,
                                    ID3DBlob** blob, ID3DBlob** error_blob) {
    using namespace platform::d3d12;
    if (HRESULT hr = begin_serialize("D3D12SerializeRootSignature", desc != nullptr, blob, error_blob); hr != S_OK)
        return hr;
    const std::string reason = version == D3D_ROOT_SIGNATURE_VERSION_1_0
                                   ? invalid_reason(*desc)
                                   : "Only root signature version 1.0 is supported.";
    if (!reason.empty()) return refuse(reason, error_blob);
    trace_call("D3D12SerializeRootSignature(" + std::to_string(desc->NumParameters) + " parameters, flags " +
               std::to_string(desc->Flags) + ")");
    *blob = serialize(*desc, nullptr);
    return S_OK;
}

HRESULT D3D12SerializeVersionedRootSignature(const D3D12_VERSIONED_ROOT_SIGNATURE_DESC* desc, ID3DBlob** blob,
                                             ID3DBlob** error_blob) {
    using namespace platform::d3d12;
    if (HRESULT hr = begin_serialize("D3D12SerializeVersionedRootSignature", desc != nullptr, blob, error_blob);
        hr != S_OK)
        return hr;
    if (desc->Version == D3D_ROOT_SIGNATURE_VERSION_1_0) {
        if (std::string reason = invalid_reason(desc->Desc_1_0); !reason.empty()) return refuse(reason, error_blob);
        trace_call("D3D12SerializeVersionedRootSignature(1.0, " + std::to_string(desc->Desc_1_0.NumParameters) +
                   " parameters, flags " + std::to_string(desc->Desc_1_0.Flags) + ")");
        *blob = serialize(desc->Desc_1_0, nullptr);
        return S_OK;
    }
    if (desc->Version != D3D_ROOT_SIGNATURE_VERSION_1_1) return refuse("Unknown root signature version.", error_blob);
    const D3D12_ROOT_SIGNATURE_DESC1& d = desc->Desc_1_1;
    if (std::string reason = invalid_flags(d); !reason.empty()) return refuse(reason, error_blob);
    const root_signature_source source = source_of(d);
    if (std::string reason = invalid_reason(source.desc); !reason.empty()) return refuse(reason, error_blob);
    trace_call("D3D12SerializeVersionedRootSignature(1.1, " + std::to_string(d.NumParameters) +
               " parameters, flags " + std::to_string(d.Flags) + ")");
    *blob = serialize(source.desc, &source);
    return S_OK;
}
