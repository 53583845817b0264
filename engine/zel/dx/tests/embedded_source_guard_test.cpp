// Built-in shader sources leave the compiler only scrambled: not in its
// log, its dumps or its cache files.
#include "engine/zel/dx/embedded_source_guard.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/zel/content_scramble.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dx_shader_compiler.hpp"
#include "engine/zel/dx/tests/shader_compiler_fixture.hpp"
#include "engine/zel/embedded_shader_sources.hpp"
#include "engine/zel/tests/log_capture.hpp"

namespace zel::graphics::dx {
namespace {

using testing::compiler_options;
using testing::make_compiler;
using mode = compilation_warning_mode;
using profile_mode = compilation_profile_mode;

const std::string& resolve_source() {
    return embedded_shader_sources.at("shaders/light/rendering_passes_resolve.hlsl");
}

// Lines long enough to identify the built-in text.
std::vector<std::string> telling_lines() {
    std::vector<std::string> out;
    for (const auto& [path, text] : embedded_shader_sources) {
        std::size_t start = 0;
        while (start < text.size()) {
            auto end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            if (line.size() >= 30 && line.rfind("#include", 0) != 0) out.push_back(line);
            start = end + 1;
        }
    }
    return out;
}

void expect_no_clear_text(const std::string& written, const std::string& where) {
    for (const std::string& line : telling_lines())
        EXPECT_EQ(written.find(line), std::string::npos) << where << " shows: " << line;
}

TEST(embedded_source_guard, recognises_built_in_texts_also_inside_larger_sources) {
    std::string taa = embedded_shader_sources.at("shaders/post_processing/taa.hlsl");
    taa.replace(taa.find("#include \"taa_inl.hlsl\""), 23, "// helpers were here\n");
    struct case_t {
        const char* what;
        std::string text;
        bool held;
    };
    const case_t cases[] = {
        {"the text itself", resolve_source(), true},
        {"with defines before it", "#define X 1\n#define ZEL_SHADER_PROFILE 60\n" + resolve_source(), true},
        {"with its include replaced", taa, true},
        {"a shader of its own", testing::plain_pixel_shader, false},
        {"a short shared line", "float4 sum = 0.0;\n", false},
        {"empty", "", false},
    };
    for (const case_t& c : cases) EXPECT_EQ(holds_embedded_shader_source(c.text), c.held) << c.what;

    const std::string scrambled = scrambled_text(resolve_source());
    EXPECT_FALSE(holds_embedded_shader_source(scrambled));
    std::string back = scrambled;
    content_scramble::unscramble(back.data(), back.size());
    EXPECT_EQ(back, resolve_source());
}

TEST(embedded_source_guard, failed_compilations_log_and_dump_no_built_in_text) {
    testing::temporary_home home;
    const zel::testing::log_capture log;
    const auto compiler = make_compiler(compiler_options().dumps("dumps"));
    const std::string broken = resolve_source() + "\nfloat4 Broken() : SV_Target { return missing_value; }\n";
    EXPECT_THROW(compiler->compile_shader(broken, "Broken", shader_type::pixel, "resolve", mode::warnings_are_errors,
                                          profile_mode::device_shader_model),
                 compilation_error);

    std::string logged;
    for (const std::string& m : log.messages()) logged += m + "\n";
    expect_no_clear_text(logged, "the log");
    EXPECT_NE(logged.find("missing_value"), std::string::npos) << "the compiler messages are still logged";

    const std::string dumped =
        testing::read_file(std::filesystem::path(compiler->dump_folder()) / "resolve_0_ps_6_0.hlsl");
    expect_no_clear_text(dumped, "the source dump");
    std::string unscrambled = dumped;
    content_scramble::unscramble(unscrambled.data(), unscrambled.size());
    EXPECT_EQ(unscrambled, "#define ZEL_SHADER_PROFILE 60\n" + broken);
}

TEST(embedded_source_guard, successful_compilations_dump_and_cache_no_built_in_text) {
    testing::temporary_home home;
    zel::testing::temp_folder cache;
    const auto compiler = make_compiler(compiler_options().dumps("dumps").cache(cache.path().string()));
    const shader_bytecode code = compiler->compile_shader(resolve_source(), "PS", shader_type::pixel, "resolve",
                                                          mode::warnings_are_errors, profile_mode::device_shader_model);
    const std::filesystem::path dumps(compiler->dump_folder());
    expect_no_clear_text(testing::read_file(dumps / "resolve_0_ps_6_0.hlsl"), "the source dump");
    expect_no_clear_text(testing::read_file(dumps / "resolve_0_ps_6_0.asm"), "the disassembly dump");
    expect_no_clear_text(testing::read_file(code.name + ".blob"), "the cache file");

    // A shader of the program's own content is dumped as it is.
    compiler->compile_shader(testing::plain_pixel_shader, "main", shader_type::pixel, "plain",
                             mode::warnings_are_errors, profile_mode::device_shader_model);
    EXPECT_NE(testing::read_file(dumps / "plain_1_ps_6_0.hlsl").find(testing::plain_pixel_shader), std::string::npos);
}

}  // namespace
}  // namespace zel::graphics::dx
