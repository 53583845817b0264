// The parameter tree built from scene-store parameters: which sources the
// nodes get, how often scene values are evaluated, and which changes reach
// the parameters bound to the nodes.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/graphics/rendering/scenestore_parameter_source.hpp"
#include "engine/zel/graphics/rendering/scenestore_parameter_tree.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/scenestore/constant_value_source.hpp"
#include "engine/zel/scenestore/item.hpp"
#include "engine/zel/scenestore/item_collection_value_source.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/scenestore/scenestore_exception.hpp"
#include "engine/zel/scenestore/tests/scene_bytes.hpp"
#include "engine/zel/symbol_table.hpp"
#include "engine/zel/tests/error_message.hpp"

namespace {

namespace ss = zel::scenestore;
using zel::graphics::parameter;
using zel::graphics::parameter_changed;
using zel::graphics::parameter_constant_value_changed;
using zel::graphics::parameter_node;
using zel::graphics::parameter_source;
using zel::graphics::parameter_source_base;
using zel::graphics::rendering::build_from_scenestore;
using zel::graphics::rendering::make_scenestore_parameter_source;
using zel::graphics::rendering::scenestore_parameter_source;

// A scene value of slope × time that counts its evaluations; constant ones
// give 7 forever.
template <class T>
class counting_value_source : public ss::animatable_value_source<T> {
public:
    counting_value_source(T slope, bool constant) : slope_(slope), constant_(constant) {}
    std::unique_ptr<ss::animatable_value_source_base> clone() const override {
        return std::make_unique<counting_value_source>(slope_, constant_);
    }
    void read(ss::chunk_reader&, ss::importer_context&) override {}
    void write(zel::iff_chunk_writer&, ss::exporter_context&) const override {}
    bool is_constant() const override { return constant_; }
    T value(float time) const override {
        ++evaluations;
        return constant_ ? T(7) : slope_ * T(time);
    }
    mutable int evaluations = 0;

private:
    T slope_;
    bool constant_;
};
using counting_source = counting_value_source<float>;

// A scene value of a kind the parameter tree does not know.
class matrix_like_source : public ss::animatable_value_source<long double> {
public:
    std::unique_ptr<ss::animatable_value_source_base> clone() const override {
        return std::make_unique<matrix_like_source>();
    }
    void read(ss::chunk_reader&, ss::importer_context&) override {}
    void write(zel::iff_chunk_writer&, ss::exporter_context&) const override {}
    long double value(float) const override { return 0; }
};

template <class E>
struct counter : zel::observer<E> {
    void notify(const E&) override { ++count; }
    int count = 0;
};

std::shared_ptr<ss::parameter_node> scene_parameter(const std::string& name,
                                                    std::shared_ptr<ss::animatable_value_source_base> source) {
    auto node = ss::make_parameter_node();
    node->name = name;
    if (source) node->set_source(std::move(source));
    return node;
}

void append(ss::parameter_collection& c, std::shared_ptr<ss::parameter_node> node) { c.insert(c.end(), node); }

template <class T>
std::shared_ptr<ss::constant_value_source<T>> constant(T value) {
    return std::make_shared<ss::constant_value_source<T>>(std::move(value));
}

template <class T>
std::shared_ptr<parameter_source<T>> typed(const std::shared_ptr<parameter_node>& node) {
    return node ? std::dynamic_pointer_cast<parameter_source<T>>(node->source()) : nullptr;
}

TEST(ScenestoreParameterTree, MirrorsTheSceneParametersWithTheirSources) {
    zel::symbol_table names;
    ss::parameter_collection scene;
    auto speed = std::make_shared<counting_source>(2.0f, false);
    append(scene, scene_parameter("colour", constant(zel::math::vector<float, 3>{{0.25f, 0.5f, 1.0f}})));
    auto group = scene_parameter("light", nullptr);
    append(group->children, scene_parameter("speed", speed));
    append(group->children, scene_parameter("label", constant(std::string("sun"))));
    append(group->children, scene_parameter("wide", std::make_shared<counting_value_source<double>>(0.5, false)));
    append(scene, group);

    parameter_node root;
    build_from_scenestore(root, scene, names);
    ASSERT_EQ(root.children().size(), 2u);
    auto colour = typed<zel::math::vector<float, 3>>(root.find(names.get("colour")));
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->value(), (zel::math::vector<float, 3>{{0.25f, 0.5f, 1.0f}}));

    // A parameter without a value source groups the ones below it.
    auto light = root.find(names.get("light"));
    ASSERT_TRUE(light);
    EXPECT_FALSE(light->source());
    EXPECT_EQ(light->children().size(), 3u);
    EXPECT_EQ(typed<std::string>(light->find(names.get("label")))->value(), "sun");
    auto wide = typed<float>(light->find(names.get("wide")));  // a double scene value
    ASSERT_TRUE(wide);
    EXPECT_FALSE(root.find(names.get("speed")));  // only below its group

    // Updating the tree moves the animated value with the scene time.
    auto moving = typed<float>(light->find(names.get("speed")));
    ASSERT_TRUE(moving);
    root.update(1.5f);
    EXPECT_EQ(moving->value(), 3.0f);
    EXPECT_EQ(wide->value(), 0.75f);
    root.update(4.0f);
    EXPECT_EQ(moving->value(), 8.0f);
    EXPECT_EQ(wide->value(), 2.0f);
}

TEST(ScenestoreParameterTree, ALaterParameterOfANameReplacesTheEarlierNode) {
    zel::symbol_table names;
    ss::parameter_collection first;
    ss::parameter_collection second;
    append(first, scene_parameter("gain", constant(1.0f)));
    append(second, scene_parameter("gain", constant(5)));
    parameter_node root;
    build_from_scenestore(root, first, names);
    build_from_scenestore(root, second, names);
    ASSERT_EQ(root.children().size(), 1u);
    EXPECT_FALSE(typed<float>(root.find(names.get("gain"))));
    EXPECT_EQ(typed<int>(root.find(names.get("gain")))->value(), 5);
}

TEST(ScenestoreParameterTree, AnUnknownValueKindAbandonsTheBuild) {
    zel::symbol_table names;
    ss::parameter_collection scene;
    append(scene, scene_parameter("odd", std::make_shared<matrix_like_source>()));
    parameter_node root;
    EXPECT_EQ(zel::testing::error_message([&] { build_from_scenestore(root, scene, names); }),
              "Unknown scenestore::animatable_value_source");
    EXPECT_TRUE(root.children().empty());
    EXPECT_FALSE(make_scenestore_parameter_source(nullptr));
}

// Each scene value type gives a parameter source of its own type, read at
// time 0.
TEST(ScenestoreParameterSource, EveryValueTypeBecomesASourceOfThatType) {
    using namespace zel::math;
    const auto reads = [](const std::shared_ptr<ss::animatable_value_source_base>& scene, auto expected) {
        using T = decltype(expected);
        auto made = std::dynamic_pointer_cast<scenestore_parameter_source<T>>(make_scenestore_parameter_source(scene));
        return made && made->value() == expected && made->is_constant();
    };
    EXPECT_TRUE(reads(constant(1.5f), 1.5f));
    EXPECT_TRUE(reads(std::make_shared<counting_value_source<double>>(0.1, true), 7.0f));  // double as float
    EXPECT_TRUE(reads(constant(-3), -3));
    EXPECT_TRUE(reads(constant(7u), 7u));
    EXPECT_TRUE(reads(constant(true), true));
    EXPECT_TRUE(reads(constant(vector<float, 2>{{1, 2}}), vector<float, 2>{{1, 2}}));
    EXPECT_TRUE(reads(constant(vector<float, 3>{{1, 2, 3}}), vector<float, 3>{{1, 2, 3}}));
    EXPECT_TRUE(reads(constant(vector<float, 4>{{1, 2, 3, 4}}), vector<float, 4>{{1, 2, 3, 4}}));
    EXPECT_TRUE(reads(constant(vector<int, 2>{{-1, 2}}), vector<int, 2>{{-1, 2}}));
    EXPECT_TRUE(reads(constant(vector<int, 3>{{-1, 2, 3}}), vector<int, 3>{{-1, 2, 3}}));
    EXPECT_TRUE(reads(constant(vector<int, 4>{{-1, 2, 3, 4}}), vector<int, 4>{{-1, 2, 3, 4}}));
    EXPECT_TRUE(reads(constant(std::string("text")), std::string("text")));
}

TEST(ScenestoreParameterSource, AConstantSceneValueIsEvaluatedOnceAtTimeZero) {
    auto scene = std::make_shared<counting_source>(1.0f, true);
    scenestore_parameter_source<float> source(scene);
    counter<parameter_constant_value_changed> told;
    zel::observation<parameter_constant_value_changed> watch(&told, source.constant_value_changed());
    EXPECT_EQ(scene->evaluations, 1);
    source.update(1.0f);
    source.update(2.0f);
    EXPECT_EQ(source.value(), 7.0f);
    EXPECT_EQ(source.value(3.0f), 7.0f);
    EXPECT_EQ(scene->evaluations, 1);
    EXPECT_EQ(source.time(), std::numeric_limits<float>::lowest());
    EXPECT_EQ(told.count, 0);
}

TEST(ScenestoreParameterSource, AnAnimatedValueChangesSilentlyAndIsReadAtAnyTime) {
    auto scene = std::make_shared<counting_source>(2.0f, false);
    scenestore_parameter_source<float> source(scene);
    counter<parameter_constant_value_changed> told;
    zel::observation<parameter_constant_value_changed> watch(&told, source.constant_value_changed());
    EXPECT_FALSE(source.is_constant());
    EXPECT_EQ(scene->evaluations, 0);
    EXPECT_EQ(source.value(), 0.0f);

    source.update(1.5f);
    EXPECT_EQ(source.value(), 3.0f);
    EXPECT_EQ(source.time(), 1.5f);
    source.update(1.5f);  // evaluated again, nothing to tell
    EXPECT_EQ(scene->evaluations, 2);
    EXPECT_EQ(told.count, 0);

    // At the stored time the stored value answers without an evaluation.
    EXPECT_EQ(source.value(1.5f), 3.0f);
    EXPECT_EQ(scene->evaluations, 2);
    // At another time the value is evaluated and differs: the observers are
    // told, the stored value and its time stay.
    EXPECT_EQ(source.value(2.0f), 4.0f);
    EXPECT_EQ(told.count, 1);
    EXPECT_EQ(source.value(), 3.0f);
    EXPECT_EQ(source.time(), 1.5f);
    // The same value at another time tells nobody.
    auto flat = std::make_shared<counting_source>(0.0f, false);
    scenestore_parameter_source<float> still(flat);
    counter<parameter_constant_value_changed> quiet;
    zel::observation<parameter_constant_value_changed> listen(&quiet, still.constant_value_changed());
    EXPECT_EQ(still.value(9.0f), 0.0f);
    EXPECT_EQ(quiet.count, 0);
}

TEST(ScenestoreParameterSource, ItemCollectionsBecomeTheLivingItemsNames) {
    auto root = std::make_shared<ss::item>();
    root->name() = "a";
    auto b = std::make_shared<ss::item>();
    b->name() = "b";
    auto gone = std::make_shared<ss::item>();
    gone->name() = "gone";
    auto items = ss::make_weak_item_collection();
    items->push_back(root);
    items->push_back(gone);
    items->push_back(std::weak_ptr<ss::item>());
    items->push_back(b);
    gone.reset();

    auto made = std::dynamic_pointer_cast<parameter_source<std::string>>(
        make_scenestore_parameter_source(std::make_shared<ss::item_collection_value_source>(items)));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->value(), "a,b");
    EXPECT_TRUE(made->is_constant());

    // Items are named by their full path.
    auto child = std::make_shared<ss::item>();
    child->name() = "c";
    root->add_child(child);
    auto nested = ss::make_weak_item_collection();
    nested->push_back(child);
    made = std::dynamic_pointer_cast<parameter_source<std::string>>(
        make_scenestore_parameter_source(std::make_shared<ss::item_collection_value_source>(nested)));
    EXPECT_EQ(made->value(), "a.c");
}

// Parameters bound to the tree's nodes: animated values reach them without
// notifications; replacing a node's source tells them once, twice when the
// old source was constant.
TEST(ScenestoreParameterTree, BoundParametersFollowTheSceneTimeAndSourceReplacements) {
    zel::symbol_table names;
    ss::parameter_collection scene;
    append(scene, scene_parameter("height", std::make_shared<counting_source>(10.0f, false)));
    append(scene, scene_parameter("width", constant(4.0f)));
    parameter_node root;
    build_from_scenestore(root, scene, names);
    auto height_node = root.find(names.get("height"));
    auto width_node = root.find(names.get("width"));

    parameter<float> height;
    parameter<float> width;
    counter<parameter_changed> height_changes;
    counter<parameter_changed> width_changes;
    zel::observation<parameter_changed> h(&height_changes, &height.changed_observable());
    zel::observation<parameter_changed> w(&width_changes, &width.changed_observable());
    height.bind(height_node);
    width.bind(width_node);
    EXPECT_EQ(height_changes.count, 1);
    EXPECT_EQ(width_changes.count, 1);

    for (float t : {0.5f, 1.0f, 2.5f}) {
        root.update(t);
        EXPECT_EQ(height.source()->value(), 10.0f * t);
        EXPECT_EQ(width.source()->value(), 4.0f);
    }
    height.update(3.0f);  // through the parameter as well
    EXPECT_EQ(height.source()->value(), 30.0f);
    EXPECT_EQ(height_changes.count, 1);
    EXPECT_EQ(width_changes.count, 1);

    auto replacement = std::make_shared<zel::graphics::basic_parameter_source<float>>(1.0f);
    height_node->set_source(replacement);
    width_node->set_source(replacement);
    EXPECT_EQ(height_changes.count, 2);  // the animated source left
    EXPECT_EQ(width_changes.count, 3);   // the constant source left
    EXPECT_EQ(height.source(), replacement);

    // A constant source set by code tells its parameters of a new value.
    replacement->set_value(2.0f);
    EXPECT_EQ(height_changes.count, 3);
    EXPECT_EQ(width_changes.count, 4);
}

// A scene file read by the importer: an item's parameters become its
// parameter tree, and the keyed intensity follows the scene time.
TEST(ScenestoreParameterTree, AnItemsParametersFromASceneFileDriveItsTree) {
    using namespace zel::scenestore::testing;
    const std::string keys = be_float(0) + be_float(0) + be_float(1) + be_float(10) + be_float(3) + be_float(30);
    const std::string intensity = chunk(
        "PARN", chunk("NAME", iff_text("intensity")) +
                    chunk("VSRC", chunk("LSF1", chunk("EXPM", be32(0)) + chunk("SAMP", keys))));
    const std::string gain =
        chunk("PARN", chunk("NAME", iff_text("gain")) + chunk("VSRC", chunk("COF1", be_float(0.5f))));
    const std::string shading = chunk("PARN", chunk("NAME", iff_text("shading")) + gain);
    scene_read read;
    const auto scene = read(scene_file(item_chunk("lamp", intensity + shading + text_parameter("label", "key")) +
                                        chunk("ROOT", be32(1))));
    ASSERT_TRUE(scene && scene->root);

    zel::symbol_table names;
    parameter_node tree;
    build_from_scenestore(tree, scene->root->parameters, names);
    parameter<float> lit;
    parameter<float> gained;
    parameter<std::string> label;
    lit.bind(tree.find(names.get("intensity")));
    gained.bind(tree.find(names.get("shading"))->find(names.get("gain")));
    label.bind(tree.find(names.get("label")));
    ASSERT_TRUE(lit.source() && gained.source() && label.source());
    EXPECT_EQ(label.source()->value(), "key");
    EXPECT_EQ(gained.source()->value(), 0.5f);

    counter<parameter_changed> lit_changes;
    zel::observation<parameter_changed> watch(&lit_changes, &lit.changed_observable());
    const struct {
        float time;
        float intensity;
    } frames[] = {{0.0f, 0.0f}, {0.5f, 5.0f}, {2.0f, 20.0f}, {5.0f, 30.0f}};
    for (const auto& f : frames) {
        tree.update(f.time);
        EXPECT_EQ(lit.source()->value(), f.intensity) << f.time;
        EXPECT_EQ(gained.source()->value(), 0.5f);
    }
    EXPECT_EQ(lit_changes.count, 0);  // animated values are read, not announced
}

}  // namespace
