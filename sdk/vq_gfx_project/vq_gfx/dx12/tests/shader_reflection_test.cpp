// Shader reflection: how shader inputs become binding entries, their order,
// and the `.reflection` file that keeps them.
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_shader_reflection.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "sdk/vq_shared/tests/error_text.hpp"
#include "sdk/vq_std/input_stream.hpp"
#include "sdk/vq_std/output_stream.hpp"

namespace {

using namespace vq_gfx::dx12;
using vq_shared::testing::error_of;

struct string_output : vq_std::output_stream {
    std::string bytes;
    void write(const void* data, std::uint64_t size) override {
        bytes.append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    }
    void flush() override {}
};

// Hands out at most three bytes per read, so reads that need several calls
// are exercised.
struct string_input : vq_std::input_stream {
    explicit string_input(std::string text) : bytes(std::move(text)) {}
    std::string bytes;
    std::size_t at = 0;
    std::uint64_t read(void* buffer, std::uint64_t size) override {
        const std::size_t n = std::min<std::size_t>({static_cast<std::size_t>(size), bytes.size() - at, 3});
        std::memcpy(buffer, bytes.data() + at, n);
        at += n;
        return n;
    }
    std::uint64_t skip(std::uint64_t count) override {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), bytes.size() - at);
        at += n;
        return n;
    }
};

D3D12_SHADER_INPUT_BIND_DESC input(const char* name, D3D_SHADER_INPUT_TYPE type, UINT point, UINT count = 1,
                                   UINT space = 0, D3D_SRV_DIMENSION dimension = D3D_SRV_DIMENSION_UNKNOWN,
                                   UINT samples = 0) {
    D3D12_SHADER_INPUT_BIND_DESC d{};
    d.Name = name;
    d.Type = type;
    d.BindPoint = point;
    d.BindCount = count;
    d.Space = space;
    d.Dimension = dimension;
    d.NumSamples = samples;
    return d;
}

std::uint32_t used_size_200(const char*) { return 200; }

dx_shader_reflection reflect(const std::vector<D3D12_SHADER_INPUT_BIND_DESC>& inputs) {
    dx_shader_reflection_builder builder;
    for (const auto& i : inputs) reflect_binding(builder, i, used_size_200);
    return builder.build();
}

TEST(shader_reflection, inputs_become_entries_with_descriptions) {
    const auto r = reflect({
        input("textures", D3D_SIT_TEXTURE, 3, 4, 1, D3D_SRV_DIMENSION_TEXTURE2D),
        input("constants", D3D_SIT_CBUFFER, 0),
        input("particles", D3D_SIT_STRUCTURED, 0, 1, 0, D3D_SRV_DIMENSION_BUFFER, 20),
        input("unbounded", D3D_SIT_TEXTURE, 0, 0, 5, D3D_SRV_DIMENSION_TEXTURE2D),
    });
    const auto& list = r.bindings.bindings;
    ASSERT_EQ(list.size(), 6u);
    for (std::uint32_t e = 0; e < 4; ++e) {
        const auto& b = list[2 + e];  // after the constant buffer and the t0 buffer
        EXPECT_EQ(b.name.text, "textures");
        EXPECT_EQ(b.element_index, e);
        EXPECT_EQ(b.kind, 1);
        EXPECT_EQ(b.space, 1);
        EXPECT_EQ(b.register_index, static_cast<std::int32_t>(3 + e));
        EXPECT_EQ(r.bindings.texture_dimensions.at({vq_std::hashed_name("textures"), e}), 2u);
    }
    EXPECT_EQ(r.bindings.buffers.at({vq_std::hashed_name("constants"), 0}), (dx_buffer_description{11, 1, 200, 256, 256}));
    EXPECT_EQ(r.bindings.buffers.at({vq_std::hashed_name("particles"), 0}), (dx_buffer_description{9, 2, 20, 20, 1}));
    EXPECT_EQ(r.summary.per_kind[0], 1u);
    EXPECT_EQ(r.summary.per_kind[1], 5u);
    EXPECT_EQ(r.summary.buffers, 6u);
}

TEST(shader_reflection, every_input_type_maps_to_its_kind_and_description) {
    struct row {
        D3D_SHADER_INPUT_TYPE type;
        D3D_SRV_DIMENSION dimension;
        std::int32_t kind;
        bool has_buffer;
        dx_buffer_description buffer;
        std::uint32_t texture;  // 0 when the entry has no dimension recorded
    };
    const row rows[] = {
        {D3D_SIT_TEXTURE, D3D_SRV_DIMENSION_BUFFER, 1, true, {5, 0, 0, 0, 0}, 0},
        {D3D_SIT_TEXTURE, D3D_SRV_DIMENSION_TEXTURECUBEARRAY, 1, false, {}, 7},
        {D3D_SIT_SAMPLER, D3D_SRV_DIMENSION_UNKNOWN, 5, false, {}, 0},
        {D3D_SIT_UAV_RWTYPED, D3D_SRV_DIMENSION_BUFFER, 2, true, {5, 0, 0, 0, 0}, 0},
        {D3D_SIT_UAV_RWTYPED, D3D_SRV_DIMENSION_BUFFEREX, 2, false, {}, 0},
        {D3D_SIT_UAV_RWTYPED, D3D_SRV_DIMENSION_TEXTURE3D, 2, false, {}, 3},
        {D3D_SIT_UAV_RWSTRUCTURED, D3D_SRV_DIMENSION_BUFFER, 2, true, {9, 2, 48, 48, 1}, 0},
        {D3D_SIT_BYTEADDRESS, D3D_SRV_DIMENSION_BUFFEREX, 3, true, {7, 0, 0, 0, 0}, 0},
        {D3D_SIT_UAV_RWBYTEADDRESS, D3D_SRV_DIMENSION_BUFFEREX, 4, true, {8, 0, 0, 0, 0}, 0},
        {D3D_SIT_RTACCELERATIONSTRUCTURE, D3D_SRV_DIMENSION_UNKNOWN, 7, false, {}, 0},
        {D3D_SIT_UAV_FEEDBACKTEXTURE, D3D_SRV_DIMENSION_TEXTURE2D, 6, false, {}, 0},
    };
    for (const auto& r : rows) {
        const auto result = reflect({input("x", r.type, 2, 1, 0, r.dimension, 48)});
        SCOPED_TRACE(static_cast<int>(r.type));
        ASSERT_EQ(result.bindings.bindings.size(), 1u);
        EXPECT_EQ(result.bindings.bindings[0].kind, r.kind);
        EXPECT_EQ(result.bindings.buffers.size(), r.has_buffer ? 1u : 0u);
        if (r.has_buffer) {
            EXPECT_EQ(result.bindings.buffers.begin()->second, r.buffer);
        }
        if (r.texture != 0) {
            EXPECT_EQ(result.bindings.texture_dimensions.begin()->second, r.texture);
        }
    }

    for (const auto type : {D3D_SIT_TBUFFER, D3D_SIT_UAV_APPEND_STRUCTURED, D3D_SIT_UAV_CONSUME_STRUCTURED,
                            D3D_SIT_UAV_RWSTRUCTURED_WITH_COUNTER}) {
        const std::string error = error_of([&] { reflect({input("x", type, 0)}); });
        EXPECT_NE(error.find("Unsupported shader input_bind type."), std::string::npos) << error;
    }
    EXPECT_EQ(error_of([] { reflect({input("x", D3D_SIT_TEXTURE, 0, 1, 0, D3D_SRV_DIMENSION_BUFFEREX)}); }),
              "Unknown dimension");
}

TEST(shader_reflection, orders_entries_b_then_s_then_t_then_u_by_space_and_register) {
    const auto r = reflect({
        input("out", D3D_SIT_UAV_RWTYPED, 0, 1, 0, D3D_SRV_DIMENSION_TEXTURE2D),
        input("tex_s1", D3D_SIT_TEXTURE, 0, 1, 1, D3D_SRV_DIMENSION_TEXTURE2D),
        input("tex_r5", D3D_SIT_TEXTURE, 5, 1, 0, D3D_SRV_DIMENSION_TEXTURE2D),
        input("bvh", D3D_SIT_RTACCELERATIONSTRUCTURE, 1),
        input("linear", D3D_SIT_SAMPLER, 0),
        input("frame", D3D_SIT_CBUFFER, 1),
        input("object", D3D_SIT_CBUFFER, 0),
    });
    std::vector<std::string> order;
    for (const auto& b : r.bindings.bindings) order.push_back(b.name.text);
    EXPECT_EQ(order, (std::vector<std::string>{"object", "frame", "linear", "bvh", "tex_r5", "tex_s1", "out"}));
}

TEST(shader_reflection, a_resource_two_library_functions_share_is_listed_twice) {
    dx_shader_reflection_builder builder;
    for (int function = 0; function < 2; ++function)
        reflect_binding(builder, input("shared", D3D_SIT_TEXTURE, 0, 1, 0, D3D_SRV_DIMENSION_TEXTURE2D),
                        used_size_200);
    const auto r = builder.build();
    ASSERT_EQ(r.bindings.bindings.size(), 2u);
    EXPECT_EQ(r.bindings.bindings[0].name, r.bindings.bindings[1].name);
    EXPECT_EQ(r.summary.per_kind[1], 2u);
}

TEST(shader_reflection_file, round_trips_and_rejects_short_or_damaged_files) {
    const auto original = reflect({
        input("constants", D3D_SIT_CBUFFER, 0),
        input("textures", D3D_SIT_TEXTURE, 3, 2, 1, D3D_SRV_DIMENSION_TEXTURE2D),
        input("linear", D3D_SIT_SAMPLER, 0),
    });
    string_output out;
    write_reflection(out, original);

    string_input in(out.bytes);
    const auto back = read_reflection(in);
    EXPECT_EQ(in.at, out.bytes.size());
    ASSERT_EQ(back.bindings.bindings.size(), original.bindings.bindings.size());
    for (std::size_t i = 0; i < back.bindings.bindings.size(); ++i) {
        const auto& a = back.bindings.bindings[i];
        const auto& b = original.bindings.bindings[i];
        EXPECT_EQ(std::tie(a.name.text, a.name.hash, a.element_index, a.kind, a.space, a.register_index),
                  std::tie(b.name.text, b.name.hash, b.element_index, b.kind, b.space, b.register_index));
    }
    EXPECT_EQ(back.bindings.slots, original.bindings.slots);
    EXPECT_EQ(back.bindings.buffers, original.bindings.buffers);
    EXPECT_EQ(back.bindings.texture_dimensions, original.bindings.texture_dimensions);
    EXPECT_EQ(back.summary.per_kind, original.summary.per_kind);
    EXPECT_EQ(back.summary.buffers, original.summary.buffers);

    // Every truncation, down to an empty file, reports the early end.
    for (std::size_t length = 0; length < out.bytes.size(); ++length) {
        string_input truncated(out.bytes.substr(0, length));
        EXPECT_EQ(error_of([&] { read_reflection(truncated); }), "EOF reached") << length;
    }

    // The first name's length is right after the version, summary and count.
    std::string damaged = out.bytes;
    const std::uint32_t huge = 0xFFFFFFF0u;
    std::memcpy(damaged.data() + 4 + 36 + 4, &huge, 4);
    string_input damaged_in(damaged);
    EXPECT_EQ(error_of([&] { read_reflection(damaged_in); }), "Damaged reflection file");
}

TEST(shader_reflection_file, names_over_255_bytes_are_refused_before_writing) {
    for (const std::size_t length : {255u, 256u}) {
        const std::string name(length, 'n');
        const auto r = reflect({input(name.c_str(), D3D_SIT_CBUFFER, 0)});
        string_output out;
        if (length <= max_reflection_name_length) {
            write_reflection(out, r);
            string_input in(out.bytes);
            EXPECT_EQ(read_reflection(in).bindings.bindings.at(0).name.text, name);
        } else {
            EXPECT_EQ(error_of([&] { write_reflection(out, r); }), "Reflection name too long: " + name);
            EXPECT_TRUE(out.bytes.empty());
        }
    }
}

}  // namespace
