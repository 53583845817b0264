#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine_d3d11/d3d11/constant_buffer.hpp"
#include "engine_d3d11/d3d11/shader.hpp"
#include "engine_d3d11/d3d11/shader_compiler.hpp"
#include "engine_d3d11/d3d11/tests/context_fixture.hpp"
#include "engine_d3d11/d3d11/tests/shader_test_support.hpp"

namespace {

using namespace zel::d3d11;
using namespace zel::d3d11::device_testing;
using namespace zel::d3d11::shader_testing;
using float2 = zel::math::vector<float, 2>;
using float3 = zel::math::vector<float, 3>;
using float4 = zel::math::vector<float, 4>;

struct component {
    const char* name;
    std::uint32_t components;
    std::uint32_t array_count;
};

TEST(D3D11ConstantList, ValuesNeverStraddleARegisterAndArrayElementsStartOne) {
    struct case_t {
        const char* label;
        std::vector<component> constants;
        std::vector<std::uint64_t> offsets;
        std::uint64_t last_size;
        std::uint64_t byte_width;
    };
    const case_t cases[] = {
        {"float, float3", {{"a", 1, 1}, {"b", 3, 1}}, {0, 4}, 12, 16},
        {"float, float4", {{"a", 1, 1}, {"b", 4, 1}}, {0, 16}, 16, 32},
        {"five floats, float2", {{"a", 1, 1}, {"b", 1, 1}, {"c", 1, 1}, {"d", 1, 1}, {"e", 1, 1}, {"f", 2, 1}},
         {0, 4, 8, 12, 16, 20}, 8, 32},
        {"float, float[2]", {{"a", 1, 1}, {"b", 1, 2}}, {0, 16}, 32, 48},
        {"tessellation block",
         {{"a", 1, 1}, {"b", 1, 1}, {"c", 1, 1}, {"d", 1, 1}, {"e", 1, 1}, {"f", 3, 1}, {"g", 1, 1}, {"h", 2, 1}},
         {0, 4, 8, 12, 16, 20, 32, 36}, 8, 48},
    };
    zel::symbol_table symbols;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        constant_list_builder builder;
        builder.reserve(c.constants.size());
        for (const auto& k : c.constants) builder.add(symbols.get(k.name), k.components, k.array_count);
        std::vector<std::uint64_t> offsets;
        for (const auto& e : builder.entries()) offsets.push_back(e.offset);
        EXPECT_EQ(offsets, c.offsets);
        EXPECT_EQ(builder.entries().back().size, c.last_size);
        EXPECT_EQ(builder.byte_width(), c.byte_width);
    }
    EXPECT_EQ(constant_list_builder().byte_width(), 0u);

    // Entries hold a use of their name while they live.
    const zel::symbol name = symbols.get("held");
    const auto before = symbols.use_count(name.index());
    {
        constant_list_builder builder;
        builder.add(name, 1);
        const constant_list copy = builder.entries();
        EXPECT_EQ(symbols.use_count(name.index()), before + 2);
    }
    EXPECT_EQ(symbols.use_count(name.index()), before);
}

TEST(D3D11ConstantUpdater, StartsChangedAndChangesOnlyForADifferentValue) {
    zel::symbol_table symbols;
    basic_constant_updater<zel::math::matrix<float, 4, 4>> world(symbols.get("world"));
    EXPECT_TRUE(world.changed());
    EXPECT_EQ(world.value(), (zel::math::matrix<float, 4, 4>::identity()));
    std::array<float, 16> bytes{};
    constant_writer writer(bytes.data(), 64);
    EXPECT_EQ(world.write(writer), 64u);
    EXPECT_EQ(writer.offset(), 64u);
    EXPECT_FALSE(world.changed());
    EXPECT_EQ(bytes, (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    world.set(zel::math::matrix<float, 4, 4>::identity());
    EXPECT_FALSE(world.changed());
    auto moved = zel::math::matrix<float, 4, 4>::identity();
    moved[0][3] = 5;
    world.set(moved);
    EXPECT_TRUE(world.changed());

    basic_constant_updater<float3> colour(symbols.get("colour"));
    colour.write(writer = constant_writer(bytes.data(), 64));
    // A NaN compares neither less nor greater: no change.
    colour.set({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    EXPECT_FALSE(colour.changed());
    colour.set({0, 0, 1});
    EXPECT_TRUE(colour.changed());
    EXPECT_EQ(colour.symbol(), symbols.get("colour"));
}

TEST(D3D11ConstantUpdater, TheStandardSourceFindsByNameAndAnswersOutsideItsRangeAtOnce) {
    zel::symbol_table symbols;
    const zel::symbol low = symbols.get("low"), mid = symbols.get("mid"), high = symbols.get("high");
    const zel::symbol outside = symbols.get("outside");
    basic_constant_updater<float> a(low), b(high), c(high);
    basic_constant_updater_source source;
    EXPECT_EQ(source.find(low), nullptr);
    source.add(a);
    source.add(b);
    EXPECT_EQ(source.find(low), &a);
    EXPECT_EQ(source.find(high), &b);
    EXPECT_EQ(source.find(mid), nullptr);
    EXPECT_EQ(source.find(outside), nullptr);
    source.add(c);
    EXPECT_EQ(source.find(high), &c);
}

class D3D11ConstantBuffer : public context_fixture {
public:
    std::vector<std::uint8_t> bytes_of(const constant_buffer& buffer) {
        ID3D11Buffer* native = buffer.buffer()->native().get();
        const auto* first = reinterpret_cast<const std::uint8_t*>(platform::d3d11::resource_bytes(native));
        return {first, first + platform::d3d11::resource_byte_size(native)};
    }
    template <class T>
    T read(const constant_buffer& buffer, std::size_t offset) {
        const auto bytes = bytes_of(buffer);
        T value{};
        EXPECT_LE(offset + sizeof(T), bytes.size());
        if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
        return value;
    }
    std::shared_ptr<basic_constant_buffer> make(std::initializer_list<component> constants) {
        constant_list_builder builder;
        for (const auto& k : constants) builder.add(symbols.get(k.name), k.components, k.array_count);
        return make_basic_constant_buffer(d->resources(), builder);
    }
    template <class T>
    basic_constant_updater<T>& updater(const char* name, const T& value) {
        auto made = std::make_unique<basic_constant_updater<T>>(symbols.get(name));
        made->set(value);
        auto& kept = *made;
        source.add(kept);
        owned.push_back(std::move(made));
        return kept;
    }
    void update(constant_buffer& buffer) {
        constant_updater_source* const sources[] = {&source};
        buffer.update(sources, *d->immediate_context());
    }

    zel::symbol_table symbols;
    basic_constant_updater_source source;
    std::vector<std::unique_ptr<constant_updater>> owned;
    platform::scoped_faults faults;
};

TEST_F(D3D11ConstantBuffer, UpdatesWriteEachValueAtItsPackedOffset) {
    const auto packed = make({{"a", 1, 1}, {"b", 3, 1}, {"c", 1, 1}, {"d", 4, 1}, {"e", 2, 1}, {"f", 1, 2}});
    // a 0, b 4, c 16, d 32, e 48, f 64 and 80: 96 bytes.
    EXPECT_EQ(packed->buffer()->description().ByteWidth, 96u);
    EXPECT_EQ(packed->buffer()->description().Usage, D3D11_USAGE_DYNAMIC);
    EXPECT_EQ(packed->buffer()->description().BindFlags, static_cast<UINT>(D3D11_BIND_CONSTANT_BUFFER));
    EXPECT_EQ(packed->buffer()->description().CPUAccessFlags, static_cast<UINT>(D3D11_CPU_ACCESS_WRITE));
    updater("a", 1.5f);
    updater("b", float3{2, 3, 4});
    updater("c", 5.0f);
    updater("d", float4{6, 7, 8, 9});
    updater("e", float2{10, 11});
    boost::container::static_vector<float, 24> pair{12, 13};
    updater("f", pair);
    update(*packed);
    EXPECT_EQ(read<float>(*packed, 0), 1.5f);
    EXPECT_EQ(read<float3>(*packed, 4), (float3{2, 3, 4}));
    EXPECT_EQ(read<float>(*packed, 16), 5.0f);
    EXPECT_EQ(read<float4>(*packed, 32), (float4{6, 7, 8, 9}));
    EXPECT_EQ(read<float2>(*packed, 48), (float2{10, 11}));
    EXPECT_EQ(read<float>(*packed, 64), 12.0f);
    EXPECT_EQ(read<float>(*packed, 80), 13.0f);
}

TEST_F(D3D11ConstantBuffer, AFloat2AfterFiveFloatsLandsAt20) {
    const auto buffer = make({{"a", 1, 1}, {"b", 1, 1}, {"c", 1, 1}, {"d", 1, 1}, {"e", 1, 1}, {"uv", 2, 1}});
    for (const char* name : {"a", "b", "c", "d", "e"}) updater(name, 0.0f);
    updater("uv", float2{0.25f, 0.75f});
    update(*buffer);
    EXPECT_EQ(read<float2>(*buffer, 20), (float2{0.25f, 0.75f}));
}

TEST_F(D3D11ConstantBuffer, BoolsAndFloat2ListsUseWholeRegisters) {
    const auto buffer = make({{"enabled", 1, 1}, {"offsets", 2, 3}});
    updater("enabled", true);
    auto& offsets = updater("offsets", std::vector<float2>{{1, 2}, {3, 4}, {5, 6}});
    update(*buffer);
    EXPECT_EQ(read<std::uint32_t>(*buffer, 0), 1u);
    EXPECT_EQ(read<float2>(*buffer, 16), (float2{1, 2}));
    EXPECT_EQ(read<float2>(*buffer, 32), (float2{3, 4}));
    EXPECT_EQ(read<float2>(*buffer, 48), (float2{5, 6}));

    std::array<std::uint8_t, 64> plain{};
    constant_writer writer(plain.data(), 64);
    EXPECT_EQ(offsets.write(writer), 48u);
    float second[2];
    std::memcpy(second, plain.data() + 16, 8);
    EXPECT_EQ(second[0], 3.0f);
}

TEST_F(D3D11ConstantBuffer, TheFirstSourceThatKnowsANameWins) {
    const auto buffer = make({{"alpha", 1, 1}});
    basic_constant_updater<float> first(symbols.get("alpha")), second(symbols.get("alpha"));
    first.set(1.0f);
    second.set(2.0f);
    basic_constant_updater_source a, b;
    a.add(first);
    b.add(second);
    constant_updater_source* const ordered[] = {&source, &a, &b};  // `source` knows nothing
    buffer->update(ordered, *d->immediate_context());
    EXPECT_EQ(read<float>(*buffer, 0), 1.0f);
    EXPECT_FALSE(first.changed());
    EXPECT_TRUE(second.changed());
}

TEST_F(D3D11ConstantBuffer, UpdatingTwiceWithoutASetWritesTheSameBytes) {
    const auto buffer = make({{"a", 1, 1}, {"b", 4, 1}});
    auto& a = updater("a", 3.0f);
    updater("b", float4{1, 2, 3, 4});
    update(*buffer);
    const auto once = bytes_of(*buffer);
    EXPECT_FALSE(a.changed());
    platform::d3d11::scoped_call_trace trace;
    update(*buffer);
    EXPECT_EQ(bytes_of(*buffer), once);
    const auto native = platform::d3d11::pointer_text(buffer->buffer()->native().get());
    EXPECT_EQ(platform::d3d11::call_trace(),
              (std::vector<std::string>{"ID3D11DeviceContext::Map(" + native + ", 0, 4, 0)",
                                        "ID3D11DeviceContext::Unmap(" + native + ", 0)"}));
}

TEST_F(D3D11ConstantBuffer, AMissingUpdaterFailsWithItsNameAndLeavesTheBufferUnmapped) {
    const auto buffer = make({{"beta", 1, 1}, {"alpha", 1, 1}});
    updater("beta", 7.0f);
    try {
        update(*buffer);
        ADD_FAILURE() << "no d3d11_error";
    } catch (const d3d11_error& e) {
        EXPECT_STREQ(e.what(), "Constant updater for \"alpha\" not found.");
    }
    // Earlier constants are written; the buffer maps again, so it was unmapped.
    EXPECT_EQ(read<float>(*buffer, 0), 7.0f);
    updater("alpha", 8.0f);
    EXPECT_NO_THROW(update(*buffer));
    EXPECT_EQ(read<float>(*buffer, 4), 8.0f);
}

TEST_F(D3D11ConstantBuffer, AnUpdaterLargerThanItsConstantFailsBeforeWriting) {
    // Content pairs a float4 value with a float constant: 16 bytes would
    // run over "b" and the end of the buffer.
    const auto buffer = make({{"a", 1, 1}, {"b", 1, 1}, {"c", 2, 1}});
    updater("a", float4{1, 2, 3, 4});
    updater("b", 5.0f);
    updater("c", float2{6, 7});
    try {
        update(*buffer);
        ADD_FAILURE() << "no d3d11_error";
    } catch (const d3d11_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"a\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(read<float>(*buffer, 4), 0.0f);

    // A list longer than its array, at the end of the buffer.
    const auto array = make({{"list", 4, 2}});
    updater("list", std::vector<float4>{{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}});
    EXPECT_THROW(update(*array), d3d11_error);
    EXPECT_EQ(read<float4>(*array, 16), (float4{2, 2, 2, 2}));
    updater("list", std::vector<float4>{{1, 1, 1, 1}});
    EXPECT_NO_THROW(update(*array));
}

TEST_F(D3D11ConstantBuffer, AFailedMapThrowsTheContextsDiagnostics) {
    const auto buffer = make({{"a", 1, 1}});
    updater("a", 1.0f);
    platform::inject_fault("ID3D11DeviceContext::Map", E_OUTOFMEMORY);
    EXPECT_THROW(update(*buffer), function_error);
    EXPECT_NO_THROW(update(*buffer));
}

TEST_F(D3D11ConstantBuffer, AReflectedBufferTakesItsSizeAndOffsetsFromTheShader) {
    scoped_documents documents;
    shader_compiler compiler(d->level(), nullptr, false, "");
    auto code = std::make_shared<const blob>(compiler.compile_shader(tone_map_source, "main", shader_type::pixel, "ps"));
    const pixel_shader shader(symbols, d->resources(), std::move(code));
    basic_reflected_constant_buffer buffer(shader.data().reflection()->constant_buffer(0), d->resources(), symbols);
    EXPECT_EQ(buffer.reflection()->name(), "tone_map_constants");
    EXPECT_EQ(buffer.buffer()->description().ByteWidth, 16u);
    ASSERT_EQ(buffer.constants().size(), 2u);
    EXPECT_EQ(buffer.constants()[0].name, symbols.get("exposure"));
    EXPECT_EQ(buffer.constants()[1].offset, 4u);
    EXPECT_EQ(buffer.constants()[1].size, 12u);
    updater("exposure", 2.0f);
    updater("white", float3{1, 1, 0.5f});
    update(buffer);
    EXPECT_EQ(read<float>(buffer, 0), 2.0f);
    EXPECT_EQ(read<float3>(buffer, 4), (float3{1, 1, 0.5f}));
}

}  // namespace
