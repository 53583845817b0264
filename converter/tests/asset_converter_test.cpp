#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "converter/asset_converter.hpp"
#include "converter/output_record.hpp"
#include "converter/tests/tree_fixture.hpp"

namespace assetsmith {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using strings = std::vector<std::string>;
using testing::set_age;

const std::string copy_png = "type: copy\nsource_file: '.*\\.png'\n";

class asset_converter_test : public ::testing::Test, public testing::tree_fixture {
protected:
    strings log;

    converter_settings settings() const { return {source.string(), target.string(), 0}; }
    asset_converter make() { return asset_converter(settings(), [this](const std::string& line) { log.push_back(line); }); }

    // Files a pass of the converter wrote earlier, as its record says.
    void written_earlier(const strings& relative_paths) {
        for (const std::string& path : relative_paths) {
            if (!fs::exists(native(target, path))) target_file(path);
        }
        output_record::write(target, relative_paths);
    }
    strings recorded() const { return output_record::read(target).paths(); }

    static strings outputs_of(const asset_converter& converter) {
        strings outputs;
        for (const auto& definition : converter.definitions()) {
            for (const std::string& output : definition->outputs()) outputs.push_back(output);
        }
        return outputs;
    }

    void expect_error(const converter_settings& roots, const std::string& message_part) {
        try {
            asset_converter converter(roots);
            ADD_FAILURE() << "no error, expected " << message_part;
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(message_part), std::string::npos) << error.what();
        }
    }
};

TEST_F(asset_converter_test, definitions_come_subdirectories_first_in_name_order) {
    source_file("b/y.png");
    source_file("b/b.assetdef", copy_png);
    source_file("a/x.png");
    source_file("a/deeper/w.png");
    source_file("a/deeper/d.assetdef", copy_png);
    source_file("a/a.assetdef", copy_png);
    source_file("top.png");
    source_file("2.assetdef", copy_png + "---\ntype: copy\nsource_file: 'top\\.(png)'\ntarget_file: again.<1>\n");
    source_file("1.assetdef", "type: copy\nsource_file: 'top\\.png'\ntarget_file: first.png\n");
    EXPECT_EQ(outputs_of(make()), (strings{"a\\deeper\\w.png", "a\\x.png", "b\\y.png", "first.png", "top.png",
                                           "again.png"}));
}

TEST_F(asset_converter_test, only_exact_assetdef_files_are_definitions) {
    source_file("a.png");
    source_file("upper.ASSETDEF", copy_png);
    source_file("further.assetdef.bak", copy_png);
    source_file(".assetdef", copy_png);
    fs::create_directories(source / "folder.assetdef");
    EXPECT_TRUE(make().definitions().empty());
}

TEST_F(asset_converter_test, definition_errors_name_the_file) {
    const std::string file = (source / "bad.assetdef").string();
    source_file("bad.assetdef", "type: copy\nsource_file: x\n---\nsource_file: y\n");
    expect_error(settings(), "Missing type specifier for asset definition " + file);
    source_file("bad.assetdef", "type: texture\n");
    expect_error(settings(), "Invalid type \"texture\" in asset definition " + file);
    source_file("bad.assetdef", "type: [copy]\n");
    EXPECT_THROW(make(), YAML::BadConversion);
    source_file("bad.assetdef", "type: copy\nsource_file: [\n");
    EXPECT_THROW(make(), YAML::ParserException);
    // Text on which the YAML reader's own document loop never ends.
    for (const char* text : {",", "type: copy\nsource_file: x\n---\n,\n", "  ,,"}) {
        source_file("bad.assetdef", text);
        EXPECT_THROW(make(), YAML::ParserException) << text;
    }
}

TEST_F(asset_converter_test, subdirectories_claim_outputs_before_their_parents) {
    source_file("x.png", "parent");
    source_file("sub/x.png", "child");
    source_file("sub/a.png", "child a");
    // The parent's definition would also write sub\x.png; the child's wins.
    source_file("parent.assetdef", "type: copy\nsource_file: '.*\\.png'\nmatch_recursive: true\n");
    source_file("sub/child.assetdef", "type: copy\nsource_file: '(x)\\.png'\ntarget_file: '<1>.png'\n");
    // Two definitions of one directory both keep a shared output.
    source_file("sub/twin1.assetdef", "type: copy\nsource_file: 'a\\.png'\ntarget_file: shared.png\n");
    source_file("sub/twin2.assetdef", "type: copy\nsource_file: 'x\\.png'\ntarget_file: shared.png\n");
    asset_converter converter = make();
    EXPECT_EQ(outputs_of(converter),
              (strings{"sub\\x.png", "sub\\shared.png", "sub\\shared.png", "sub\\a.png", "x.png"}));
    converter.convert();
    EXPECT_EQ(testing::read_file(target / "sub" / "x.png"), "child");
    EXPECT_TRUE(fs::exists(target / "sub" / "shared.png"));
}

TEST_F(asset_converter_test, convert_removes_its_own_stale_outputs_and_keeps_folders) {
    source_file("keep.png", "new");
    source_file("c.assetdef", copy_png);
    target_file("keep.png", "old");
    set_age(target / "keep.png", -2h);
    written_earlier({"keep.png", "stale.txt", "deep\\er\\stale.png"});
    fs::create_directories(target / "empty");
    make().convert();
    EXPECT_EQ(testing::read_file(target / "keep.png"), "new");
    EXPECT_FALSE(fs::exists(target / "stale.txt"));
    EXPECT_FALSE(fs::exists(target / "deep" / "er" / "stale.png"));
    EXPECT_TRUE(fs::is_directory(target / "deep" / "er"));
    EXPECT_TRUE(fs::is_directory(target / "empty"));
    EXPECT_EQ(recorded(), strings{"keep.png"});
    EXPECT_EQ(log, strings{});

    // Unfinished files a killed pass left beside its outputs and its record
    // go too; a name that only looks similar stays.
    written_earlier({"keep.png", "old.png"});
    target_file("keep.png.12345.partial");
    target_file("old.png.7.partial");
    target_file(".assetsmith-outputs.99.partial");
    target_file("keep.png.x1.partial");
    make().convert();
    EXPECT_FALSE(fs::exists(target / "keep.png.12345.partial"));
    EXPECT_FALSE(fs::exists(target / "old.png.7.partial"));
    EXPECT_FALSE(fs::exists(target / ".assetsmith-outputs.99.partial"));
    EXPECT_TRUE(fs::exists(target / "keep.png.x1.partial"));
}

TEST_F(asset_converter_test, a_tree_without_definitions_removes_its_earlier_outputs_but_keeps_folders) {
    source_file("lonely.png");
    written_earlier({"sub\\old.png"});
    make().convert();
    EXPECT_FALSE(fs::exists(target / "sub" / "old.png"));
    EXPECT_TRUE(fs::is_directory(target / "sub"));
    EXPECT_EQ(recorded(), strings{});
    // A missing target root has nothing to remove, and gets no record.
    fs::remove_all(target);
    EXPECT_NO_THROW(make().convert());
    EXPECT_FALSE(fs::exists(target));
}

// A target root that is a folder of other things (a home folder, by a slip)
// loses nothing: what the converter did not write stays, named in the log,
// a foreign tree once by its outermost folder.
TEST_F(asset_converter_test, files_it_did_not_write_are_left_in_place_and_named) {
    target_file(".ssh/id_ed25519", "key");
    target_file(".bashrc", "shell");
    target_file("Documents/letters/a.txt", "letter");
    make().convert();
    EXPECT_EQ(testing::read_file(target / ".ssh" / "id_ed25519"), "key");
    EXPECT_EQ(testing::read_file(target / ".bashrc"), "shell");
    EXPECT_EQ(testing::read_file(target / "Documents" / "letters" / "a.txt"), "letter");
    EXPECT_FALSE(fs::exists(target / output_record::file_name)) << "a root without outputs is left as it was";
    EXPECT_EQ(log, (strings{"Not written by the converter, left in place: file " + (target / ".bashrc").string(),
                            "Not written by the converter, left in place: folder " + (target / ".ssh").string(),
                            "Not written by the converter, left in place: folder " + (target / "Documents").string()}));

    // Beside the converter's own outputs: its stale file goes, a foreign file
    // in the same folder stays and is named as a file.
    log.clear();
    source_file("art/a.png", "a");
    source_file("art/c.assetdef", copy_png);
    written_earlier({"art\\old.png"});
    target_file("art/notes.txt", "mine");
    make().convert();
    EXPECT_EQ(testing::read_file(target / "art" / "a.png"), "a");
    EXPECT_FALSE(fs::exists(target / "art" / "old.png"));
    EXPECT_EQ(testing::read_file(target / "art" / "notes.txt"), "mine");
    EXPECT_EQ(recorded(), strings{"art\\a.png"});
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "Not written by the converter, left in place: file " + (target / "art" / "notes.txt").string()),
              log.end());
}

TEST_F(asset_converter_test, swapped_roots_leave_the_sources_whole) {
    source_file("art/a.png", "a");
    source_file("art/c.assetdef", copy_png);
    make().convert();
    const converter_settings swapped{target.string(), source.string(), 0};
    asset_converter(swapped, [](const std::string&) {}).convert();
    EXPECT_EQ(testing::read_file(source / "art" / "a.png"), "a");
    EXPECT_EQ(testing::read_file(source / "art" / "c.assetdef"), copy_png);
    EXPECT_FALSE(fs::exists(source / output_record::file_name));
}

// The record is written before any output, so outputs of a pass that fails
// half way are still known as the converter's.
TEST_F(asset_converter_test, outputs_are_recorded_before_they_are_written) {
    source_file("a.png", "a");
    source_file("broken.png", "not an image");
    source_file("c.assetdef", "type: copy\nsource_file: 'a\\.png'\n---\ntype: image\nsource_files: broken.png\n"
                              "target_file: broken\n");
    EXPECT_THROW(make().convert(), std::runtime_error);
    EXPECT_EQ(recorded(), (strings{"a.png", "broken.dds"}));
    source_file("c.assetdef", "type: copy\nsource_file: 'none'\n");
    make().convert();
    EXPECT_FALSE(fs::exists(target / "a.png"));
}

TEST_F(asset_converter_test, the_record_name_is_the_converters_own) {
    // A file of that name that is not a record stops the pass before any removal.
    written_earlier({"old.png"});
    testing::write_file(target / output_record::file_name, "somebody else's file");
    try {
        make().convert();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("is not the converter's record of its outputs"), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(fs::exists(target / "old.png"));
    EXPECT_EQ(testing::read_file(target / output_record::file_name), "somebody else's file");

    // No definition may produce it.
    source_file("x.png");
    source_file("c.assetdef", "type: copy\nsource_file: x.png\ntarget_file: .assetsmith-outputs\n");
    expect_error(settings(), "is the name of the converter's record of its outputs");
}

// The roots are refused before anything is read or removed; the target's
// files are checked to have survived.
TEST_F(asset_converter_test, unusable_source_roots_are_errors_not_empty_trees) {
    target_file("precious.png", "precious");
    expect_error({(folder / "missing").string(), target.string(), 0}, "does not exist");
    testing::write_file(folder / "plain_file", "x");
    expect_error({(folder / "plain_file").string(), target.string(), 0}, "is not a directory");
    fs::create_symlink(folder / "loop_b", folder / "loop_a");
    fs::create_symlink(folder / "loop_a", folder / "loop_b");
    EXPECT_THROW(asset_converter({(folder / "loop_a").string(), target.string(), 0}), fs::filesystem_error);
    expect_error({"", target.string(), 0}, "source root must not be empty");
    expect_error({source.string(), "", 0}, "target root must not be empty");
    EXPECT_EQ(testing::read_file(target / "precious.png"), "precious");
}

TEST_F(asset_converter_test, a_source_root_gone_after_the_scan_stops_the_pass) {
    source_file("a.png");
    source_file("c.assetdef", copy_png);
    target_file("unclaimed.png", "precious");
    asset_converter converter = make();
    fs::remove_all(source);
    EXPECT_THROW(converter.convert(), std::runtime_error);
    EXPECT_EQ(testing::read_file(target / "unclaimed.png"), "precious");
}

TEST_F(asset_converter_test, overlapping_roots_are_refused) {
    source_file("a.png");
    source_file("c.assetdef", copy_png);
    fs::create_directory_symlink(source, folder / "alias");
    const std::vector<std::pair<fs::path, fs::path>> cases = {
        {source, source},
        {source, source / "out"},
        {source, source / "." / "out" / ".."},
        {source / "sub" / "..", source},
        {source, folder.path()},
        {source, folder / "alias"},
        {folder / "alias", source / "out"},
        {source, fs::path(source.string() + "/")},
    };
    fs::create_directories(source / "sub");
    for (const auto& [source_root, target_root] : cases) {
        SCOPED_TRACE(source_root.string() + " -> " + target_root.string());
        expect_error({source_root.string(), target_root.string(), 0}, "must not be the source root");
    }
    EXPECT_TRUE(fs::exists(source / "a.png"));
    EXPECT_TRUE(fs::exists(source / "c.assetdef"));
    // A sibling whose name merely begins with the source root's is fine.
    EXPECT_NO_THROW(asset_converter({source.string(), source.string() + "_out", 0}));
}

TEST_F(asset_converter_test, a_target_root_that_is_a_file_is_refused_and_kept) {
    testing::write_file(target, "not a folder");
    expect_error(settings(), "is not a directory");
    fs::remove(target);
    asset_converter converter = make();
    testing::write_file(target, "not a folder");
    EXPECT_THROW(converter.convert(), std::runtime_error);
    EXPECT_EQ(testing::read_file(target), "not a folder");
}

TEST_F(asset_converter_test, links_out_of_the_target_tree_are_not_followed_when_removing) {
    const fs::path outside = folder / "outside";
    testing::write_file(outside / "data.bin", "precious");
    fs::create_directories(target);
    fs::create_directory_symlink(outside, target / "linked_folder");
    fs::create_symlink(outside / "data.bin", target / "linked_file.bin");
    fs::create_directory_symlink(target, target / "loop");
    target_file("stale.png");
    // Even a record that names the paths through the links removes nothing outside.
    output_record::write(target, {"stale.png", "linked_folder\\data.bin", "linked_file.bin"});
    make().convert();
    EXPECT_EQ(testing::read_file(outside / "data.bin"), "precious");
    EXPECT_FALSE(fs::exists(target / "stale.png"));
    EXPECT_TRUE(fs::is_symlink(target / "linked_folder"));
}

TEST_F(asset_converter_test, links_in_the_source_tree_stay_inside_and_cycles_end) {
    const fs::path outside = folder / "outside";
    testing::write_file(outside / "foreign.assetdef", "type: texture\n");
    testing::write_file(outside / "foreign.png", "foreign");
    source_file("real/a.png");
    source_file("real/c.assetdef", copy_png);
    fs::create_directory_symlink(outside, source / "linked_out");
    fs::create_symlink(outside / "foreign.png", source / "real" / "foreign.png");
    fs::create_directory_symlink(source, source / "real" / "loop");
    fs::create_directory_symlink(source / "real", source / "mirror");
    asset_converter converter = make();
    // The mirror is a link inside the tree: read like a directory of its own.
    EXPECT_EQ(outputs_of(converter), (strings{"mirror\\a.png", "real\\a.png"}));
    converter.convert();
    EXPECT_EQ(testing::read_file(target / "real" / "a.png"), "data");
    EXPECT_FALSE(fs::exists(target / "real" / "foreign.png"));
}

TEST_F(asset_converter_test, image_definitions_are_read_by_the_image_kind) {
    // "source_file" is the copy kind's key; the image kind wants "source_files".
    source_file("i.assetdef", "type: image\nsource_file: a.png\ntarget_file: a.dds\n");
    expect_error(settings(), "Image conversion is missing source_file(s)");
    source_file("i.assetdef", "type: image\nsource_files: a.png\ntarget_file: a.tga\n");
    EXPECT_EQ(outputs_of(make()), strings{"a.dds"});
}

// Runs `check` in a child process that has given up root's right to read
// everything, so permission failures are real; the child reports through its
// exit code and its standard error.
void drop_root() {
    if (geteuid() != 0) return;
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) std::_Exit(3);
}

template <typename body>
void expect_unprivileged_error(body&& run, const char* pattern) {
    EXPECT_EXIT(
        {
            drop_root();
            try {
                run();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "%s\n", error.what());
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), pattern);
}

class unreadable_tree_test : public asset_converter_test {
protected:
    std::vector<fs::path> locked;

    void SetUp() override {
        source_file("sub/a.png");
        source_file("sub/c.assetdef", copy_png);
        target_file("sub/a.png", "precious");
    }
    void TearDown() override {
        for (const fs::path& path : locked) fs::permissions(path, fs::perms::owner_all);
    }
    void lock(const fs::path& path) {
        fs::permissions(path, fs::perms::none);
        locked.push_back(path);
    }
};

TEST_F(unreadable_tree_test, an_unreadable_source_root_fails_the_scan) {
    lock(source);
    expect_unprivileged_error([&] { make(); }, "Permission denied");
}

TEST_F(unreadable_tree_test, an_unreadable_subdirectory_fails_the_scan) {
    lock(source / "sub");
    expect_unprivileged_error([&] { make(); }, "Permission denied");
}

TEST_F(unreadable_tree_test, an_unreadable_definition_file_fails_the_scan) {
    lock(source / "sub" / "c.assetdef");
    expect_unprivileged_error([&] { make(); }, "Cannot open asset definition");
}

TEST_F(unreadable_tree_test, a_source_root_unreadable_at_convert_removes_nothing) {
    asset_converter converter = make();
    lock(source);
    expect_unprivileged_error(
        [&] {
            try {
                converter.convert();
            } catch (...) {
                if (testing::read_file(target / "sub" / "a.png") != "precious") std::_Exit(2);
                throw;
            }
        },
        "Permission denied");
}

}  // namespace
}  // namespace assetsmith
