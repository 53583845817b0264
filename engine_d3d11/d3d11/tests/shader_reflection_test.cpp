#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <tuple>

#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/reflection_file.hpp"
#include "engine_d3d11/d3d11/shader_compiler.hpp"
#include "engine_d3d11/d3d11/shader_reflection.hpp"
#include "engine_d3d11/d3d11/tests/shader_test_support.hpp"
#include "platform/machine/faults.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zel::d3d11;
using namespace zel::d3d11::shader_testing;

std::string text(const char* s) { return s ? s : "<null>"; }

class D3D11ShaderReflection : public ::testing::Test {
public:
    blob compile(const std::string& source, shader_type stage, D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0,
                 const std::string& cache_root = "") {
        shader_compiler compiler(level_of(level), nullptr, false, cache_root);
        return compiler.compile_shader(source, "main", stage, "reflected");
    }
    std::unique_ptr<shader_reflection> reflect(const blob& b, shader_type stage,
                                               D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0) {
        return std::make_unique<shader_reflection>(symbols, shader_profile::of(stage, level_of(level)), b);
    }
    std::string cache_root() const { return (documents.root() / "cache").string(); }

    scoped_documents documents;
    zel::symbol_table symbols;
    platform::scoped_faults faults;
};

TEST_F(D3D11ShaderReflection, TextureArraySplitsIntoOneBindPerElement) {
    const blob b = compile(R"(
Texture2D Tex[4] : register(t3);
SamplerState linear_sampler : register(s1);
float4 main(float2 uv : TexCoord) : SV_Target {
    return Tex[0].Sample(linear_sampler, uv) + Tex[1].Sample(linear_sampler, uv) +
           Tex[2].Sample(linear_sampler, uv) + Tex[3].Sample(linear_sampler, uv);
})",
                           shader_type::pixel);
    const auto r = reflect(b, shader_type::pixel);
    ASSERT_EQ(r->shader_resource_binds().size(), 4u);
    for (std::size_t l = 0; l < 4; ++l) {
        const input_bind& bind = r->input_binds()[r->shader_resource_binds()[l]];
        EXPECT_EQ(bind.name.name(), "Tex[" + std::to_string(l) + "]");
        EXPECT_EQ(bind.desc.BindPoint, 3 + l);
        EXPECT_EQ(bind.desc.BindCount, 1u);
        EXPECT_EQ(bind.desc.Name, nullptr);
        EXPECT_EQ(bind.stage, shader_type::pixel);
    }
    ASSERT_EQ(r->sampler_binds().size(), 1u);
    EXPECT_EQ(r->input_binds()[r->sampler_binds()[0]].name.name(), "linear_sampler");
    EXPECT_EQ(r->input_binds()[r->sampler_binds()[0]].desc.BindPoint, 1u);
    EXPECT_TRUE(r->constant_buffer_binds().empty());
    EXPECT_GE(r->texture_instruction_count(), 4u);
}

TEST_F(D3D11ShaderReflection, ConstantBufferLayoutsAndInputSignature) {
    const blob b = compile(R"(
cbuffer object_constants : register(b2) { float4x4 world; float3 tint; float fade; };
cbuffer frame_constants : register(b0) { float time; };
struct input { float3 position : Position; float2 uv : TexCoord1; };
float4 main(input i) : SV_Position {
    return mul(float4(i.position * tint * fade * time, 1), world) + float4(i.uv, 0, 0);
})",
                           shader_type::vertex);
    const auto r = reflect(b, shader_type::vertex);
    ASSERT_EQ(r->constant_buffer_count(), 2u);
    std::map<std::string, std::shared_ptr<constant_buffer_reflection>> by_name;
    for (std::size_t i = 0; i < r->constant_buffer_count(); ++i) {
        auto cb = r->constant_buffer(i);
        EXPECT_EQ(cb->bind().name.name(), cb->name()) << "each bind has its own buffer's layout";
        EXPECT_EQ(text(cb->desc().Name), cb->name());
        by_name[cb->name()] = cb;
    }
    const auto& object = *by_name.at("object_constants");
    EXPECT_EQ(object.bind().desc.BindPoint, 2u);
    ASSERT_EQ(object.variables().size(), 3u);
    EXPECT_EQ(object.find_variable("world"), 0);
    EXPECT_EQ(object.find_variable("tint"), 1);
    EXPECT_EQ(object.find_variable("fade"), 2);
    EXPECT_EQ(object.find_variable("missing"), -1);
    EXPECT_EQ(object.variables()[1].desc.StartOffset, 64u);
    EXPECT_EQ(object.variables()[1].desc.Size, 12u);
    EXPECT_EQ(object.variables()[2].desc.StartOffset, 76u);
    EXPECT_EQ(object.variables()[0].type.Rows, 4u);
    EXPECT_EQ(text(object.variables()[2].desc.Name), "fade");
    EXPECT_EQ(object.variables()[2].symbol.name(), "fade");
    EXPECT_EQ(by_name.at("frame_constants")->variables().at(0).desc.Size, 4u);

    const auto& elements = r->input_signature()->elements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].semantic.name().name(), "Position");
    EXPECT_EQ(elements[0].semantic.indexed_name().name(), "Position0");
    EXPECT_EQ(elements[1].semantic.name().name(), "TexCoord");
    EXPECT_EQ(elements[1].semantic.index(), 1u);
    EXPECT_EQ(elements[1].semantic.indexed_name().name(), "TexCoord1");
    EXPECT_EQ(elements[1].desc.SemanticIndex, 1u);
}

TEST_F(D3D11ShaderReflection, Level9InstructionLimits) {
    const std::string pixel = R"(
Texture2D t : register(t0);
SamplerState s : register(s0);
float4 main(float2 uv : TexCoord) : SV_Target { return t.Sample(s, uv); })";
    const std::string vertex = "float4 main(float4 p : Position) : SV_Position { return p; }";
    struct row {
        const char* what;
        shader_type stage;
        D3D_FEATURE_LEVEL level;
        platform::d3dcompiler::instruction_counts counts;
        const char* failed_check;  // null: passes
        unsigned line;
    };
    platform::d3dcompiler::instruction_counts textures_33;
    textures_33.texture_normal = 30;
    textures_33.texture_load = 3;
    platform::d3dcompiler::instruction_counts arithmetic_65;
    arithmetic_65.float_instructions = 65;
    platform::d3dcompiler::instruction_counts arithmetic_513;
    arithmetic_513.float_instructions = 513;
    platform::d3dcompiler::instruction_counts vertex_200;
    vertex_200.float_instructions = 200;
    platform::d3dcompiler::instruction_counts vertex_257;
    vertex_257.float_instructions = 250;
    vertex_257.dynamic_flow_control = 7;
    const row rows[] = {
        {"33 texture instructions at 9_1", shader_type::pixel, D3D_FEATURE_LEVEL_9_1, textures_33,
         "texture_instruction_count() <= 32", 84},
        {"33 texture instructions at 9_2", shader_type::pixel, D3D_FEATURE_LEVEL_9_2, textures_33,
         "texture_instruction_count() <= 32", 84},
        {"65 arithmetic instructions at 9_1", shader_type::pixel, D3D_FEATURE_LEVEL_9_1, arithmetic_65,
         "arithmetic_instruction_count() <= 64", 85},
        {"33 texture instructions at 9_3", shader_type::pixel, D3D_FEATURE_LEVEL_9_3, textures_33, nullptr, 0},
        {"513 arithmetic instructions at 9_3", shader_type::pixel, D3D_FEATURE_LEVEL_9_3, arithmetic_513,
         "arithmetic_instruction_count() <= 512", 80},
        {"33 texture instructions at 10_0", shader_type::pixel, D3D_FEATURE_LEVEL_10_0, textures_33, nullptr, 0},
        {"200 vertex instructions at 9_3", shader_type::vertex, D3D_FEATURE_LEVEL_9_3, vertex_200, nullptr, 0},
        {"257 vertex instructions at 9_3", shader_type::vertex, D3D_FEATURE_LEVEL_9_3, vertex_257,
         "instruction_count() <= 256", 73},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const blob b = compile(r.stage == shader_type::pixel ? pixel : vertex, r.stage, r.level);
        platform::d3dcompiler::set_reported_instruction_counts(r.counts);
        try {
            reflect(b, r.stage, r.level);
            EXPECT_EQ(r.failed_check, nullptr) << "passed";
        } catch (const d3d11_error& e) {
            ASSERT_NE(r.failed_check, nullptr) << e.what();
            const std::string what = e.what();
            EXPECT_NE(what.find(std::string("Expression: ") + r.failed_check), std::string::npos) << what;
            EXPECT_NE(what.find("Line: " + std::to_string(r.line)), std::string::npos) << what;
            EXPECT_NE(what.find("File: shader_reflection"), std::string::npos) << what;
        }
        platform::d3dcompiler::set_reported_instruction_counts(std::nullopt);
    }
}

TEST_F(D3D11ShaderReflection, ReflectionFailuresNameTheirCall) {
    const blob b = compile(tone_map_source, shader_type::pixel);
    struct row {
        const char* fault;
        const char* expression;
    };
    for (const row r : {row{"D3DReflect", "D3DReflect(shader_data.blob().pointer()"},
                        row{"ID3D11ShaderReflection::GetDesc", "native->GetDesc(&m_native_desc)"},
                        row{"ID3D11ShaderReflection::GetResourceBindingDesc",
                            "native->GetResourceBindingDesc(i, &m_resource_binding_descs[i])"},
                        row{"ID3D11ShaderReflection::GetInputParameterDesc",
                            "native->GetInputParameterDesc(i, &m_input_parameter_descs[i])"}}) {
        SCOPED_TRACE(r.fault);
        platform::inject_fault(r.fault, static_cast<std::int64_t>(E_FAIL));
        try {
            reflect(b, shader_type::pixel);
            FAIL() << "no error";
        } catch (const function_error& e) {
            EXPECT_NE(std::string(e.what()).find(r.expression), std::string::npos) << e.what();
        }
    }
}

// ---- the cache file ------------------------------------------------------------------------------

void expect_same(const shader_descriptions& a, const shader_descriptions& b) {
    EXPECT_EQ(a.strings, b.strings);
    EXPECT_EQ(text(a.desc.Creator), text(b.desc.Creator));
    // Member by member: the records have padding (after Version, and at the
    // end of a binding), whose bytes a copy need not keep.
    const D3D11_SHADER_DESC &x = a.desc, &y = b.desc;
    EXPECT_EQ(x.Version, y.Version);
    constexpr std::size_t counts = offsetof(D3D11_SHADER_DESC, Flags);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&x) + counts, reinterpret_cast<const char*>(&y) + counts,
                          sizeof x - counts),
              0);
    ASSERT_EQ(a.resource_bindings.size(), b.resource_bindings.size());
    for (std::size_t i = 0; i < a.resource_bindings.size(); ++i) {
        const auto &p = a.resource_bindings[i], &q = b.resource_bindings[i];
        EXPECT_EQ(text(p.Name), text(q.Name));
        const auto fields = [](const D3D11_SHADER_INPUT_BIND_DESC& d) {
            return std::tuple(d.Type, d.BindPoint, d.BindCount, d.uFlags, d.ReturnType, d.Dimension, d.NumSamples);
        };
        EXPECT_EQ(fields(p), fields(q));
    }
    ASSERT_EQ(a.constant_buffers.size(), b.constant_buffers.size());
    for (std::size_t i = 0; i < a.constant_buffers.size(); ++i) {
        const auto &p = a.constant_buffers[i], &q = b.constant_buffers[i];
        EXPECT_EQ(text(p.desc.Name), text(q.desc.Name));
        EXPECT_EQ(p.desc.Type, q.desc.Type);
        EXPECT_EQ(p.desc.Size, q.desc.Size);
        ASSERT_EQ(p.variable_descs.size(), q.variable_descs.size());
        for (std::size_t k = 0; k < p.variable_descs.size(); ++k) {
            EXPECT_EQ(text(p.variable_descs[k].Name), text(q.variable_descs[k].Name));
            EXPECT_EQ(p.variable_descs[k].StartOffset, q.variable_descs[k].StartOffset);
            EXPECT_EQ(p.variable_descs[k].Size, q.variable_descs[k].Size);
            EXPECT_EQ(q.variable_descs[k].DefaultValue, nullptr);
            EXPECT_EQ(text(p.variable_type_descs[k].Name), text(q.variable_type_descs[k].Name));
            EXPECT_EQ(p.variable_type_descs[k].Class, q.variable_type_descs[k].Class);
            EXPECT_EQ(p.variable_type_descs[k].Columns, q.variable_type_descs[k].Columns);
        }
    }
    ASSERT_EQ(a.input_parameters.size(), b.input_parameters.size());
    for (std::size_t i = 0; i < a.input_parameters.size(); ++i) {
        const auto &p = a.input_parameters[i], &q = b.input_parameters[i];
        EXPECT_EQ(text(p.SemanticName), text(q.SemanticName));
        EXPECT_EQ(p.SemanticIndex, q.SemanticIndex);
        EXPECT_EQ(p.Register, q.Register);
        EXPECT_EQ(p.Mask, q.Mask);
        EXPECT_EQ(p.ReadWriteMask, q.ReadWriteMask);
        EXPECT_EQ(q.MinPrecision, 0);
    }
}

TEST_F(D3D11ShaderReflection, CacheFileWrittenAndReadBackEqual) {
    const blob b = compile(R"(
cbuffer c : register(b0) { float4 tint; float2 offset; };
Texture2D t : register(t0);
SamplerState s : register(s0);
float4 main(float4 p : SV_Position, float2 uv : TexCoord) : SV_Target { return t.Sample(s, uv + offset) * tint; })",
                           shader_type::pixel, D3D_FEATURE_LEVEL_11_0, cache_root());
    ASSERT_FALSE(b.name().empty());
    const auto first = reflect(b, shader_type::pixel);
    EXPECT_FALSE(first->read_from_cache());
    ASSERT_TRUE(fs::exists(b.name() + ".reflection"));

    platform::inject_fault("D3DReflect", static_cast<std::int64_t>(E_FAIL));  // a warm start never reflects
    const auto second = reflect(b, shader_type::pixel);
    EXPECT_TRUE(second->read_from_cache());
    shader_descriptions a, c;
    ASSERT_TRUE(read_reflection_file(b.name() + ".reflection", a));
    EXPECT_EQ(a.desc.BoundResources, 3u);
    EXPECT_EQ(second->m_resource_binding_descs().size(), 3u);
    EXPECT_EQ(second->input_binds().size(), first->input_binds().size());
    EXPECT_EQ(second->constant_buffer(0)->variables().at(1).desc.StartOffset, 16u);
    EXPECT_EQ(second->input_signature()->elements().back().semantic.indexed_name().name(), "TexCoord0");
    EXPECT_EQ(second->texture_instruction_count(), first->texture_instruction_count());

    // Written from the extracted descriptions, read back the same.
    const std::string again = (documents.root() / "again.reflection").string();
    ASSERT_TRUE(write_reflection_file(again, a));
    ASSERT_TRUE(read_reflection_file(again, c));
    expect_same(a, c);
    EXPECT_GT(first->m_input_parameter_descs().size(), 0u);
}

// A small record: one constant buffer with one variable whose type has no
// name, and no input parameters, so that the type's name is the file's
// last value.
shader_descriptions small_record(const std::string& long_name = "") {
    shader_descriptions d;
    d.desc.Version = 0x50;
    d.desc.Creator = d.intern("test compiler");
    d.desc.ConstantBuffers = 1;
    d.desc.BoundResources = 1;
    d.resource_bindings.push_back({d.intern("c"), D3D_SIT_CBUFFER, 0, 1, 0, static_cast<D3D_RESOURCE_RETURN_TYPE>(0),
                                   static_cast<D3D_SRV_DIMENSION>(0), 0});
    constant_buffer_info info;
    info.desc = {d.intern("c"), D3D_CT_CBUFFER, 1, 16, 0};
    D3D11_SHADER_VARIABLE_DESC v{};
    v.Name = d.intern(long_name.empty() ? "tint" : long_name.c_str());
    v.Size = 16;
    info.variable_descs.push_back(v);
    info.variable_type_descs.push_back(D3D11_SHADER_TYPE_DESC{});  // Name null
    d.constant_buffers.push_back(std::move(info));
    return d;
}

std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(D3D11ShaderReflection, NullNameIsStoredAsDeadAndReadsBackNull) {
    const std::string path = (documents.root() / "small.reflection").string();
    ASSERT_TRUE(write_reflection_file(path, small_record()));
    const auto bytes = file_bytes(path);
    ASSERT_GE(bytes.size(), 4u);
    std::uint32_t last = 0;
    std::memcpy(&last, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(last, 0xDEADu);
    shader_descriptions back;
    ASSERT_TRUE(read_reflection_file(path, back));
    EXPECT_EQ(back.constant_buffers.at(0).variable_type_descs.at(0).Name, nullptr);
    EXPECT_EQ(text(back.constant_buffers.at(0).variable_descs.at(0).Name), "tint");
    expect_same(small_record(), back);
}

TEST_F(D3D11ShaderReflection, NamesTooLongForTheFileAreNotCached) {
    const std::string path = (documents.root() / "long.reflection").string();
    EXPECT_FALSE(write_reflection_file(path, small_record(std::string(65535, 'n'))));
    EXPECT_FALSE(fs::exists(path));
    ASSERT_TRUE(write_reflection_file(path, small_record(std::string(65534, 'n'))));
    shader_descriptions back;
    ASSERT_TRUE(read_reflection_file(path, back));
    EXPECT_EQ(text(back.constant_buffers.at(0).variable_descs.at(0).Name).size(), 65534u);
}

TEST_F(D3D11ShaderReflection, InconsistentCacheFilesAreMisses) {
    const std::string path = (documents.root() / "damaged.reflection").string();
    ASSERT_TRUE(write_reflection_file(path, small_record()));
    const auto good = file_bytes(path);
    // Offsets in the small record: header 4, count 4, then the strings
    // "c", "test compiler", "tint" (2 + 2, 2 + 14, 2 + 5 bytes).
    const std::size_t description = 8 + 4 + 16 + 7;
    const std::size_t bound_resources = description + 8 + 2 * 4;
    const std::size_t binding = description + 8 + 36 * 4;
    auto with_u32 = [&](std::size_t offset, std::uint32_t value) {
        auto bytes = good;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    struct row {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    auto truncated = good;
    truncated.pop_back();
    auto longer = good;
    longer.push_back(0);
    const row rows[] = {
        {"truncated", truncated},
        {"trailing bytes", longer},
        {"more strings than the file holds", with_u32(4, 1000000)},
        {"more bindings than the file holds", with_u32(bound_resources, 0x10000000)},
        {"a string index past the table", with_u32(binding, 3)},
        {"an unknown binding type", with_u32(binding + 4, 99)},
        {"an unterminated string", with_u32(8, 0x63000002)},
    };
    ASSERT_EQ(with_u32(binding, 0).size(), good.size());
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        write_bytes(path, r.bytes);
        shader_descriptions d = small_record();
        EXPECT_FALSE(read_reflection_file(path, d));
        EXPECT_EQ(d.resource_bindings.size(), 1u) << "left as it was";
    }
    write_bytes(path, good);
    shader_descriptions d;
    EXPECT_TRUE(read_reflection_file(path, d)) << "the offsets above point where they should";
}

TEST_F(D3D11ShaderReflection, DamagedCacheFileIsReflectedAgainAndRewritten) {
    const blob b = compile(tone_map_source, shader_type::pixel, D3D_FEATURE_LEVEL_11_0, cache_root());
    reflect(b, shader_type::pixel);
    auto bytes = file_bytes(b.name() + ".reflection");
    bytes.resize(bytes.size() / 2);
    write_bytes(b.name() + ".reflection", bytes);
    const auto rebuilt = reflect(b, shader_type::pixel);
    EXPECT_FALSE(rebuilt->read_from_cache());
    EXPECT_EQ(rebuilt->constant_buffer(0)->name(), "tone_map_constants");
    EXPECT_TRUE(reflect(b, shader_type::pixel)->read_from_cache());
}

TEST_F(D3D11ShaderReflection, ConstantBufferBindsPairWithBuffersByName) {
    // A texture buffer is listed among the constant buffers but bound as a
    // shader resource: position would pair "b" with "a"'s layout.
    shader_descriptions d;
    d.desc.ConstantBuffers = 3;
    d.desc.BoundResources = 3;
    auto bind = [&](const char* name, D3D_SHADER_INPUT_TYPE type, UINT point) {
        d.resource_bindings.push_back({d.intern(name), type, point, 1, 0, static_cast<D3D_RESOURCE_RETURN_TYPE>(0),
                                       static_cast<D3D_SRV_DIMENSION>(0), 0});
    };
    bind("a", D3D_SIT_CBUFFER, 0);
    bind("b", D3D_SIT_CBUFFER, 1);
    bind("lights", D3D_SIT_TBUFFER, 0);
    auto buffer = [&](const char* name, D3D_CBUFFER_TYPE type, const char* variable, UINT size) {
        constant_buffer_info info;
        info.desc = {d.intern(name), type, 1, size, 0};
        D3D11_SHADER_VARIABLE_DESC v{};
        v.Name = d.intern(variable);
        v.Size = size;
        info.variable_descs.push_back(v);
        info.variable_type_descs.push_back(D3D11_SHADER_TYPE_DESC{});
        d.constant_buffers.push_back(std::move(info));
    };
    buffer("lights", D3D_CT_TBUFFER, "light", 64);
    buffer("a", D3D_CT_CBUFFER, "alpha", 16);
    buffer("b", D3D_CT_CBUFFER, "beta", 32);
    const std::string base = (documents.root() / "paired").string();
    ASSERT_TRUE(write_reflection_file(base + ".reflection", d));

    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    const auto r = reflect(blob(bytes, sizeof bytes, base), shader_type::pixel);
    ASSERT_TRUE(r->read_from_cache());
    ASSERT_EQ(r->constant_buffer_count(), 2u);
    EXPECT_EQ(r->constant_buffer(0)->name(), "a");
    EXPECT_EQ(r->constant_buffer(0)->variables().at(0).name, "alpha");
    EXPECT_EQ(r->constant_buffer(0)->bind().desc.BindPoint, 0u);
    EXPECT_EQ(r->constant_buffer(1)->name(), "b");
    EXPECT_EQ(r->constant_buffer(1)->variables().at(0).name, "beta");
    EXPECT_EQ(r->constant_buffer(1)->desc().Size, 32u);
    EXPECT_EQ(r->shader_resource_binds().size(), 1u);
}

}  // namespace
