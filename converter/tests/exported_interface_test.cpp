// Drives the built shared library through its C interface, bound at run time
// the way host programs bind it, and the small host program itself.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "converter/loader/converter_library.hpp"
#include "converter/tests/tree_fixture.hpp"

namespace assetsmith {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::read_file;
using testing::set_age;
using testing::write_file;

struct command_result {
    int exit_code = -1;
    std::string output;
};

command_result run_command(const std::string& command) {
    command_result result;
    // The host unloads the library before it exits; under the address
    // sanitizer, memory still held by the unloaded module is reported as a
    // leak of an unknown module. The converter's own leaks are checked by the
    // in-process tests, so the host's leak report is switched off here.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("ASAN_OPTIONS=detect_leaks=0 " + command + " 2>&1").c_str(), "r"),
                                               pclose);
    if (!pipe) return result;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) result.output += buffer.data();
    const int status = pclose(pipe.release());
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(exported_interface, only_the_three_entry_points_are_exported) {
    const command_result symbols = run_command(std::string("nm -D --defined-only ") + ASSETSMITH_LIBRARY);
    if (symbols.exit_code != 0) GTEST_SKIP() << "nm is not available: " << symbols.output;
    std::set<std::string> names;
    std::istringstream lines(symbols.output);
    for (std::string line; std::getline(lines, line);) names.insert(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(names, (std::set<std::string>{"convert", "destroy_asset_converter", "init_asset_converter"}));
}

class exported_interface_test : public ::testing::Test, public testing::tree_fixture {
protected:
    converter_library library{ASSETSMITH_LIBRARY};

    assetsmith_handle* init() { return library.init_asset_converter(source.c_str(), target.c_str(), 0); }
};

TEST_F(exported_interface_test, incremental_passes_on_a_tree) {
    source_file("textures/stone.png", "stone");
    source_file("textures/sub/leaf.png", "leaf");
    source_file("textures/readme.txt", "not copied");
    source_file("textures/copy.assetdef", "type: copy\nsource_file: '.*\\.png'\nmatch_recursive: true\n");
    source_file("textures/sub/rename.assetdef",
                "type: copy\nsource_file: '(leaf)\\.png'\ntarget_file: 'leaf.png'\n---\n"
                "type: copy\nsource_file: '(leaf)\\.png'\ntarget_file: '<1>_copy.bin'\n");
    // Files the converter did not write stay, named on standard error.
    target_file("textures/old/notes.txt");
    target_file("notes_top.txt");

    assetsmith_handle* handle = init();
    ASSERT_NE(handle, nullptr);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(library.convert(handle));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "assetsmith: Not written by the converter, left in place: file " + (target / "notes_top.txt").string() +
                  "\nassetsmith: Not written by the converter, left in place: folder " +
                  (target / "textures" / "old").string() + "\n");
    EXPECT_EQ(handle->last_error, nullptr);
    EXPECT_EQ(read_file(target / "textures" / "stone.png"), "stone");
    EXPECT_EQ(read_file(target / "textures" / "sub" / "leaf.png"), "leaf");
    EXPECT_EQ(read_file(target / "textures" / "sub" / "leaf_copy.bin"), "leaf");
    EXPECT_FALSE(fs::exists(target / "textures" / "readme.txt"));
    EXPECT_EQ(read_file(target / "textures" / "old" / "notes.txt"), "stale");
    EXPECT_EQ(read_file(target / "notes_top.txt"), "stale");

    // Targets changed after the first pass are newer than their sources: a
    // second pass copies nothing.
    write_file(target / "textures" / "stone.png", "edited");
    write_file(target / "textures" / "sub" / "leaf_copy.bin", "edited");
    ASSERT_TRUE(library.convert(handle));
    EXPECT_EQ(read_file(target / "textures" / "stone.png"), "edited");
    EXPECT_EQ(read_file(target / "textures" / "sub" / "leaf_copy.bin"), "edited");

    // An edited definition file makes all of its outputs out of date, and
    // only its own.
    set_age(source / "textures" / "sub" / "rename.assetdef", 1h);
    ASSERT_TRUE(library.convert(handle));
    EXPECT_EQ(read_file(target / "textures" / "sub" / "leaf_copy.bin"), "leaf");
    EXPECT_EQ(read_file(target / "textures" / "stone.png"), "edited");
    library.destroy_asset_converter(handle);

    // A definition gone: a new converter removes the outputs it wrote.
    write_file(source / "textures" / "sub" / "rename.assetdef",
               "type: copy\nsource_file: '(leaf)\\.png'\ntarget_file: 'leaf.png'\n");
    handle = init();
    ASSERT_NE(handle, nullptr);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(library.convert(handle));
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(target / "textures" / "sub" / "leaf_copy.bin"));
    EXPECT_TRUE(fs::exists(target / "textures" / "sub" / "leaf.png"));
    EXPECT_TRUE(fs::exists(target / "textures" / "old" / "notes.txt"));
    library.destroy_asset_converter(handle);
}

TEST_F(exported_interface_test, failures_come_back_through_the_interface) {
    // Construction: no handle, and the text on standard error.
    source_file("bad.assetdef", "type: texture\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(init(), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "assetsmith: Invalid type \"texture\" in asset definition " + (source / "bad.assetdef").string() + "\n");
    fs::remove(source / "bad.assetdef");
    EXPECT_EQ(library.init_asset_converter(nullptr, target.c_str(), 0), nullptr);

    // A pass: false, with the text in the handle until the next call.
    source_file("a.png");
    source_file("c.assetdef", "type: copy\nsource_file: '.*\\.png'\n");
    assetsmith_handle* handle = init();
    ASSERT_NE(handle, nullptr);
    write_file(target, "a file where the target root belongs");
    EXPECT_FALSE(library.convert(handle));
    ASSERT_NE(handle->last_error, nullptr);
    EXPECT_EQ(std::string(handle->last_error), "Target root \"" + target.string() + "\" is not a directory");
    EXPECT_EQ(read_file(target), "a file where the target root belongs");
    fs::remove(target);
    EXPECT_TRUE(library.convert(handle));
    EXPECT_EQ(handle->last_error, nullptr);
    EXPECT_EQ(read_file(target / "a.png"), "data");
    library.destroy_asset_converter(handle);
    library.destroy_asset_converter(nullptr);
    EXPECT_FALSE(library.convert(nullptr));
}

TEST_F(exported_interface_test, host_program_runs_passes_and_reports_failures) {
    source_file("a.png");
    source_file("c.assetdef", "type: copy\nsource_file: '.*\\.png'\n");
    const std::string host = std::string(ASSETSMITH_HOST_PROGRAM) + " --library " + ASSETSMITH_LIBRARY + " ";
    command_result result = run_command(host + "--passes 2 " + source.string() + " " + target.string());
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_EQ(result.output, "Pass 1 done\nPass 2 done\n");
    EXPECT_EQ(read_file(target / "a.png"), "data");

    result = run_command(host + source.string() + " " + (source / "inside").string());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.output.find("must not be the source root"), std::string::npos) << result.output;

    // An empty source tree against a folder of other things leaves it whole.
    const fs::path empty = folder / "empty";
    const fs::path home = folder / "home";
    fs::create_directories(empty);
    write_file(home / ".ssh" / "id_ed25519", "key");
    result = run_command(host + empty.string() + " " + home.string());
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_EQ(read_file(home / ".ssh" / "id_ed25519"), "key");
    EXPECT_NE(result.output.find("left in place: folder " + (home / ".ssh").string()), std::string::npos)
        << result.output;

    result = run_command(std::string(ASSETSMITH_HOST_PROGRAM) + " " + source.string());
    EXPECT_EQ(result.exit_code, 2);
    result = run_command(std::string(ASSETSMITH_HOST_PROGRAM) + " --library /nonexistent/lib.so a b");
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.output.find("Cannot load"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace assetsmith
