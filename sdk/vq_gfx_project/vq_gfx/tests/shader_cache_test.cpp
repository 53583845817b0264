// The shader cache: entry names, what counts as a hit, the files it leaves,
// and writes that fail.
#include "sdk/vq_gfx_project/vq_gfx/shader_cache.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "sdk/vq_shared/fnv1_hasher.hpp"
#include "sdk/vq_std/file_system.hpp"
#include "sdk/vq_std/tests/archive_builder.hpp"
#include "sdk/vq_std/windows_path.hpp"

namespace {

using vq_gfx::shader_bytecode;
using vq_gfx::shader_bytecode_type;
using vq_gfx::shader_cache;
using vq_std::testing::archive_builder;
using vq_std::testing::error_of;
using vq_std::testing::scoped_loose_files;
using vq_std::testing::temp_folder;

std::string read_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

shader_bytecode code(const std::string& bytes, shader_bytecode_type type = shader_bytecode_type::dxil) {
    return shader_bytecode(type, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

std::string text_of(const shader_bytecode& bytecode) { return {bytecode.bytes.begin(), bytecode.bytes.end()}; }

class shader_cache_test : public ::testing::Test {
protected:
    temp_folder temp;
    scoped_loose_files loose{true};
    std::string folder = (temp.path() / "cache").string();
};

TEST(shader_preamble, is_the_fixed_text_byte_for_byte) {
    const std::string& text = vq_gfx::hlsl_preamble();
    EXPECT_EQ(text.size(), 3478u);
    EXPECT_TRUE(text.starts_with("\n#ifdef VQ_GFX_SPIRV_MSL\n#define VQ_GFX_MIN16FLOAT float16_t\n"));
    EXPECT_TRUE(text.ends_with("    #define VQ_GFX_METAL_MULTIPASS_ONLY(expr)\n#endif\n\n"));
    // The FNV-1 of the whole text pins every byte in between.
    vq_std::security::fnv1_hasher hasher;
    hasher.update(text.data(), text.size());
    EXPECT_EQ(hasher.value, 0x5f1745c8100d28e1ull);
}

TEST(shader_compilation_texts, follow_stage_and_model) {
    using p = vq_gfx::hlsl_shader_compilation_profile;
    using t = vq_gfx::shader_type;
    EXPECT_EQ(vq_gfx::shader_target_name(t::pixel, p::sm_6_2), "ps_6_2");
    EXPECT_EQ(vq_gfx::shader_target_name(t::library, p::sm_6_3), "lib_6_3");
    EXPECT_EQ(vq_gfx::shader_target_name(t::vertex, p::sm_5_0), "vs_5_0");
    EXPECT_EQ(vq_gfx::shader_target_name(static_cast<t>(9), p::sm_6_2), "_6_2");
    EXPECT_EQ(vq_gfx::shader_profile_define(p::sm_5_1), "#define VQ_GFX_SHADER_PROFILE 5_1\n");
    for (const int bad : {0, 10, -1})
        EXPECT_EQ(error_of([&] { vq_gfx::shader_model_text(static_cast<p>(bad)); }),
                  "Unknown profile for shader compilation!")
            << bad;
    EXPECT_STREQ(vq_gfx::bytecode_folder_name(static_cast<shader_bytecode_type>(7)), "unknown");
}

TEST_F(shader_cache_test, entry_names_fold_crlf_and_hash_every_part) {
    const shader_cache cache(folder, true, false, false);
    const auto base = cache.entry_paths(shader_bytecode_type::dxil, "name", "main", "key", "a\nb\n");

    // The hash is FNV-1 of text, key, entry and name without separators,
    // printed in lower-case hex without leading zeros.
    vq_std::security::fnv1_hasher expected;
    const std::string fed = "a\nb\nkeymainname";
    expected.update(fed.data(), fed.size());
    EXPECT_EQ(base.hash, expected.value);
    std::ostringstream hex;
    hex << std::hex << expected.value;
    EXPECT_TRUE(base.blob.ends_with("cache\\DXIL\\" + hex.str() + ".blob")) << base.blob;
    EXPECT_TRUE(base.source.ends_with("cache\\DXIL\\" + hex.str() + ".source")) << base.source;

    struct variant {
        const char* what;
        const char* name;
        const char* entry;
        const char* key;
        const char* source;
        bool same;
    };
    const variant variants[] = {
        {"crlf line ends", "name", "main", "key", "a\r\nb\r\n", true},
        {"lone carriage return", "name", "main", "key", "a\rb\n", false},
        {"carriage return before crlf", "name", "main", "key", "a\r\r\nb\n", false},
        {"other name", "other", "main", "key", "a\nb\n", false},
        {"other entry", "name", "entry", "key", "a\nb\n", false},
        {"other key", "name", "main", "yek", "a\nb\n", false},
    };
    for (const auto& v : variants) {
        const auto paths = cache.entry_paths(shader_bytecode_type::dxil, v.name, v.entry, v.key, v.source);
        EXPECT_EQ(paths.blob == base.blob, v.same) << v.what;
    }
    EXPECT_NE(cache.entry_paths(shader_bytecode_type::spirv, "name", "main", "key", "a\nb\n").blob, base.blob);
}

TEST_F(shader_cache_test, stored_bytecode_loads_back_and_an_empty_blob_is_a_miss) {
    {
        shader_cache cache(folder, true, false, false);
        auto failed = code("");
        cache.store(failed, "s", "main", "k", "src");
        ASSERT_FALSE(failed.path.empty());
        EXPECT_EQ(std::filesystem::file_size(vq_std::native_path(failed.path)), 0u);

        auto missed = cache.load(shader_bytecode_type::dxil, "s", "main", "k", "src");
        EXPECT_EQ(missed.size(), 0u);
        EXPECT_TRUE(missed.path.empty());

        auto compiled = code("DXIL-bytes");
        cache.store(compiled, "s", "main", "k", "src");
        EXPECT_EQ(compiled.path, failed.path);
        const auto hit = cache.load(shader_bytecode_type::dxil, "s", "main", "k", "src");
        EXPECT_EQ(text_of(hit), "DXIL-bytes");
        EXPECT_EQ(hit.path, compiled.path);
        EXPECT_EQ(hit.type, shader_bytecode_type::dxil);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path() / "cache" / "DXIL"), {}), 1)
            << "no temporary is left beside the entry";
    }
    // Ignoring existing entries: lookups miss, stores still write.
    shader_cache rebuild(folder, true, true, false);
    EXPECT_EQ(rebuild.load(shader_bytecode_type::dxil, "s", "main", "k", "src").size(), 0u);
    auto again = code("new");
    rebuild.store(again, "s", "main", "k", "src");
    EXPECT_EQ(read_text(vq_std::native_path(again.path)), "new");
}

TEST_F(shader_cache_test, a_disabled_cache_touches_nothing_and_leaves_paths_empty) {
    {
        shader_cache cache(folder, false, false, true);
        auto bytecode = code("bytes");
        cache.store(bytecode, "s", "main", "k", "src");
        EXPECT_TRUE(bytecode.path.empty());
        EXPECT_EQ(cache.load(shader_bytecode_type::dxil, "s", "main", "k", "src").size(), 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "cache" / "DXIL"));
}

TEST_F(shader_cache_test, logs_list_failures_and_mappings_when_the_cache_ends) {
    {
        shader_cache quiet(folder, true, false, true);
    }
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "cache" / "compilation_failures.txt"));
    EXPECT_EQ(read_text(temp.path() / "cache" / "compilation_failures.txt"), "");
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "cache" / "shader_file_mapping.txt"));

    std::string good_blob, bad_source;
    {
        shader_cache cache(folder, true, false, true);
        auto good = code("ok");
        cache.store(good, "good", "main", "key1", "line1\r\nline2\n");
        auto bad = code("");
        cache.store(bad, "bad", "ps", "key2", "x");
        good_blob = good.path;
        bad_source = cache.entry_paths(shader_bytecode_type::dxil, "bad", "ps", "key2", "x").source;
        EXPECT_EQ(read_text(vq_std::native_path(
                      cache.entry_paths(shader_bytecode_type::dxil, "good", "main", "key1", "line1\r\nline2\n").source)),
                  "line1\nline2\n\n");
    }
    EXPECT_EQ(read_text(temp.path() / "cache" / "compilation_failures.txt"), bad_source + "\n");
    const std::string mapping = read_text(temp.path() / "cache" / "shader_file_mapping.txt");
    const std::string good_name(vq_std::file_name_part(good_blob));
    EXPECT_TRUE(mapping.starts_with("DXIL\\" + good_name + "  <->  good, main, key1\n")) << mapping;
    EXPECT_NE(mapping.find("  <->  bad, ps, key2\n"), std::string::npos) << mapping;
}

TEST_F(shader_cache_test, finds_a_blob_that_only_a_mounted_archive_holds) {
    const shader_cache cache(folder, true, false, false);
    const auto paths = cache.entry_paths(shader_bytecode_type::spirv, "s", "main", "k", "src");
    archive_builder builder(vq_std::archive_version_plain);
    builder.add("SPIRV/" + std::string(vq_std::file_name_part(paths.blob)), "packed-code");
    const vq_std::archive mounted(builder.write(temp / "shaders.arc"), temp.path() / "cache");
    scoped_loose_files no_loose(false);

    const auto hit = cache.load(shader_bytecode_type::spirv, "s", "main", "k", "src");
    EXPECT_EQ(text_of(hit), "packed-code");
    EXPECT_EQ(hit.path, paths.blob);
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "cache"));
}

TEST_F(shader_cache_test, a_write_that_does_not_reach_the_file_throws_and_leaves_no_blob) {
    shader_cache cache(folder, true, false, false);
    const auto paths = cache.entry_paths(shader_bytecode_type::dxbc, "s", "main", "k", "src");
    // A folder where the temporary goes: the bytes cannot be written.
    std::filesystem::create_directories(vq_std::native_path(paths.blob + ".tmp") / "inside");
    auto bytecode = code("bytes", shader_bytecode_type::dxbc);
    EXPECT_EQ(error_of([&] { cache.store(bytecode, "s", "main", "k", "src"); }), "Failed to write file " + paths.blob);
    EXPECT_FALSE(std::filesystem::exists(vq_std::native_path(paths.blob)));

    // A folder where the entry goes: the finished temporary cannot replace it.
    std::filesystem::remove_all(vq_std::native_path(paths.blob + ".tmp"));
    std::filesystem::create_directories(vq_std::native_path(paths.blob) / "inside");
    EXPECT_EQ(error_of([&] { cache.store(bytecode, "s", "main", "k", "src"); }), "Failed to write file " + paths.blob);
    EXPECT_FALSE(std::filesystem::exists(vq_std::native_path(paths.blob + ".tmp")));
    EXPECT_TRUE(std::filesystem::is_directory(vq_std::native_path(paths.blob)));
}

}  // namespace
