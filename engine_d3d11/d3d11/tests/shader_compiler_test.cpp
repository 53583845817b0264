#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "engine/zel/progress_report.hpp"
#include "engine/zel/tests/log_capture.hpp"
#include "engine/zel/win32_error.hpp"
#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/shader_compiler.hpp"
#include "engine_d3d11/d3d11/tests/shader_test_support.hpp"
#include "platform/machine/faults.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zel::d3d11;
using namespace zel::d3d11::shader_testing;

std::vector<std::string> files_in(const fs::path& folder) {
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class counting_progress : public zel::progress_report {
public:
    void refresh() override {}
    void advance(std::uint64_t count) override { total += count; }
    void message(const std::string&) override {}
    std::uint64_t total = 0;
};

class D3D11ShaderCompiler : public ::testing::Test {
public:
    shader_compiler make(bool dumps, const std::string& cache_root,
                         D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0) {
        return shader_compiler(level_of(level), &zel::logging::log_registry::instance(), dumps, cache_root);
    }
    std::string cache_root() const { return (documents.root() / "cache").string(); }

    scoped_documents documents;
    platform::scoped_faults faults;
};

TEST_F(D3D11ShaderCompiler, WithoutCacheRootNoFileIsUsedAndBlobsHaveNoName) {
    auto compiler = make(false, "");
    EXPECT_FALSE(compiler.cache_enabled());
    EXPECT_TRUE(fs::is_directory(documents.dumps())) << "the dump folder is made at construction";
    const blob a = compiler.compile_shader(tone_map_source, "main", shader_type::pixel, "tone_map");
    const blob b = compiler.compile_shader(tone_map_source, "main", shader_type::pixel, "tone_map");
    EXPECT_GT(a.size(), 0u);
    EXPECT_EQ(a.name(), "");
    EXPECT_EQ(a.bytes(), b.bytes());
    EXPECT_EQ(files_in(documents.root()), std::vector<std::string>{});
}

TEST_F(D3D11ShaderCompiler, CacheFileIsNamedByTargetNameEntryAndDigest) {
    auto compiler = make(false, cache_root());
    counting_progress progress;
    compiler.set_progress_report(&progress);
    const blob first = compiler.compile_shader(tone_map_source, "main", shader_type::pixel, "tone_map");
    const std::regex expected(cache_root() + "/compiled_shaders/ps_5_0/tone_map_main_[0-9a-f]{8}");
    EXPECT_TRUE(std::regex_match(first.name(), expected)) << first.name();
    ASSERT_TRUE(fs::exists(first.name() + ".blob"));
    EXPECT_EQ(fs::file_size(first.name() + ".blob"), first.size()) << "raw bytecode, no header";

    zel::testing::log_capture log;
    const blob again = compiler.compile_shader(tone_map_source, "main", shader_type::pixel, "tone_map");
    EXPECT_EQ(again.name(), first.name());
    EXPECT_EQ(again.bytes(), first.bytes());
    EXPECT_TRUE(log.messages().empty());
    EXPECT_EQ(progress.total, 200u) << "every request reports, hits included";

    // Another stage or feature level goes to another folder.
    auto level_10 = make(false, cache_root(), D3D_FEATURE_LEVEL_10_0);
    const blob older = level_10.compile_shader(tone_map_source, "main", shader_type::pixel, "tone_map");
    EXPECT_NE(older.name().find("/compiled_shaders/ps_4_0/tone_map_main_"), std::string::npos) << older.name();
}

TEST_F(D3D11ShaderCompiler, CacheHitDumpsNothingAndLeavesTheCounter) {
    auto compiler = make(true, cache_root());
    compiler.compile_shader(tone_map_source, "main", shader_type::pixel, "tone_map");
    EXPECT_EQ(compiler.dump_counter(), 1u);
    const auto dumps = files_in(documents.dumps());
    EXPECT_EQ(dumps, (std::vector<std::string>{"tone_map_0_ps_5_0.asm", "tone_map_0_ps_5_0.hlsl"}));
    compiler.compile_shader(tone_map_source, "main", shader_type::pixel, "tone_map");
    EXPECT_EQ(compiler.dump_counter(), 1u);
    EXPECT_EQ(files_in(documents.dumps()), dumps);
    EXPECT_EQ(file_text(documents.dumps() / "tone_map_0_ps_5_0.hlsl"),
              std::string("#define ZEL_SHADER_PROFILE 50\n") + tone_map_source);
}

TEST_F(D3D11ShaderCompiler, SourcesSharingTheShortDigestDoNotShareBytecode) {
    auto compiler = make(false, cache_root());
    const blob real = compiler.compile_shader(tone_map_source, "main", shader_type::pixel, "tone_map");
    // The files another source left at the same path, as if its digest
    // began with the same four bytes.
    const std::string other = "float4 main() : SV_Target { return float4(1, 0, 0, 1); }";
    const blob stand_in = compiler.compile_shader(other, "main", shader_type::pixel, "other");
    for (const char* extension : {".blob", ".sha512"})
        fs::copy_file(stand_in.name() + extension, real.name() + extension, fs::copy_options::overwrite_existing);
    zel::testing::log_capture log;
    const blob again = compiler.compile_shader(tone_map_source, "main", shader_type::pixel, "tone_map");
    EXPECT_EQ(again.bytes(), real.bytes()) << "compiled again, not taken from the other source's file";
    EXPECT_EQ(file_text(real.name() + ".blob").size(), real.size()) << "and rewritten";
    ASSERT_EQ(log.messages_at(&zel::logging::warning).size(), 1u);
}

TEST_F(D3D11ShaderCompiler, DamagedOrForeignBlobIsCompiledAgainAndRewritten) {
    auto compiler = make(false, cache_root());
    const blob pixel = compiler.compile_shader(tone_map_source, "main", shader_type::pixel, "tone_map");
    const std::string vertex_source = "float4 main(float4 p : Position) : SV_Position { return p; }";
    const blob vertex = compiler.compile_shader(vertex_source, "main", shader_type::vertex, "tone_map");
    const std::string blob_file = pixel.name() + ".blob";
    const std::string contents[] = {
        "not bytecode at all",
        file_text(pixel.name() + ".blob").substr(0, pixel.size() / 2),  // a write that stopped half-way
        file_text(vertex.name() + ".blob"),                              // bytecode of another stage
    };
    for (const std::string& content : contents) {
        {
            std::ofstream out(blob_file, std::ios::binary | std::ios::trunc);
            out << content;
        }
        const blob again = compiler.compile_shader(tone_map_source, "main", shader_type::pixel, "tone_map");
        EXPECT_EQ(again.bytes(), pixel.bytes());
        EXPECT_EQ(file_text(blob_file).size(), pixel.size());
    }
}

TEST_F(D3D11ShaderCompiler, NamesCannotLeaveTheCacheOrDumpFolder) {
    auto compiler = make(true, cache_root());
    const blob b = compiler.compile_shader(tone_map_source, "main", shader_type::pixel, "../../..\\evil/x:y");
    EXPECT_EQ(fs::path(b.name()).parent_path(), fs::path(cache_root() + "/compiled_shaders/ps_5_0"));
    EXPECT_EQ(fs::path(b.name()).filename().string().substr(0, 23), ".._.._.._evil_x_y_main_");
    for (const auto& name : files_in(documents.root()))
        EXPECT_TRUE(name.rfind("cache/compiled_shaders/ps_5_0/", 0) == 0 ||
                    name.rfind("documents/Orbelk/Shaders/", 0) == 0)
            << name;
    EXPECT_EQ(files_in(documents.dumps()).size(), 2u);
}

TEST_F(D3D11ShaderCompiler, WarningsAreLoggedAndTheBytecodeReturned) {
    auto compiler = make(false, "");
    zel::testing::log_capture log;
    const std::string source = "#pragma once\nfloat4 main() : SV_Target { return 1; }";
    const blob b = compiler.compile_shader(source, "main", shader_type::pixel, "warned");
    EXPECT_GT(b.size(), 0u);
    const auto messages = log.messages_at(nullptr);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "#define ZEL_SHADER_PROFILE 50\n" + source);
    EXPECT_EQ(messages[1], "Shader compilation warnings with D3DX11CompileFromMemory()warned");
    EXPECT_NE(messages[2].find("not implemented"), std::string::npos) << messages[2];
}

TEST_F(D3D11ShaderCompiler, FailureLeavesTheSourceDumpAndTheNextSuccessReusesItsNumber) {
    auto compiler = make(true, cache_root());
    compiler.compile_shader(tone_map_source, "main", shader_type::pixel, "first");
    zel::testing::log_capture log;
    const std::string broken = "float4 main() : SV_Target { return undefined_value; }";
    try {
        compiler.compile_shader(broken, "main", shader_type::pixel, "broken");
        FAIL() << "no error";
    } catch (const compilation_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("D3DX11CompileFromMemory() broken failed: ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("undefined_value"), std::string::npos);
    }
    const auto messages = log.messages_at(nullptr);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "#define ZEL_SHADER_PROFILE 50\n" + broken);
    EXPECT_NE(messages[1].find("undefined_value"), std::string::npos);
    EXPECT_EQ(messages[2], "Shader compilation failed with D3DX11CompileFromMemory() broken");
    EXPECT_EQ(compiler.dump_counter(), 1u);
    EXPECT_TRUE(fs::exists(documents.dumps() / "broken_1_ps_5_0.hlsl"));
    EXPECT_FALSE(fs::exists(documents.dumps() / "broken_1_ps_5_0.asm"));
    EXPECT_EQ(files_in(cache_root() + "/compiled_shaders/ps_5_0").size(), 2u) << "nothing cached for it";

    compiler.compile_shader(tone_map_source, "main", shader_type::pixel, "next");
    EXPECT_TRUE(fs::exists(documents.dumps() / "next_1_ps_5_0.hlsl"));
    EXPECT_TRUE(fs::exists(documents.dumps() / "next_1_ps_5_0.asm"));
    EXPECT_EQ(compiler.dump_counter(), 2u);
}

TEST_F(D3D11ShaderCompiler, PlatformFailuresBecomeFunctionErrors) {
    auto compiler = make(true, "");
    platform::inject_fault("D3DCompile2", static_cast<std::int64_t>(E_OUTOFMEMORY));
    try {
        compiler.compile_shader(tone_map_source, "main", shader_type::pixel, "tone_map");
        FAIL() << "no error";
    } catch (const function_error& e) {
        EXPECT_NE(std::string(e.what()).find("Expression: result"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("File: shader_compiler"), std::string::npos) << e.what();
    }
    platform::inject_fault("D3DDisassemble", static_cast<std::int64_t>(E_FAIL));
    try {
        compiler.compile_shader(tone_map_source, "main", shader_type::pixel, "tone_map");
        FAIL() << "no error";
    } catch (const function_error& e) {
        EXPECT_NE(std::string(e.what()).find("D3DDisassemble(ptr, size, disassembly_flags, comments, "
                                             "disassembly.receive())"),
                  std::string::npos)
            << e.what();
    }
    platform::inject_fault("SHGetFolderPathAndSubDirW", static_cast<std::int64_t>(E_FAIL));
    EXPECT_THROW(make(false, ""), zel::win32_error);
}

}  // namespace
