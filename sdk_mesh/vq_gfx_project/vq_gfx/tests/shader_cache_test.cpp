// The shader cache: where entries live, what makes two shaders share one,
// the list files, whole-file writes and concurrent stores.
#include "sdk_mesh/vq_gfx_project/vq_gfx/shader_cache.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/zel/tests/temp_folder.hpp"
#include "sdk/vq_shared/tests/error_text.hpp"
#include "sdk/vq_std/tests/archive_builder.hpp"

namespace {

using namespace vq_gfx;
using vq_shared::testing::error_of;
using vq_std::testing::read_raw;
using vq_std::testing::scoped_loose_files;
using zel::testing::temp_folder;
using type = shader_bytecode_type;

shader_bytecode bytes_of(type t, const std::string& text) { return shader_bytecode(t, text.data(), text.size()); }

std::string text_of(const shader_bytecode& bytecode) {
    return std::string(bytecode.bytes.begin(), bytecode.bytes.end());
}

class mesh_shader_cache : public ::testing::Test {
protected:
    temp_folder temp;
    scoped_loose_files loose{true};
    std::filesystem::path folder = temp.path() / "cache";
};

TEST_F(mesh_shader_cache, stores_and_loads_by_type_hash_and_key) {
    shader_cache cache(true, false, false, folder);
    const std::string source = "float4 main() : SV_Target { return 1; }\n";
    cache.store(bytes_of(type::dxil, "code"), "sky", "main", "DXC_ps_6_0_Ges_O3_WX", source);
    const auto paths = cache.paths(type::dxil, "sky", "main", "DXC_ps_6_0_Ges_O3_WX", source);
    EXPECT_EQ(paths.bytecode.parent_path(), folder / "DXIL");
    EXPECT_EQ(paths.bytecode.extension(), ".blob");
    EXPECT_EQ(read_raw(paths.bytecode), "code");
    EXPECT_FALSE(std::filesystem::exists(paths.bytecode.string() + ".tmp"));
    // The file name is the hash in lower-case hexadecimal without leading zeros.
    const std::string stem = paths.bytecode.stem().string();
    EXPECT_EQ(stem.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(stem.front(), '0');

    const shader_bytecode loaded = cache.load(type::dxil, "sky", "main", "DXC_ps_6_0_Ges_O3_WX", source);
    EXPECT_EQ(loaded.type, type::dxil);
    EXPECT_EQ(text_of(loaded), "code");
    EXPECT_TRUE(cache.load(type::dxbc, "sky", "main", "DXC_ps_6_0_Ges_O3_WX", source).empty());
}

TEST_F(mesh_shader_cache, line_ends_do_not_matter_but_names_entries_keys_and_types_do) {
    shader_cache cache(true, false, false, folder);
    const std::string lf = "float4 main() : SV_Target\n{\n    return 1;\n}\n";
    const std::string crlf = "float4 main() : SV_Target\r\n{\r\n    return 1;\r\n}\r\n";
    const auto base = cache.paths(type::dxil, "sky", "main", "key", lf).bytecode;
    EXPECT_EQ(cache.paths(type::dxil, "sky", "main", "key", crlf).bytecode, base);
    EXPECT_NE(cache.paths(type::dxil, "ground", "main", "key", lf).bytecode, base);
    EXPECT_NE(cache.paths(type::dxil, "sky", "main2", "key", lf).bytecode, base);
    EXPECT_NE(cache.paths(type::dxil, "sky", "main", "DXC_vs_6_0", lf).bytecode, base);
    EXPECT_NE(cache.paths(type::dxil, "sky", "main", "key", lf + " ").bytecode, base);
    EXPECT_EQ(cache.paths(type::dxbc, "sky", "main", "key", lf).bytecode.filename(), base.filename());
    EXPECT_EQ(cache.paths(type::spirv, "sky", "main", "key", lf).bytecode.parent_path(), folder / "SPIRV");
    EXPECT_EQ(cache.paths(static_cast<type>(9), "sky", "main", "key", lf).bytecode.parent_path(), folder / "unknown");
}

TEST_F(mesh_shader_cache, off_or_bypassed_finds_nothing_but_bypassed_still_stores) {
    {
        shader_cache cache(true, false, false, folder);
        cache.store(bytes_of(type::dxil, "old"), "s", "main", "k", "text");
    }
    shader_cache off(false, false, false, folder);
    EXPECT_TRUE(off.load(type::dxil, "s", "main", "k", "text").empty());
    shader_cache bypassed(true, true, false, folder);
    const shader_bytecode none = bypassed.load(type::dxil, "s", "main", "k", "text");
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.type, type::dxil);
    bypassed.store(bytes_of(type::dxil, "new"), "s", "main", "k", "text");
    EXPECT_EQ(read_raw(bypassed.paths(type::dxil, "s", "main", "k", "text").bytecode), "new");
}

TEST_F(mesh_shader_cache, with_sources_it_keeps_sources_failures_and_the_mapping) {
    std::filesystem::path failed_source;
    std::string blob_name;
    {
        shader_cache cache(true, false, true, folder);
        cache.store(bytes_of(type::dxil, "code"), "sky", "main", "K1", "line one\r\nline two");
        cache.store(shader_bytecode(type::dxbc), "broken", "ps", "K2", "bad\n");
        const auto sky = cache.paths(type::dxil, "sky", "main", "K1", "line one\r\nline two");
        EXPECT_EQ(read_raw(sky.source), "line one\nline two\n");
        blob_name = sky.bytecode.filename().string();
        failed_source = cache.paths(type::dxbc, "broken", "ps", "K2", "bad\n").source;
        // An empty bytecode file records the failure; a later load compiles again.
        EXPECT_TRUE(cache.load(type::dxbc, "broken", "ps", "K2", "bad\n").empty());
    }
    EXPECT_EQ(read_raw(folder / "compilation_failures.txt"), failed_source.string() + "\n");
    const std::string mapping = read_raw(folder / "shader_file_mapping.txt");
    EXPECT_EQ(mapping.find("DXIL/" + blob_name + "  <->  sky, main, K1\n"), 0u) << mapping;
    EXPECT_NE(mapping.find("  <->  broken, ps, K2\n"), std::string::npos) << mapping;
}

TEST_F(mesh_shader_cache, without_failures_the_failure_list_exists_and_is_empty) {
    { shader_cache cache(true, false, true, folder); }
    EXPECT_TRUE(std::filesystem::exists(folder / "compilation_failures.txt"));
    EXPECT_EQ(read_raw(folder / "compilation_failures.txt"), "");
    EXPECT_FALSE(std::filesystem::exists(folder / "shader_file_mapping.txt"));
}

// A bytecode file only ever appears whole: a write that cannot complete
// throws naming the file and leaves neither a short file nor the temporary.
TEST_F(mesh_shader_cache, a_write_that_fails_throws_naming_the_file_and_leaves_nothing) {
    shader_cache cache(true, false, false, folder);
    const auto blob = cache.paths(type::dxil, "s", "main", "k", "text").bytecode;
    // A folder in the file's place makes the final rename fail.
    std::filesystem::create_directories(blob / "occupied");
    const std::string text = error_of([&] { cache.store(bytes_of(type::dxil, "code"), "s", "main", "k", "text"); });
    EXPECT_EQ(text, "Failed to write file " + blob.string());
    EXPECT_FALSE(std::filesystem::exists(blob.string() + ".tmp"));
    EXPECT_TRUE(std::filesystem::is_directory(blob));
}

// Workers compile through one cache: every store's lists and files survive.
TEST_F(mesh_shader_cache, concurrent_stores_keep_every_entry) {
    constexpr int threads = 8;
    constexpr int per_thread = 25;
    {
        shader_cache cache(true, false, true, folder);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                for (int i = 0; i < per_thread; ++i) {
                    const std::string name = "shader_" + std::to_string(t) + "_" + std::to_string(i);
                    cache.store(i % 5 == 0 ? shader_bytecode(type::dxil) : bytes_of(type::dxil, name), name, "main",
                                "k", "source of " + name);
                }
            });
        for (auto& worker : workers) worker.join();
        for (int t = 0; t < threads; ++t)
            for (int i = 1; i < per_thread; i += 5) {
                const std::string name = "shader_" + std::to_string(t) + "_" + std::to_string(i);
                EXPECT_EQ(text_of(cache.load(type::dxil, name, "main", "k", "source of " + name)), name);
            }
    }
    const std::string mapping = read_raw(folder / "shader_file_mapping.txt");
    EXPECT_EQ(std::count(mapping.begin(), mapping.end(), '\n'), threads * per_thread);
    const std::string failures = read_raw(folder / "compilation_failures.txt");
    EXPECT_EQ(std::count(failures.begin(), failures.end(), '\n'), threads * per_thread / 5);
}

}  // namespace
