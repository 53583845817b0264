// The compiled-shader cache: files under the cache folder, reused without
// the compiler library, keyed by everything that changes the bytecode, and
// never serving a damaged file.
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/zel/dx/dx_shader_compiler.hpp"
#include "engine/zel/dx/dxc_compiler.hpp"
#include "engine/zel/dx/tests/shader_compiler_fixture.hpp"
#include "engine/zel/logging/log_record.hpp"
#include "engine/zel/tests/log_capture.hpp"
#include "platform/machine/faults.hpp"

namespace zel::graphics::dx {
namespace {

using testing::compiler_options;
using testing::make_compiler;
using mode = compilation_warning_mode;
using profile_mode = compilation_profile_mode;

std::set<std::string> cache_files(const std::filesystem::path& root) {
    std::set<std::string> out;
    if (!std::filesystem::exists(root)) return out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) out.insert(std::filesystem::relative(entry.path(), root).string());
    return out;
}

struct request {
    std::string source = testing::plain_pixel_shader;
    std::string entry = "main";
    shader_type type = shader_type::pixel;
    std::string name = "tone_map";
    mode warnings = mode::warnings_are_errors;
    profile_mode profile = profile_mode::device_shader_model;

    shader_bytecode compile(const dx_shader_compiler& compiler) const {
        return compiler.compile_shader(source, entry, type, name, warnings, profile);
    }
};

class shader_cache : public ::testing::Test {
protected:
    zel::testing::temp_folder root;
    std::filesystem::path folder() const { return root.path() / "compiled_shaders"; }
    compiler_options options() const { return compiler_options().cache(root.path().string()); }
};

TEST_F(shader_cache, stores_under_the_profile_folder_and_reuses_without_the_compiler) {
    const auto compiler = make_compiler(options());
    const shader_bytecode first = request().compile(*compiler);
    ASSERT_EQ(cache_files(folder()).size(), 1u);
    const std::string file = *cache_files(folder()).begin();
    EXPECT_EQ(file.rfind("ps_6_0/tone_map_main_", 0), 0u) << file;
    EXPECT_EQ(file.size(), std::string("ps_6_0/tone_map_main_01234567.blob").size()) << file;
    EXPECT_EQ(first.name + ".blob", (folder() / file).string());
    EXPECT_EQ(testing::read_file(folder() / file), std::string(first.code.begin(), first.code.end()));

    // A later run (a new compiler on the same folder) finds the file; the
    // library is not asked, so a failing library changes nothing.
    const auto later = make_compiler(options());
    const platform::scoped_faults faults;
    platform::inject_fault("IDxcCompiler::Compile", E_FAIL, 100);
    const shader_bytecode again = request().compile(*later);
    EXPECT_EQ(again.code, first.code);
    EXPECT_EQ(again.name, first.name);
    EXPECT_EQ(later->library_compile_count(), 0);
    EXPECT_EQ(later->compile_count(), 1);
}

// The data folder is the user's: its case is kept (this file system tells
// "Bench" from "bench"), so the cache lands where it was asked to.
TEST_F(shader_cache, a_root_with_capitals_keeps_its_case) {
    const std::filesystem::path mixed = root.path() / "Data" / "MixedCase";
    const auto compiler = make_compiler(compiler_options().cache(mixed.string()));
    request().compile(*compiler);
    EXPECT_EQ(cache_files(mixed / "compiled_shaders").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(root.path() / "data"));
}

TEST_F(shader_cache, without_a_root_nothing_is_cached) {
    const auto compiler = make_compiler();
    EXPECT_FALSE(compiler->cache_enabled());
    EXPECT_TRUE(request().compile(*compiler).name.empty());
    request().compile(*compiler);
    EXPECT_EQ(compiler->library_compile_count(), 2);
}

// Each change below alters the bytecode or the text compiled, so it must
// neither hit the first entry nor overwrite it.
TEST_F(shader_cache, the_key_covers_everything_that_changes_the_bytecode) {
    struct case_t {
        const char* what;
        request changed;
        compiler_options compiler;
    };
    auto with = [](auto change) {
        request r;
        change(r);
        return r;
    };
    const request base;
    const std::vector<case_t> cases = {
        {"source", with([](request& r) { r.source = "float4 main() : SV_Target { return float4(0, 1, 0, 1); }\n"; }),
         options()},
        {"define in the source", with([](request& r) { r.source = "#define TINT 2\n" + r.source; }), options()},
        {"entry point", with([](request& r) {
             r.source = "float4 PS() : SV_Target { return 1; }\n" + r.source;
             r.entry = "PS";
         }),
         options()},
        {"name", with([](request& r) { r.name = "bloom"; }), options()},
        {"profile (stage)", with([](request& r) {
             r.source = "float4 main(float4 p : POSITION) : SV_Position { return p; }\n";
             r.type = shader_type::vertex;
         }),
         options()},
        {"profile (device shader model)", base, options().model(6, 1)},
        {"shader model define under a fixed profile",
         with([](request& r) { r.profile = profile_mode::fixed_shader_model_6; }), options().model(6, 1)},
        {"warning switch", with([](request& r) { r.warnings = mode::allow_warnings; }), options()},
        {"optimisation switch", base, options().optimized()},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        zel::testing::temp_folder fresh;
        auto at = [&](compiler_options o) { return o.cache(fresh.path().string()); };
        const auto first = make_compiler(at(compiler_options()));
        const shader_bytecode original = base.compile(*first);
        const auto files_before = cache_files(fresh.path());
        ASSERT_EQ(files_before.size(), 1u);

        const auto second = make_compiler(at(c.compiler));
        const shader_bytecode changed = c.changed.compile(*second);
        EXPECT_EQ(second->library_compile_count(), 1);
        EXPECT_NE(changed.name, original.name);
        EXPECT_EQ(cache_files(fresh.path()).size(), 2u);
        EXPECT_EQ(testing::read_file(original.name + ".blob"),
                  std::string(original.code.begin(), original.code.end()));

        // Asked again, each is served from its own file.
        const auto third = make_compiler(at(c.compiler));
        EXPECT_EQ(c.changed.compile(*third).code, changed.code);
        EXPECT_EQ(third->library_compile_count(), 0);
    }
}

// The cache folder lies outside the program: a truncated write, a damaged
// disk or a foreign file must be compiled again, never handed on.
TEST_F(shader_cache, damaged_files_are_compiled_again_and_rewritten) {
    const auto writer = make_compiler(options());
    const shader_bytecode good = request().compile(*writer);
    const std::string bytes(good.code.begin(), good.code.end());
    const std::string file = good.name + ".blob";

    struct case_t {
        const char* what;
        std::string contents;
        bool warned;
    };
    std::string wrong_magic = bytes;
    wrong_magic[0] = static_cast<char>(wrong_magic[0] ^ 0x20);
    std::string oversized_part = bytes;
    oversized_part[19] = '\x7f';  // the first part's size grows past the end
    const case_t cases[] = {
        {"empty", "", false},
        {"truncated by one byte", bytes.substr(0, bytes.size() - 1), true},
        {"truncated to half", bytes.substr(0, bytes.size() / 2), true},
        {"header only", bytes.substr(0, 12), true},
        {"wrong magic", wrong_magic, true},
        {"part size past the end", oversized_part, true},
        {"text", "not a shader at all", true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        testing::write_file(file, c.contents);
        const zel::testing::log_capture log;
        const auto compiler = make_compiler(options());
        const shader_bytecode served = request().compile(*compiler);
        EXPECT_EQ(compiler->library_compile_count(), 1);
        EXPECT_EQ(served.code, good.code);
        EXPECT_EQ(testing::read_file(file), bytes);
        EXPECT_EQ(log.messages_at(&logging::warning).size(), c.warned ? 1u : 0u);
    }
}

TEST_F(shader_cache, threads_compiling_one_shader_share_one_valid_file) {
    const auto compiler = make_compiler(options());
    constexpr int thread_count = 8;
    std::vector<shader_bytecode> results(thread_count);
    std::vector<std::thread> threads;
    for (int i = 0; i < thread_count; ++i)
        threads.emplace_back([&, i] { results[static_cast<std::size_t>(i)] = request().compile(*compiler); });
    for (std::thread& t : threads) t.join();
    for (const shader_bytecode& r : results) EXPECT_EQ(r.code, results.front().code);
    const auto files = cache_files(folder());
    ASSERT_EQ(files.size(), 1u) << "temporary files left behind";
    const std::string stored = testing::read_file(folder() / *files.begin());
    EXPECT_TRUE(compiler->dxc().is_valid_container(stored.data(), stored.size()));
    EXPECT_EQ(compiler->compile_count(), thread_count);
}

}  // namespace
}  // namespace zel::graphics::dx
