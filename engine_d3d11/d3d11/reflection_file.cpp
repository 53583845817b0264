#include "engine_d3d11/d3d11/reflection_file.hpp"

#include <cstring>
#include <map>

#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/native_file_output_stream.hpp"
#include "engine/zel/stream_contents.hpp"

namespace zel::inline d3d11 {
namespace {

// The description's 36 values after Version and Creator, in structure order.
constexpr std::size_t counted_fields = 36;
constexpr std::size_t binding_bytes = 8 * 4;
constexpr std::size_t buffer_bytes = 5 * 4;
constexpr std::size_t variable_bytes = 16 * 4;
constexpr std::size_t parameter_bytes = 8 * 4;
constexpr std::uint32_t last_binding_type = D3D_SIT_UAV_RWSTRUCTURED_WITH_COUNTER;

UINT* counted_field(D3D11_SHADER_DESC& d, std::size_t i) {
    UINT* const fields[counted_fields] = {&d.Flags,
                                          &d.ConstantBuffers,
                                          &d.BoundResources,
                                          &d.InputParameters,
                                          &d.OutputParameters,
                                          &d.InstructionCount,
                                          &d.TempRegisterCount,
                                          &d.TempArrayCount,
                                          &d.DefCount,
                                          &d.DclCount,
                                          &d.TextureNormalInstructions,
                                          &d.TextureLoadInstructions,
                                          &d.TextureCompInstructions,
                                          &d.TextureBiasInstructions,
                                          &d.TextureGradientInstructions,
                                          &d.FloatInstructionCount,
                                          &d.IntInstructionCount,
                                          &d.UintInstructionCount,
                                          &d.StaticFlowControlCount,
                                          &d.DynamicFlowControlCount,
                                          &d.MacroInstructionCount,
                                          &d.ArrayInstructionCount,
                                          &d.CutInstructionCount,
                                          &d.EmitInstructionCount,
                                          reinterpret_cast<UINT*>(&d.GSOutputTopology),
                                          &d.GSMaxOutputVertexCount,
                                          reinterpret_cast<UINT*>(&d.InputPrimitive),
                                          &d.PatchConstantParameters,
                                          &d.cGSInstanceCount,
                                          &d.cControlPoints,
                                          reinterpret_cast<UINT*>(&d.HSOutputPrimitive),
                                          reinterpret_cast<UINT*>(&d.HSPartitioning),
                                          reinterpret_cast<UINT*>(&d.TessellatorDomain),
                                          &d.cBarrierInstructions,
                                          &d.cInterlockedInstructions,
                                          &d.cTextureStoreInstructions};
    return fields[i];
}

class writer {
public:
    explicit writer(const std::set<std::string>& strings) {
        std::uint32_t i = 0;
        for (const std::string& s : strings) m_indices.emplace(s, i++);
    }
    void u32(std::uint32_t value) {
        std::uint8_t b[4];
        std::memcpy(b, &value, 4);  // the machine's little-endian order
        m_bytes.insert(m_bytes.end(), b, b + 4);
    }
    void u16(std::uint16_t value) {
        std::uint8_t b[2];
        std::memcpy(b, &value, 2);
        m_bytes.insert(m_bytes.end(), b, b + 2);
    }
    void text(const std::string& s) { m_bytes.insert(m_bytes.end(), s.c_str(), s.c_str() + s.size() + 1); }
    // A name that is not in the set, and no name, are written as 0xDEAD.
    void name(const char* s) {
        const auto found = s ? m_indices.find(s) : m_indices.end();
        u32(found == m_indices.end() ? no_string_index : found->second);
    }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::map<std::string, std::uint32_t> m_indices;
    std::vector<std::uint8_t> m_bytes;
};

class reader {
public:
    explicit reader(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    bool u32(std::uint32_t& value) { return take(&value, 4); }
    bool u32(UINT* value) { return u32(*value); }
    bool u16(std::uint16_t& value) { return take(&value, 2); }
    bool take(void* out, std::size_t count) {
        if (remaining() < count) return false;
        std::memcpy(out, m_bytes.data() + m_position, count);
        m_position += count;
        return true;
    }
    std::size_t remaining() const { return m_bytes.size() - m_position; }
    // A record count the rest of the file can hold.
    bool fits(std::uint64_t count, std::size_t record_bytes) const { return count <= remaining() / record_bytes; }
    const std::uint8_t* here() const { return m_bytes.data() + m_position; }
    void advance(std::size_t count) { m_position += count; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

std::vector<std::uint8_t> read_whole_file(const std::string& path) {
    zel::file_input_stream stream(path);
    const zel::stream_contents contents = zel::read_stream_contents(stream);
    return std::vector<std::uint8_t>(contents.data.get(), contents.data.get() + contents.size);
}

}  // namespace

bool write_reflection_file(const std::string& path, const shader_descriptions& d) {
    // Each length is stored as a u16 of the byte count plus one.
    if (d.strings.size() >= no_string_index) return false;
    for (const std::string& s : d.strings)
        if (s.size() >= 0xFFFF) return false;

    writer w(d.strings);
    w.u32(1);
    w.u32(static_cast<std::uint32_t>(d.strings.size()));
    for (const std::string& s : d.strings) {
        w.u16(static_cast<std::uint16_t>(s.size() + 1));
        w.text(s);
    }
    D3D11_SHADER_DESC desc = d.desc;
    // The groups' counts are those of the vectors written.
    desc.BoundResources = static_cast<UINT>(d.resource_bindings.size());
    desc.ConstantBuffers = static_cast<UINT>(d.constant_buffers.size());
    desc.InputParameters = static_cast<UINT>(d.input_parameters.size());
    w.u32(desc.Version);
    w.name(desc.Creator);
    for (std::size_t i = 0; i < counted_fields; ++i) w.u32(*counted_field(desc, i));
    for (const auto& b : d.resource_bindings) {
        w.name(b.Name);
        for (UINT v : {static_cast<UINT>(b.Type), b.BindPoint, b.BindCount, b.uFlags, static_cast<UINT>(b.ReturnType),
                       static_cast<UINT>(b.Dimension), b.NumSamples})
            w.u32(v);
    }
    for (const auto& c : d.constant_buffers) {
        w.name(c.desc.Name);
        const UINT variables = static_cast<UINT>(c.variable_descs.size());
        for (UINT v : {static_cast<UINT>(c.desc.Type), variables, c.desc.Size, c.desc.uFlags}) w.u32(v);
        for (UINT k = 0; k < variables; ++k) {
            const auto& v = c.variable_descs[k];
            const D3D11_SHADER_TYPE_DESC t = k < c.variable_type_descs.size() ? c.variable_type_descs[k]
                                                                               : D3D11_SHADER_TYPE_DESC{};
            w.name(v.Name);
            for (UINT x : {v.StartOffset, v.Size, v.uFlags, v.StartTexture, v.TextureSize, v.StartSampler,
                           v.SamplerSize, static_cast<UINT>(t.Class), static_cast<UINT>(t.Type), t.Rows, t.Columns,
                           t.Elements, t.Members, t.Offset})
                w.u32(x);
            w.name(t.Name);
        }
    }
    for (const auto& p : d.input_parameters) {
        w.name(p.SemanticName);
        for (UINT v : {p.SemanticIndex, p.Register, static_cast<UINT>(p.SystemValueType),
                       static_cast<UINT>(p.ComponentType), static_cast<UINT>(p.Mask),
                       static_cast<UINT>(p.ReadWriteMask), p.Stream})
            w.u32(v);
    }
    zel::native_file_output_stream out(path, false);
    out.write(w.bytes().data(), w.bytes().size());
    out.close();
    return true;
}

bool read_reflection_file(const std::string& path, shader_descriptions& result) {
    if (!zel::file_exists(path)) return false;
    reader r(read_whole_file(path));
    shader_descriptions d;
    std::vector<const char*> table;
    // Resolves a stored index; false for one that names no string.
    auto name = [&](const char*& out) {
        std::uint32_t index = 0;
        if (!r.u32(index)) return false;
        if (index == no_string_index) {
            out = nullptr;
            return true;
        }
        if (index >= table.size()) return false;
        out = table[index];
        return true;
    };

    std::uint32_t format = 0, count = 0;
    if (!r.u32(format) || !r.u32(count) || !r.fits(count, 2)) return false;  // any format value is taken
    table.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t length = 0;
        if (!r.u16(length) || length == 0 || r.remaining() < length) return false;
        const char* text = reinterpret_cast<const char*>(r.here());
        if (text[length - 1] != '\0' || std::memchr(text, '\0', length - 1)) return false;
        table.push_back(d.intern(text));
        r.advance(length);
    }

    D3D11_SHADER_DESC& desc = d.desc;
    if (!r.u32(&desc.Version) || !name(desc.Creator)) return false;
    for (std::size_t i = 0; i < counted_fields; ++i)
        if (!r.u32(counted_field(desc, i))) return false;

    if (!r.fits(desc.BoundResources, binding_bytes)) return false;
    d.resource_bindings.resize(desc.BoundResources);
    for (auto& b : d.resource_bindings) {
        std::uint32_t v[7];
        if (!name(b.Name) || !r.take(v, sizeof v) || v[0] > last_binding_type) return false;
        b.Type = static_cast<D3D_SHADER_INPUT_TYPE>(v[0]);
        b.BindPoint = v[1];
        b.BindCount = v[2];
        b.uFlags = v[3];
        b.ReturnType = static_cast<D3D_RESOURCE_RETURN_TYPE>(v[4]);
        b.Dimension = static_cast<D3D_SRV_DIMENSION>(v[5]);
        b.NumSamples = v[6];
    }

    if (!r.fits(desc.ConstantBuffers, buffer_bytes)) return false;
    d.constant_buffers.resize(desc.ConstantBuffers);
    for (auto& c : d.constant_buffers) {
        std::uint32_t v[4];
        if (!name(c.desc.Name) || !r.take(v, sizeof v) || !r.fits(v[1], variable_bytes)) return false;
        c.desc.Type = static_cast<D3D_CBUFFER_TYPE>(v[0]);
        c.desc.Variables = v[1];
        c.desc.Size = v[2];
        c.desc.uFlags = v[3];
        c.variable_descs.resize(c.desc.Variables);
        c.variable_type_descs.resize(c.desc.Variables);
        for (UINT k = 0; k < c.desc.Variables; ++k) {
            auto& var = c.variable_descs[k];
            auto& t = c.variable_type_descs[k];
            std::uint32_t x[14];
            if (!name(var.Name) || !r.take(x, sizeof x) || !name(t.Name)) return false;
            var.StartOffset = x[0];
            var.Size = x[1];
            var.uFlags = x[2];
            var.DefaultValue = nullptr;
            var.StartTexture = x[3];
            var.TextureSize = x[4];
            var.StartSampler = x[5];
            var.SamplerSize = x[6];
            t.Class = static_cast<D3D_SHADER_VARIABLE_CLASS>(x[7]);
            t.Type = static_cast<D3D_SHADER_VARIABLE_TYPE>(x[8]);
            t.Rows = x[9];
            t.Columns = x[10];
            t.Elements = x[11];
            t.Members = x[12];
            t.Offset = x[13];
        }
    }

    if (!r.fits(desc.InputParameters, parameter_bytes)) return false;
    d.input_parameters.resize(desc.InputParameters);
    for (auto& p : d.input_parameters) {
        std::uint32_t v[7];
        if (!name(p.SemanticName) || !r.take(v, sizeof v)) return false;
        p.SemanticIndex = v[0];
        p.Register = v[1];
        p.SystemValueType = static_cast<D3D_NAME>(v[2]);
        p.ComponentType = static_cast<D3D_REGISTER_COMPONENT_TYPE>(v[3]);
        p.Mask = static_cast<BYTE>(v[4]);
        p.ReadWriteMask = static_cast<BYTE>(v[5]);
        p.Stream = v[6];
        p.MinPrecision = static_cast<D3D_MIN_PRECISION>(0);
    }
    if (r.remaining() != 0) return false;
    result = std::move(d);
    return true;
}

}  // namespace zel::d3d11
