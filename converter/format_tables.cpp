#include "converter/format_tables.hpp"

#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace assetsmith {

namespace {

constexpr std::initializer_list<format_index> srgb_formats = {
    15,  22,  29,  36,  43,  50,  57,  132, 134, 136, 138, 146, 148, 150, 152, 158,
    160, 162, 164, 166, 168, 170, 172, 174, 176, 178, 180, 182, 184};

// Every "sfloat" colour format, the two packed "ufloat" formats, the two
// float depth formats and both bc6h formats.
constexpr std::initializer_list<format_index> float_formats = {76,  83,  90,  97,  100, 103, 106, 109, 112,
                                                               115, 118, 121, 122, 123, 126, 130, 143, 144};

struct format_code {
    format_index format;
    std::uint32_t code;
};

// A run of consecutive formats that share one code.
struct format_range {
    format_index first;
    format_index last;
    std::uint32_t code;
};

// The uncompressed sRGB formats have no entry: their DDS header names DXGI
// format 0.
constexpr std::initializer_list<format_code> dxgi_formats = {
    {3, 115},                                                   // b4g4r4a4_unorm_pack16
    {9, 61},   {10, 63},  {13, 62},  {14, 64},                  // r8
    {16, 49},  {17, 51},  {20, 50},  {21, 52},                  // r8g8
    {37, 28},  {38, 31},  {41, 30},  {42, 32},                  // r8g8b8a8
    {44, 87},                                                   // b8g8r8a8_unorm
    {58, 24},  {62, 25},                                        // a2r10g10b10 unorm, uint
    {70, 56},  {71, 58},  {74, 57},  {75, 59},  {76, 54},       // r16
    {77, 35},  {78, 37},  {81, 36},  {82, 38},  {83, 34},       // r16g16
    {91, 11},  {92, 13},  {95, 12},  {96, 14},  {97, 10},       // r16g16b16a16
    {98, 42},  {99, 43},  {100, 41},                            // r32
    {101, 17}, {102, 18}, {103, 16},                            // r32g32
    {104, 7},  {105, 8},  {106, 6},                             // r32g32b32
    {107, 3},  {108, 4},  {109, 2},                             // r32g32b32a32
    {122, 26},                                                  // b10g11r11_ufloat_pack32
    {124, 55}, {125, 46}, {126, 40}, {129, 45}, {130, 20},      // depth and stencil
    {131, 71}, {132, 72}, {133, 71}, {134, 72},                 // bc1 rgb, rgba
    {135, 74}, {136, 75}, {137, 77}, {138, 78},                 // bc2, bc3
    {139, 80}, {140, 81}, {141, 83}, {142, 84},                 // bc4, bc5
    {143, 95}, {144, 96}, {145, 98}, {146, 99},                 // bc6h, bc7
};

constexpr std::initializer_list<format_range> kit_formats = {
    {9, 15, 8},   {16, 22, 7},   {23, 29, 5},   {30, 36, 6},    // r8, r8g8, r8g8b8, b8g8r8
    {37, 43, 3},  {44, 50, 4},   {51, 57, 2},   {58, 69, 9},    // r8g8b8a8, b8g8r8a8, a8b8g8r8, 10:10:10:2
    {70, 75, 15}, {76, 76, 22},                                 // r16
    {77, 82, 14}, {83, 83, 21},                                 // r16g16
    {91, 96, 12}, {97, 97, 19},                                 // r16g16b16a16
    {100, 100, 30}, {103, 103, 29}, {106, 106, 27}, {109, 109, 23},  // 32-bit float
    {131, 134, 39}, {135, 136, 40}, {137, 138, 41}, {139, 140, 42}, {141, 142, 43},  // bc1 to bc5
    {143, 143, 44}, {144, 144, 45}, {145, 146, 46},             // bc6h, bc7
    {147, 147, 57}, {148, 148, 58}, {149, 149, 60}, {150, 150, 62}, {151, 151, 59}, {152, 152, 61},  // etc2
    {157, 184, 31},                                             // astc
};

constexpr std::array<format_properties, format_count> build_properties() {
    std::array<format_properties, format_count> table{};
    for (format_index format = 0; format < format_count; ++format) table[format].format = format;
    for (format_index format : srgb_formats) table[format].srgb = 1;
    for (format_index format : float_formats) table[format].is_float = 1;
    return table;
}

constexpr std::array<format_mapping, format_count> build_mappings() {
    std::array<format_mapping, format_count> table{};
    for (format_index format = 0; format < format_count; ++format) table[format].format = format;
    for (const format_code& entry : dxgi_formats) table[entry.format].dxgi_format = entry.code;
    for (const format_range& range : kit_formats) {
        for (format_index format = range.first; format <= range.last; ++format) table[format].kit_format = range.code;
    }
    return table;
}

constexpr std::array<format_properties, format_count> properties = build_properties();
constexpr std::array<format_mapping, format_count> mappings = build_mappings();

format_index checked(format_index format) {
    if (format >= format_count) throw std::out_of_range("Format index " + std::to_string(format) + " out of range");
    return format;
}

}  // namespace

const format_properties& properties_of(format_index format) { return properties[checked(format)]; }

const format_mapping& mapping_of(format_index format) { return mappings[checked(format)]; }

}  // namespace assetsmith
