#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dxc/compiler_arguments.hpp"
#include "platform/dxc/dxc.hpp"
#include "platform/dxc/shader_container.hpp"

namespace {

using platform::dxc::read_shader_container;
using platform::dxc::shader_part;
using platform::dxc::write_shader_container;

const std::vector<shader_part> sample_parts = {
    {hlsl::DFCC_DXIL, {1, 2, 3, 4, 5}},  // odd size: padded on disk
    {make_dxc_fourcc('R', 'S', 'H', 'F'), {}},
    {make_dxc_fourcc('T', 'E', 'S', 'T'), {9, 9, 9, 9}},
};

TEST(shader_container, reads_back_what_was_written) {
    const auto bytes = write_shader_container(sample_parts);
    EXPECT_EQ(bytes.size() % 4, 0u);
    const auto parts = read_shader_container(bytes.data(), bytes.size());
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), sample_parts.size());
    for (std::size_t i = 0; i < parts->size(); ++i) {
        EXPECT_EQ((*parts)[i].kind, sample_parts[i].kind);
        EXPECT_EQ((*parts)[i].bytes, sample_parts[i].bytes);
    }
}

// A cache file cut short or damaged on disk must be refused, never read
// past its end.
TEST(shader_container, refuses_truncated_damaged_or_padded_bytes) {
    const auto bytes = write_shader_container(sample_parts);
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(read_shader_container(bytes.data(), size)) << "truncated to " << size;

    auto with_tail = bytes;
    with_tail.push_back(0);
    EXPECT_FALSE(read_shader_container(with_tail.data(), with_tail.size()));

    struct case_ {
        const char* label;
        std::size_t offset;
        std::uint8_t value;
    };
    const case_ cases[] = {
        {"magic", 0, 'X'},
        {"version", 4, 7},
        {"part count", 8, 200},
        {"digest", 12, 0x5A},
        {"first part size", 20, 0xFF},
        {"first part's first byte", 24, 0xEE},
        {"last byte", bytes.size() - 1, 0x77},
    };
    for (const case_& c : cases) {
        auto damaged = bytes;
        damaged[c.offset] = c.value;
        EXPECT_FALSE(read_shader_container(damaged.data(), damaged.size())) << c.label;
    }
    EXPECT_FALSE(read_shader_container(nullptr, 12));
}

TEST(compiler_arguments, reads_the_switches_the_engine_passes) {
    struct case_ {
        std::vector<std::string> arguments;
        bool warnings_are_errors;
        bool row_major;
        bool debug_info;
        int optimization;
        std::string rejected;
    };
    const case_ cases[] = {
        {{"-Ges", "-Zpr", " -O3", " -WX", " -Zi"}, true, true, true, 3, ""},
        {{"-Ges", "-Zpr", " -O0", " -Zi"}, false, true, true, 0, ""},
        {{"-Od"}, false, false, false, 0, ""},
        {{"-O1", "-Zpc"}, false, false, false, 1, ""},
        {{"-O4"}, false, false, false, 3, "-O4"},
        {{"-Qstrip_debug"}, false, false, false, 3, "-Qstrip_debug"},
        {{"-T"}, false, false, false, 3, "-T"},
    };
    for (const case_& c : cases) {
        platform::dxc::hlsl_compilation request;
        EXPECT_EQ(platform::dxc::apply_compiler_arguments(c.arguments, request), c.rejected);
        if (!c.rejected.empty()) continue;
        EXPECT_EQ(request.warnings_are_errors, c.warnings_are_errors);
        EXPECT_EQ(request.row_major_matrices, c.row_major);
        EXPECT_EQ(request.debug_info, c.debug_info);
        EXPECT_EQ(request.optimization_level, c.optimization);
    }

    platform::dxc::hlsl_compilation request;
    EXPECT_EQ(platform::dxc::apply_compiler_arguments({"-E", "vs_main", "-T", "vs_6_0", "-D", "A=1", "-DB", "-DC=x y"},
                                                      request),
              "");
    EXPECT_EQ(request.entry_point, "vs_main");
    EXPECT_EQ(request.profile, "vs_6_0");
    const std::vector<std::pair<std::string, std::string>> defines = {{"A", "1"}, {"B", "1"}, {"C", "x y"}};
    EXPECT_EQ(request.defines, defines);

    // The switches of Vulkan and library builds.
    platform::dxc::hlsl_compilation vulkan;
    EXPECT_EQ(platform::dxc::apply_compiler_arguments({"-Ges", "-enable-templates", "-Zi", "-Qembed_debug",
                                                       "-enable-16bit-types", "-spirv", "-fvk-invert-y",
                                                       "-fspv-target-env=vulkan1.2", "-fvk-use-gl-layout",
                                                       "-exports ray_gen;miss"},
                                                      vulkan),
              "");
    EXPECT_TRUE(vulkan.spirv);
    EXPECT_TRUE(vulkan.invert_y);
    EXPECT_TRUE(vulkan.debug_info);
    EXPECT_EQ(vulkan.spirv_target_environment, "vulkan1.2");
    EXPECT_EQ(vulkan.exports, (std::vector<std::string>{"ray_gen", "miss"}));
    platform::dxc::hlsl_compilation empty_exports;
    EXPECT_EQ(platform::dxc::apply_compiler_arguments({"-exports "}, empty_exports), "-exports");
}

TEST(container_reflection, finds_parts_of_a_loaded_container_and_refuses_other_bytes) {
    IDxcContainerReflection* reflection = nullptr;
    IDxcLibrary* library = nullptr;
    ASSERT_EQ(DxcCreateInstance(CLSID_DxcContainerReflection, IID_PPV_ARGS(&reflection)), S_OK);
    ASSERT_EQ(DxcCreateInstance(CLSID_DxcLibrary, IID_PPV_ARGS(&library)), S_OK);
    const auto bytes = write_shader_container(sample_parts);
    IDxcBlobEncoding* blob = nullptr;
    ASSERT_EQ(library->CreateBlobWithEncodingFromPinned(bytes.data(), static_cast<UINT32>(bytes.size()), DXC_CP_UTF8,
                                                        &blob),
              S_OK);
    ASSERT_EQ(reflection->Load(blob), S_OK);
    UINT32 count = 0, index = 99, kind = 0;
    EXPECT_EQ(reflection->GetPartCount(&count), S_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(reflection->FindFirstPartKind(make_dxc_fourcc('T', 'E', 'S', 'T'), &index), S_OK);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(reflection->GetPartKind(0, &kind), S_OK);
    EXPECT_EQ(kind, hlsl::DFCC_DXIL);
    IDxcBlob* content = nullptr;
    ASSERT_EQ(reflection->GetPartContent(0, &content), S_OK);
    EXPECT_EQ(content->GetBufferSize(), 5u);
    content->Release();
    EXPECT_EQ(reflection->GetPartContent(3, &content), E_INVALIDARG);
    EXPECT_EQ(reflection->GetPartKind(3, &kind), E_INVALIDARG);
    blob->Release();

    const std::string text = "float4 main() : SV_Target { return 1; }";
    ASSERT_EQ(library->CreateBlobWithEncodingFromPinned(text.data(), static_cast<UINT32>(text.size()), DXC_CP_UTF8,
                                                        &blob),
              S_OK);
    EXPECT_EQ(reflection->Load(blob), E_INVALIDARG);
    EXPECT_EQ(reflection->FindFirstPartKind(hlsl::DFCC_DXIL, &index), E_FAIL);
    EXPECT_EQ(reflection->GetPartCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    blob->Release();
    library->Release();
    reflection->Release();
}

TEST(dxc_library, blobs_keep_their_encoding_and_bytes) {
    IDxcLibrary* library = nullptr;
    ASSERT_EQ(DxcCreateInstance(CLSID_DxcLibrary, IID_PPV_ARGS(&library)), S_OK);
    std::string text = "abc";
    IDxcBlobEncoding* pinned = nullptr;
    IDxcBlobEncoding* copied = nullptr;
    ASSERT_EQ(library->CreateBlobWithEncodingFromPinned(text.data(), 3, DXC_CP_UTF16, &pinned), S_OK);
    ASSERT_EQ(library->CreateBlobWithEncodingOnHeapCopy(text.data(), 3, DXC_CP_UTF8, &copied), S_OK);
    text[0] = 'x';
    EXPECT_EQ(static_cast<const char*>(pinned->GetBufferPointer())[0], 'x');
    EXPECT_EQ(static_cast<const char*>(copied->GetBufferPointer())[0], 'a');
    BOOL known = FALSE;
    UINT32 code_page = 0;
    EXPECT_EQ(pinned->GetEncoding(&known, &code_page), S_OK);
    EXPECT_EQ(code_page, DXC_CP_UTF16);
    EXPECT_EQ(known, TRUE);
    pinned->Release();
    EXPECT_EQ(library->CreateBlobWithEncodingFromPinned(nullptr, 4, DXC_CP_UTF8, &pinned), E_INVALIDARG);
    EXPECT_EQ(pinned, nullptr);
    copied->Release();
    library->Release();
}

}  // namespace
