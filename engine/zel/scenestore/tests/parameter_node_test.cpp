// Parameter nodes and collections: the duplicate rule, lookups, "PARN"
// records read from independent bytes and written back, observers, source
// simplification, and the path helpers.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/zel/logging/log_record.hpp"
#include "engine/zel/scenestore/constant_value_source.hpp"
#include "engine/zel/scenestore/item_path.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/scenestore/scenestore_exception.hpp"
#include "engine/zel/scenestore/tests/record_io.hpp"
#include "engine/zel/tests/error_message.hpp"
#include "engine/zel/tests/log_capture.hpp"

namespace {

using namespace zel::scenestore;
using namespace zel::scenestore::testing;
using zel::iff_chunk_id;
using zel::testing::error_message;
using zel::testing::log_capture;

std::shared_ptr<parameter_node> named(const std::string& name) {
    auto node = make_parameter_node();
    node->name = name;
    return node;
}

std::vector<std::string> names(const parameter_collection& c) {
    std::vector<std::string> out;
    for (const auto& node : c) out.push_back(node->name);
    return out;
}

TEST(ParameterCollection, KeepsTheFirstNodeOfANameAndWarnsAboutTheRest) {
    log_capture log;
    parameter_collection c;
    const auto a = named("a");
    const auto b = named("b");
    const auto second_a = named("a");
    EXPECT_EQ(c.insert(c.end(), a)->get(), a.get());
    EXPECT_EQ(c.insert(c.begin(), std::shared_ptr<parameter_node>(b))->get(), b.get());
    EXPECT_TRUE(c.insert(c.end(), second_a) == c.end());
    EXPECT_EQ(names(c), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(a->owner, &c);
    EXPECT_EQ(second_a->owner, nullptr);
    EXPECT_EQ(log.messages_at(&zel::logging::warning),
              (std::vector<std::string>{"Ignored duplicate parameter \"a\" in scenestore::parameter_collection::insert()"}));

    // Names are compared whole: a prefix is another name.
    EXPECT_TRUE(c.insert(c.end(), named("ab")) != c.end());
    EXPECT_TRUE(c.find("ab") != c.end());
    EXPECT_TRUE(c.find("x") == c.end());

    // A copy shares the nodes.
    const parameter_collection copy = c;
    EXPECT_EQ(copy.find("a")->get(), a.get());
}

TEST(ParameterCollection, ValueSourcesByName) {
    parameter_collection c;
    c.insert(c.end(), std::make_shared<parameter_node>("label", "text"));
    c.insert(c.end(), named("group"));
    auto count = named("count");
    count->value_source = std::make_shared<constant_value_source<int>>(5);
    c.insert(c.end(), count);

    EXPECT_EQ(value_at<std::string>(c.value_source("label"), 0.0f), "text");
    EXPECT_EQ(c.value_source("group"), nullptr);
    EXPECT_EQ(int_parameter_value(c, "count"), 5);
    EXPECT_EQ(error_message([&] { c.value_source("missing"); }), "Parameter \"missing\" not found");
    EXPECT_THROW(int_parameter_value(c, "missing"), parameter_not_found_exception);
    EXPECT_THROW(int_parameter_value(c, "label"), incompatible_value_exception);

    auto length = named("edge_length");
    length->value_source = std::make_shared<constant_value_source<float>>(2.5f);
    c.insert(c.end(), length);
    EXPECT_EQ(float_parameter_value(c, "edge_length"), 2.5f);
    EXPECT_THROW(float_parameter_value(c, "missing"), parameter_not_found_exception);
    EXPECT_THROW(float_parameter_value(c, "label"), incompatible_value_exception);
}

std::shared_ptr<parameter_node> read_node(const std::string& content) {
    chunk_bytes bytes(chunk("PARN", content));
    auto node = make_parameter_node();
    node->read(bytes.outer, bytes.context);
    return node;
}

TEST(ParameterNodeRecords, ReadNamesSourcesAndChildrenInFileOrder) {
    const auto only_name = read_node(chunk("NAME", iff_text("speed")));
    EXPECT_EQ(only_name->name, "speed");
    EXPECT_EQ(only_name->value_source, nullptr);
    EXPECT_TRUE(only_name->children.empty());

    log_capture log;
    // Children before the name, a duplicate child, an unknown chunk, two
    // sources (the last wins).
    const auto node = read_node(chunk("PARN", chunk("NAME", iff_text("speed")) + chunk("VSRC", chunk("COF1", be_float(1)))) +
                                chunk("JUNK", chunk("NAME", iff_text("x"))) +
                                chunk("PARN", chunk("NAME", iff_text("speed")) + chunk("VSRC", chunk("COF1", be_float(2)))) +
                                chunk("PARN", chunk("NAME", iff_text("size"))) + chunk("NAME", iff_text("motion")) +
                                chunk("VSRC", chunk("COI1", be32(3))) + chunk("VSRC", chunk("COI1", be32(4))));
    EXPECT_EQ(node->name, "motion");
    EXPECT_EQ(value_at<int>(node->value_source, 0.0f), 4);
    EXPECT_EQ(names(node->children), (std::vector<std::string>{"speed", "size"}));
    EXPECT_EQ(value_at<float>(node->children.value_source("speed"), 0.0f), 1.0f);
    EXPECT_EQ((*node->children.begin())->owner, &node->children);
    EXPECT_EQ(log.messages_at(&zel::logging::warning).size(), 1u);
}

struct malformed_case {
    const char* name;
    std::string content;
    std::string message;
};

void PrintTo(const malformed_case& c, std::ostream* os) { *os << c.name; }

class MalformedParameterNodes : public ::testing::TestWithParam<malformed_case> {};

TEST_P(MalformedParameterNodes, FailToRead) {
    EXPECT_EQ(error_message([&] { read_node(GetParam().content); }), GetParam().message);
}

std::string nested_nodes(int levels) {
    std::string content = chunk("NAME", iff_text("leaf"));
    for (int i = 0; i < levels; ++i) content = chunk("PARN", content);
    return content;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedParameterNodes,
    ::testing::Values(
        malformed_case{"empty_source", chunk("VSRC", ""), "Attempted to read past end of IFF chunk \"VSRC\""},
        malformed_case{"unknown_source", chunk("VSRC", chunk("ABCD", "")), "Unsupported animatable value source type \"ABCD\""},
        malformed_case{"name_without_terminator", chunk("NAME", "ab"), "Attempted to read past end of IFF chunk \"NAME\""},
        malformed_case{"nested_without_limit", nested_nodes(300), "Parameter nodes nested too deeply"},
        malformed_case{"nested_within_the_limit", nested_nodes(50), "(no error)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParameterNodeRecords, AreWrittenNameFirstThenSourceThenChildren) {
    auto radius = named("radius");
    radius->value_source = std::make_shared<constant_value_source<float>>(0.5f);
    radius->children.insert(radius->children.end(), named("unit"));
    parameter_collection c;
    c.insert(c.end(), radius);
    exporter_context context;
    const std::string expected =
        chunk("PARN", chunk("NAME", iff_text("radius")) + chunk("VSRC", chunk("COF1", be_float(0.5f))) +
                          chunk("PARN", chunk("NAME", iff_text("unit"))));
    EXPECT_EQ(written_into_chunk([&](zel::iff_chunk_writer& outer) { write_parameters(outer, c, context); }),
              chunk("OUTR", expected));

    // And read back into the same tree.
    chunk_bytes bytes(chunk("OUTR", expected));
    parameter_collection back;
    {
        zel::scenestore::chunk_reader parn(bytes.outer);
        read_parameter(parn, back, bytes.context);
    }
    EXPECT_EQ(names(back), (std::vector<std::string>{"radius"}));
    EXPECT_EQ(names((*back.begin())->children), (std::vector<std::string>{"unit"}));
    EXPECT_EQ(value_at<float>(back.value_source("radius"), 0.0f), 0.5f);
}

struct source_watcher : zel::observer<std::shared_ptr<animatable_value_source_base>> {
    void notify(const std::shared_ptr<animatable_value_source_base>& s) override { seen.push_back(s); }
    std::vector<std::shared_ptr<animatable_value_source_base>> seen;
};

TEST(ParameterNodes, TellTheirObserversEverySourceInstalled) {
    const auto node = make_parameter_node();
    source_watcher first, second;
    node->add_observer(&first);
    node->add_observer(&second);

    const std::shared_ptr<animatable_value_source_base> one = std::make_shared<constant_value_source<int>>(1);
    node->set_source(one);
    node->set_source(std::shared_ptr<animatable_value_source_base>(std::make_shared<constant_value_source<int>>(2)));
    ASSERT_EQ(first.seen.size(), 2u);
    EXPECT_EQ(first.seen[0], one);
    EXPECT_EQ(value_at<int>(first.seen[1], 0.0f), 2);
    EXPECT_EQ(second.seen, first.seen);
    EXPECT_EQ(node->value_source, first.seen[1]);
    node->remove_observer(&first);
    node->remove_observer(&second);
}

TEST(ParameterNodes, SimplifySourcesThroughTheWholeTree) {
    const auto node = read_node(
        chunk("NAME", iff_text("p")) +
        chunk("VSRC", chunk("VEF2", chunk("COF1", be_float(1)) + chunk("COF1", be_float(2)))) +
        chunk("PARN", chunk("NAME", iff_text("c")) +
                          chunk("VSRC", chunk("VEI2", chunk("COI1", be32(3)) + chunk("COI1", be32(4))))) +
        chunk("PARN", chunk("NAME", iff_text("empty"))));
    source_watcher watcher;
    node->add_observer(&watcher);
    node->simplify_sources();
    EXPECT_EQ(animatable_value_source_base::type_id(node->value_source), iff_chunk_id("COF2"));
    EXPECT_EQ(animatable_value_source_base::type_id(node->children.value_source("c")), iff_chunk_id("COI2"));
    EXPECT_EQ(node->children.value_source("empty"), nullptr);
    EXPECT_EQ(watcher.seen.size(), 1u);
    node->remove_observer(&watcher);
}

struct path_case {
    const char* path;
    const char* head;
    const char* tail;
};

void PrintTo(const path_case& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class ItemPaths : public ::testing::TestWithParam<path_case> {};

TEST_P(ItemPaths, SplitAtTheFirstDot) {
    EXPECT_EQ(path_head(GetParam().path), GetParam().head);
    EXPECT_EQ(path_tail(GetParam().path), GetParam().tail);
}

INSTANTIATE_TEST_SUITE_P(Table, ItemPaths,
                         ::testing::Values(path_case{"a.b.c", "a", "b.c"}, path_case{"abc", "abc", ""},
                                           path_case{".x", "", "x"}, path_case{"x.", "x", ""}, path_case{"", "", ""}));

}  // namespace
