#include <gtest/gtest.h>

#include <vector>

#include "engine_d3d11/d3d11/dds_format.hpp"

namespace {

using namespace zel::d3d11;

TEST(D3D11DdsFormat, BitsPerPixelByFormatRange) {
    const std::pair<int, std::uint32_t> cases[] = {
        {0, 0},   {1, 128}, {4, 128}, {5, 96},  {9, 64},  {22, 64}, {23, 32}, {47, 32}, {48, 16}, {59, 16},
        {60, 8},  {65, 8},  {66, 1},  {67, 32}, {69, 32}, {70, 4},  {72, 4},  {73, 8},  {78, 8},  {79, 4},
        {81, 4},  {82, 8},  {84, 8},  {85, 16}, {86, 16}, {87, 32}, {93, 32}, {94, 8},  {99, 8},  {100, 0},
        {114, 0}, {115, 16}, {116, 0}, {1000, 0},
    };
    for (const auto& [format, bits] : cases)
        EXPECT_EQ(dds::bits_per_pixel(static_cast<DXGI_FORMAT>(format)), bits) << format;
}

constexpr std::uint32_t four_cc(const char (&code)[5]) {
    return std::uint32_t(std::uint8_t(code[0])) | std::uint32_t(std::uint8_t(code[1])) << 8 |
           std::uint32_t(std::uint8_t(code[2])) << 16 | std::uint32_t(std::uint8_t(code[3])) << 24;
}

dds::pixel_format pixel(std::uint32_t flags, std::uint32_t bits, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                        std::uint32_t a, std::uint32_t code = 0) {
    return {32, flags, code, bits, r, g, b, a};
}

TEST(D3D11DdsFormat, LegacyPixelFormatsByTheFirstFlagSet) {
    const std::pair<dds::pixel_format, int> cases[] = {
        {pixel(0x40, 32, 0xff0000, 0xff00, 0xff, 0), 88},
        {pixel(0x40, 24, 0xff0000, 0xff00, 0xff, 0), 0},
        {pixel(0x40, 16, 0x7c00, 0x3e0, 0x1f, 0x8000), 86},
        {pixel(0x40, 32, 0xffff, 0xffff0000, 0, 0), 35},
        {pixel(0x20000, 16, 0xff, 0, 0, 0xff00), 49},
        {pixel(0x2, 8, 0, 0, 0, 0xff), 65},
        {pixel(0x4, 0, 0, 0, 0, 0, four_cc("DXT5")), 77},
        {pixel(0x4, 0, 0, 0, 0, 0, four_cc("ATI2")), 83},
        {pixel(0x4, 0, 0, 0, 0, 0, 113), 10},
        {pixel(0x4, 0, 0, 0, 0, 0, four_cc("XYZW")), 0},
        // RGB wins over the four-character code even when its masks match nothing.
        {pixel(0x40 | 0x4, 8, 0, 0, 0, 0, four_cc("DXT1")), 0},
    };
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(dds::format_from_pixel_format(format), expected)
            << format.flags << " " << format.rgb_bit_count << " " << format.four_cc;
}

class D3D11DdsFill : public ::testing::Test {
public:
    HRESULT fill(std::uint32_t w, std::uint32_t h, std::uint32_t d, std::uint32_t mips, std::uint32_t items,
                 DXGI_FORMAT format, std::uint64_t limit, std::uint64_t size) {
        records.assign(std::size_t{mips} * items, D3D11_SUBRESOURCE_DATA{});
        bytes.assign(size, 0);
        return dds::fill_init_data(w, h, d, mips, items, format, limit, size, bytes.data(), kept, records.data());
    }
    std::vector<D3D11_SUBRESOURCE_DATA> records;
    std::vector<std::uint8_t> bytes;
    dds::kept_levels kept;
};

TEST_F(D3D11DdsFill, LevelsAboveTheLimitAreSkippedPerItem) {
    // 256x256 RGBA, 9 levels, two items.
    std::uint64_t per_item = 0;
    for (std::uint64_t s = 256; s >= 1; s /= 2) per_item += s * s * 4;
    ASSERT_EQ(fill(256, 256, 1, 9, 2, DXGI_FORMAT_R8G8B8A8_UNORM, 64, 2 * per_item), S_OK);
    EXPECT_EQ(kept.width, 64u);
    EXPECT_EQ(kept.height, 64u);
    EXPECT_EQ(kept.depth, 1u);
    EXPECT_EQ(kept.skipped, 2u);
    ASSERT_EQ(kept.records, 14u);
    // The second item's 64x64 level starts one item plus the two skipped levels in.
    const std::uint64_t skipped_bytes = 256 * 256 * 4 + 128 * 128 * 4;
    EXPECT_EQ(records[0].pSysMem, bytes.data() + skipped_bytes);
    EXPECT_EQ(records[0].SysMemPitch, 256u);
    EXPECT_EQ(records[0].SysMemSlicePitch, 64u * 256u);
    EXPECT_EQ(records[7].pSysMem, bytes.data() + per_item + skipped_bytes);
    EXPECT_EQ(records[13].SysMemPitch, 4u);
}

TEST_F(D3D11DdsFill, ANonPowerOfTwoSizeKeepsOneLevel) {
    ASSERT_EQ(fill(100, 100, 1, 7, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 1 << 20), S_OK);
    EXPECT_EQ(kept.skipped, 6u);
    EXPECT_EQ(kept.records, 7u);
    EXPECT_EQ(kept.width, 100u);
}

TEST_F(D3D11DdsFill, BlockAndPackedRowSizes) {
    ASSERT_EQ(fill(16, 16, 1, 5, 1, DXGI_FORMAT_BC1_UNORM, 0, 128 + 32 + 3 * 8), S_OK);
    EXPECT_EQ(records[0].SysMemPitch, 32u);
    EXPECT_EQ(records[0].SysMemSlicePitch, 128u);
    EXPECT_EQ(records[4].SysMemPitch, 8u);  // 1x1 still takes one block
    ASSERT_EQ(fill(5, 2, 1, 1, 1, DXGI_FORMAT_R8G8_B8G8_UNORM, 0, 24), S_OK);
    EXPECT_EQ(records[0].SysMemPitch, 12u);
    ASSERT_EQ(fill(8, 8, 8, 1, 1, DXGI_FORMAT_R1_UNORM, 0, 64), S_OK);
    EXPECT_EQ(records[0].SysMemPitch, 1u);
    EXPECT_EQ(records[0].SysMemSlicePitch, 8u);
}

TEST_F(D3D11DdsFill, RefusesDataThatEndsEarlyOrSizesThatWrap) {
    EXPECT_EQ(fill(4, 4, 1, 3, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 64 + 16 + 3), dds::end_of_file);
    EXPECT_EQ(fill(4, 4, 1, 3, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 64 + 16 + 4), S_OK);
    EXPECT_EQ(fill(4, 4, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 0), dds::end_of_file);
    // 2^31 wide at 128 bits: the row alone does not fit a record's 32-bit pitch.
    EXPECT_EQ(fill(0x80000000u, 1, 1, 1, 1, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 16), dds::arithmetic_overflow);
    // A huge volume: rows x height x depth wraps 64 bits without the check.
    EXPECT_EQ(fill(65536, 65536, 0xffffffffu, 1, 1, DXGI_FORMAT_R8_UNORM, 0, 16), dds::arithmetic_overflow);
    EXPECT_EQ(fill(4096, 4096, 0xffffffffu, 1, 1, DXGI_FORMAT_R8_UNORM, 0, 16), dds::end_of_file);
    dds::kept_levels k;
    EXPECT_EQ(dds::fill_init_data(4, 4, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 64, bytes.data(), k, nullptr),
              E_POINTER);
    EXPECT_EQ(fill(4, 4, 1, 0, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 64), E_FAIL);
}

}  // namespace
