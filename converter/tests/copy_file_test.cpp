#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "converter/copy_file.hpp"
#include "converter/tests/tree_fixture.hpp"

namespace assetsmith {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::set_age;
using strings = std::vector<std::string>;

class copy_file_test : public ::testing::Test, public testing::tree_fixture {
protected:
    converter_settings settings{source.string(), target.string(), 0};

    void SetUp() override {
        for (const char* name : {"art/stone.png", "art/wood.png", "art/notes.txt", "art/sub/leaf.png",
                                 "art/sub/deeper/bark.png", "other/grass.png"})
            source_file(name);
    }

    copy_file make(const std::string& yaml, const strings& produced = {},
                   const std::string& definition = "art\\copy.assetdef") {
        source_file(definition, yaml);
        return copy_file(definition, source, YAML::Load(yaml), produced);
    }
};

TEST_F(copy_file_test, matching_files_of_the_definition_directory_keep_their_place) {
    copy_file definition = make("type: copy\nsource_file: '.*\\.png'\n");
    EXPECT_EQ(definition.outputs(), (strings{"art\\stone.png", "art\\wood.png"}));
    EXPECT_EQ(definition.sources(), (strings{"art\\stone.png", "art\\wood.png"}));
}

TEST_F(copy_file_test, recursive_matching_sees_backslash_separated_paths) {
    EXPECT_EQ(make("type: copy\nsource_file: 'sub\\\\.*\\.png'\nmatch_recursive: true\n").outputs(),
              (strings{"art\\sub\\deeper\\bark.png", "art\\sub\\leaf.png"}));
    EXPECT_EQ(make("type: copy\nsource_file: '.*leaf\\.png'\nmatch_recursive: no\n").outputs(), strings{});
}

TEST_F(copy_file_test, the_definition_file_is_copied_when_it_matches) {
    EXPECT_EQ(make("type: copy\nsource_file: '.*'\n").outputs(),
              (strings{"art\\copy.assetdef", "art\\notes.txt", "art\\stone.png", "art\\wood.png"}));
}

TEST_F(copy_file_test, target_names_are_built_from_captures) {
    copy_file definition = make("type: copy\nsource_file: '(.*)\\.png'\ntarget_file: 'renamed/<1>.tex<2>'\n");
    EXPECT_EQ(definition.outputs(), (strings{"art\\renamed\\stone.tex<2>", "art\\renamed\\wood.tex<2>"}));
    EXPECT_EQ(definition.sources(), (strings{"art\\stone.png", "art\\wood.png"}));
}

TEST_F(copy_file_test, targets_claimed_earlier_are_dropped) {
    EXPECT_EQ(make("type: copy\nsource_file: '.*\\.png'\n", {"art\\a.png", "art\\stone.png"}).outputs(),
              (strings{"art\\wood.png"}));
}

TEST_F(copy_file_test, construction_errors) {
    try {
        make("type: copy\ntarget_file: x\n");
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Copy operation is missing source_file(s)");
    }
    EXPECT_THROW(make("type: copy\nsource_file: [a, b]\n"), YAML::BadConversion);
    EXPECT_THROW(make("type: copy\nsource_file: '.*\\.png'\ntarget_file: {a: b}\n"), YAML::BadConversion);

    // Values that would otherwise be read as something else, and patterns
    // that cannot be compiled or would never finish, name the definition.
    source_file("art/" + std::string(34, 'a'));
    struct error_case {
        std::string yaml;
        std::string message;
    };
    const std::vector<error_case> cases = {
        {"source_file: '.*'\nmatch_recursive: maybe\n", "match_recursive \"maybe\" is not a boolean (true or false)"},
        {"source_file: '.*'\nmatch_recursive: [true]\n", "match_recursive (a sequence) is not a boolean"},
        {"source_file: '(.png'\n", "Invalid pattern \"(.png\" (Unmatched marking parenthesis"},
        {"source_file: '(a*)*b'\n", "Pattern \"(a*)*b\" cannot be matched against \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\" "
                                   "(The complexity of matching the regular expression exceeded predefined bounds."},
    };
    for (const error_case& c : cases) {
        try {
            make("type: copy\n" + c.yaml);
            ADD_FAILURE() << c.yaml;
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
            EXPECT_TRUE(message.ends_with(" in copy operation of asset definition art\\copy.assetdef")) << message;
        }
    }
}

TEST_F(copy_file_test, targets_leaving_the_target_tree_are_refused) {
    source_file("art/..x.png");
    const std::vector<std::string> refused = {
        "type: copy\nsource_file: '.*\\.png'\ntarget_file: '../<0>'\n",
        "type: copy\nsource_file: '.*\\.png'\ntarget_file: '/tmp/stolen.png'\n",
        "type: copy\nsource_file: '.*\\.png'\ntarget_file: 'C:\\stolen.png'\n",
        // The captures of "..x.png" spell a parent step.
        "type: copy\nsource_file: '(\\.\\.)(.*)\\.png'\ntarget_file: '<1>\\<2>.png'\n",
    };
    for (const std::string& yaml : refused) {
        try {
            make(yaml);
            ADD_FAILURE() << yaml;
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with("Invalid target path")) << error.what();
        }
    }
}

TEST_F(copy_file_test, run_copies_what_is_out_of_date_only) {
    copy_file definition = make("type: copy\nsource_file: '(.*)\\.png'\ntarget_file: 'out/<1>.png'\n");
    set_age(source / "art" / "copy.assetdef", -3h);
    EXPECT_FALSE(definition.up_to_date(settings));
    definition.run(settings);
    EXPECT_EQ(testing::read_file(target / "art" / "out" / "stone.png"), "data");
    EXPECT_TRUE(definition.up_to_date(settings));

    testing::write_file(target / "art" / "out" / "stone.png", "kept");
    definition.run(settings);
    EXPECT_EQ(testing::read_file(target / "art" / "out" / "stone.png"), "kept");

    // Only the entry whose target fell behind its source is copied again.
    testing::write_file(target / "art" / "out" / "wood.png", "old");
    set_age(target / "art" / "out" / "wood.png", -2h);
    definition.run(settings);
    EXPECT_EQ(testing::read_file(target / "art" / "out" / "wood.png"), "data");
    EXPECT_EQ(testing::read_file(target / "art" / "out" / "stone.png"), "kept");
    EXPECT_TRUE(definition.up_to_date(settings));

    set_age(source / "art" / "copy.assetdef", 2h);
    definition.run(settings);
    EXPECT_EQ(testing::read_file(target / "art" / "out" / "stone.png"), "data");
}

TEST_F(copy_file_test, run_never_writes_through_a_symbolic_link) {
    const fs::path outside = folder / "outside";
    testing::write_file(outside / "victim.png", "precious");
    copy_file definition = make("type: copy\nsource_file: '.*\\.png'\n");

    // A link at a target's own place is replaced by the copy.
    fs::create_directories(target / "art");
    fs::create_symlink(outside / "victim.png", target / "art" / "stone.png");
    definition.run(settings);
    EXPECT_FALSE(fs::is_symlink(target / "art" / "stone.png"));
    EXPECT_EQ(testing::read_file(target / "art" / "stone.png"), "data");
    EXPECT_EQ(testing::read_file(outside / "victim.png"), "precious");

    // A linked directory on the way to a target leads outside: refused.
    fs::remove_all(target / "art");
    fs::create_directory_symlink(outside, target / "art");
    EXPECT_THROW(definition.run(settings), std::runtime_error);
    EXPECT_FALSE(fs::exists(outside / "stone.png"));
    EXPECT_FALSE(fs::exists(outside / "wood.png"));
}

}  // namespace
}  // namespace assetsmith
