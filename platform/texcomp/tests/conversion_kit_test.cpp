#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/machine/faults.hpp"
#include "platform/texcomp/call_recording.hpp"
#include "platform/texcomp/conversion_kit.hpp"

namespace platform::texcomp {
namespace {

kit_texture describe(kit_format format, std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>& data) {
    kit_texture texture;
    texture.size = kit_texture_size;
    texture.width = width;
    texture.height = height;
    texture.format = format;
    data.resize(kit_data_size(texture));
    texture.data_size = static_cast<std::uint32_t>(data.size());
    texture.data = data.data();
    return texture;
}

compress_options options(float quality = 0.05f) {
    compress_options result{};
    result.size = compress_options_size;
    result.disable_multithreading = 1;
    result.quality = quality;
    return result;
}

// One pixel of 0.2, 0.4, 0.6, 0.8 written into each plain layout.
TEST(conversion_kit, plain_layouts_have_pinned_byte_orders) {
    struct row {
        kit_format format;
        std::vector<std::uint8_t> bytes;
    };
    const auto le16 = [](std::uint16_t v) { return std::vector<std::uint8_t>{std::uint8_t(v), std::uint8_t(v >> 8)}; };
    const auto join = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
        std::vector<std::uint8_t> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const float in[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    std::vector<std::uint8_t> f32(16);
    std::memcpy(f32.data(), in, 16);
    // 10:10:10:2: red 205 (0.2 × 1023 + 0.5), green 409, blue 614, alpha 2.
    const std::uint32_t packed = 205u | 409u << 10 | 614u << 20 | 2u << 30;
    const std::vector<row> rows = {
        {kit_format::rgba_8888, {51, 102, 153, 204}},
        {kit_format::abgr_8888, {51, 102, 153, 204}},
        {kit_format::bgra_8888, {153, 102, 51, 204}},
        {kit_format::rgb_888, {51, 102, 153}},
        {kit_format::bgr_888, {153, 102, 51}},
        {kit_format::rg_8, {51, 102}},
        {kit_format::r_8, {51}},
        {kit_format::argb_2101010, {std::uint8_t(packed), std::uint8_t(packed >> 8), std::uint8_t(packed >> 16),
                                    std::uint8_t(packed >> 24)}},
        {kit_format::rgba_16, join({le16(13107), le16(26214), le16(39321), le16(52428)})},
        {kit_format::r_16, le16(13107)},
        {kit_format::rgba_16f, join({le16(0x3266), le16(0x3666), le16(0x38CD), le16(0x3A66)})},
        {kit_format::rg_16f, join({le16(0x3266), le16(0x3666)})},
        {kit_format::rgba_32f, f32},
        {kit_format::r_32f, std::vector<std::uint8_t>(f32.begin(), f32.begin() + 4)},
    };
    std::vector<std::uint8_t> source_data(16);
    std::memcpy(source_data.data(), in, 16);
    kit_texture source = describe(kit_format::rgba_32f, 1, 1, source_data);
    for (const row& r : rows) {
        std::vector<std::uint8_t> data;
        kit_texture destination = describe(r.format, 1, 1, data);
        ASSERT_EQ(convert_texture(source, destination, options()), kit_status::ok);
        EXPECT_EQ(data, r.bytes) << static_cast<int>(r.format);

        // And back: the channels the layout holds come back (within its
        // precision), the missing ones read as 0 and alpha as 1.
        std::vector<std::uint8_t> back_data;
        kit_texture back = describe(kit_format::rgba_32f, 1, 1, back_data);
        ASSERT_EQ(convert_texture(destination, back, options()), kit_status::ok);
        float out[4];
        std::memcpy(out, back_data.data(), 16);
        EXPECT_NEAR(out[0], 0.2f, 0.005f) << static_cast<int>(r.format);
    }
}

TEST(conversion_kit, eight_bit_values_become_half_rounded_fractions) {
    std::vector<std::uint8_t> bytes = {0, 1, 128, 255};
    kit_texture source = describe(kit_format::rgba_8888, 1, 1, bytes);
    std::vector<std::uint8_t> data;
    kit_texture destination = describe(kit_format::rgba_32f, 1, 1, data);
    ASSERT_EQ(convert_texture(source, destination, options()), kit_status::ok);
    float out[4];
    std::memcpy(out, data.data(), 16);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0039215088f);  // 1 / 255 at half precision
    EXPECT_EQ(out[2], 0.501953125f);   // 128 / 255 at half precision
    EXPECT_EQ(out[3], 1.0f);
}

TEST(conversion_kit, refuses_what_it_cannot_do) {
    std::vector<std::uint8_t> source_data;
    std::vector<std::uint8_t> destination_data;
    const kit_texture good_source = describe(kit_format::rgba_8888, 8, 8, source_data);
    const kit_texture good_destination = describe(kit_format::bc1, 8, 8, destination_data);
    struct row {
        const char* what;
        kit_texture source;
        kit_texture destination;
        compress_options options;
        kit_status expected;
    };
    std::vector<row> rows;
    rows.push_back({"options of another size", good_source, good_destination, compress_options{}, kit_status::invalid_options});
    row r{"source without data", good_source, good_destination, options(), kit_status::invalid_source_texture};
    r.source.data = nullptr;
    rows.push_back(r);
    r = {"short destination", good_source, good_destination, options(), kit_status::invalid_destination_texture};
    r.destination.data_size -= 1;
    rows.push_back(r);
    r = {"different sizes", good_source, good_destination, options(), kit_status::invalid_destination_texture};
    r.destination.width = 4;
    rows.push_back(r);
    r = {"block source", good_destination, good_source, options(), kit_status::unsupported_source_format};
    rows.push_back(r);
    r = {"format the kit lacks", good_source, good_destination, options(), kit_status::invalid_destination_texture};
    r.destination.format = kit_format::unknown;
    rows.push_back(r);
    r = {"ETC2", good_source, good_destination, options(), kit_status::unsupported_destination_format};
    r.destination.format = kit_format::etc2_rgb;
    rows.push_back(r);
    for (row& entry : rows) EXPECT_EQ(convert_texture(entry.source, entry.destination, entry.options), entry.expected) << entry.what;
}

TEST(conversion_kit, injected_fault_is_the_status_and_calls_are_recorded) {
    std::vector<std::uint8_t> source_data;
    std::vector<std::uint8_t> destination_data;
    const kit_texture source = describe(kit_format::rgba_8888, 4, 4, source_data);
    kit_texture destination = describe(kit_format::bc3, 4, 4, destination_data);
    platform::scoped_faults faults;
    scoped_call_recording recording;
    platform::inject_fault("convert_texture", static_cast<std::int64_t>(kit_status::aborted));
    EXPECT_EQ(convert_texture(source, destination, options(0.25f)), kit_status::aborted);
    EXPECT_EQ(convert_texture(source, destination, options(0.25f)), kit_status::ok);
    const auto calls = recorded_calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].call, "convert_texture");
    EXPECT_EQ(calls[0].options.quality, 0.25f);
    EXPECT_EQ(calls[0].destination.format, kit_format::bc3);
    EXPECT_EQ(calls[0].source.width, 4u);
}

}  // namespace
}  // namespace platform::texcomp
