#include <gtest/gtest.h>

#include "engine/zel/memory_output_stream.hpp"
#include "engine/zel/scenestore/constant_value_source.hpp"
#include "engine/zel/scenestore/item.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/scenestore/scene_writer.hpp"
#include "engine/zel/scenestore/scenestore_exception.hpp"
#include "engine/zel/scenestore/tests/scene_bytes.hpp"
#include "engine_d3d11/d3d11/content_feature_level.hpp"
#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/perf_markers.hpp"
#include "engine_d3d11/d3d11/shader_profile.hpp"
#include "engine_d3d11/d3d11/tests/shader_test_support.hpp"
#include "platform/d3d9/d3d9.hpp"
#include "platform/machine/machine.hpp"

namespace {

using namespace zel::d3d11;
using zel::d3d11::shader_testing::level_of;

TEST(D3D11ShaderProfile, TargetAndMacroFollowTheFeatureLevel) {
    struct row {
        D3D_FEATURE_LEVEL level;
        shader_type type;
        const char* target;
        int value;
    };
    const row rows[] = {
        {D3D_FEATURE_LEVEL_9_1, shader_type::vertex, "vs_4_0_level_9_1", 37},
        {D3D_FEATURE_LEVEL_9_2, shader_type::pixel, "ps_4_0_level_9_1", 38},
        {D3D_FEATURE_LEVEL_9_3, shader_type::pixel, "ps_4_0_level_9_3", 39},
        {D3D_FEATURE_LEVEL_10_0, shader_type::geometry, "gs_4_0", 40},
        {D3D_FEATURE_LEVEL_10_1, shader_type::vertex, "vs_4_1", 41},
        {D3D_FEATURE_LEVEL_11_0, shader_type::compute, "cs_5_0", 50},
        {D3D_FEATURE_LEVEL_11_1, shader_type::pixel, "ps_5_0", 50},
        {D3D_FEATURE_LEVEL_11_1, shader_type::hull, "hs_5_0", 50},
        {D3D_FEATURE_LEVEL_11_1, shader_type::domain, "ds_5_0", 50},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.target);
        const shader_profile p = shader_profile::of(r.type, level_of(r.level));
        EXPECT_EQ(p.string(), r.target);
        EXPECT_EQ(p.value(), r.value);
        EXPECT_EQ(p.macro(), "#define ZEL_SHADER_PROFILE " + std::to_string(r.value) + "\n");
    }
}

TEST(D3D11ShaderProfile, UnknownLevel9MinorVersionThrows) {
    try {
        (void)shader_profile{shader_type::pixel, 4, -4}.string();
        FAIL() << "no error";
    } catch (const d3d11_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Unsupported shader profile minor version: -4"), std::string::npos) << what;
        EXPECT_NE(what.find("File: shader_profile"), std::string::npos) << what;
        EXPECT_NE(what.find("Expression: -"), std::string::npos) << what;
    }
}

// ---- content feature level ----------------------------------------------------------------------

std::shared_ptr<zel::scenestore::parameter_node> constant_node(
    const std::string& name, std::shared_ptr<zel::scenestore::animatable_value_source_base> source) {
    auto node = zel::scenestore::make_parameter_node();
    node->name = name;
    node->set_source(std::move(source));
    return node;
}

// The root item of a scene written with the scene-store writer and read
// back; `declaration` fills the "zel_feature_level" item, when given.
template <class Fill>
std::shared_ptr<zel::scenestore::scene> written_scene(bool with_declaration, Fill declaration) {
    zel::scenestore::scene s;
    s.root = std::make_shared<zel::scenestore::item>();
    s.root->name() = "root";
    auto other = std::make_shared<zel::scenestore::item>();
    other->name() = "camera";
    s.root->add_child(other);
    if (with_declaration) {
        auto item = std::make_shared<zel::scenestore::item>();
        item->name() = "zel_feature_level";
        declaration(item->parameters);
        s.root->add_child(item);
    }
    zel::memory_output_stream out;
    zel::scenestore::write_scene(out, s);
    return zel::scenestore::testing::scene_read()(out.bytes());
}

TEST(D3D11ContentFeatureLevel, DeclaredByTheSceneItem) {
    using zel::scenestore::constant_value_source;
    auto none = written_scene(false, [](auto&) {});
    EXPECT_EQ(content_feature_level(*none->root), 110);

    auto bool_wins = written_scene(true, [](zel::scenestore::parameter_collection& p) {
        p.insert(p.end(), constant_node("is_level_9_3", std::make_shared<constant_value_source<bool>>(false)));
        p.insert(p.end(), constant_node("target_feature_level", std::make_shared<constant_value_source<int>>(100)));
    });
    EXPECT_EQ(content_feature_level(*bool_wins->root), 110);

    auto level_9 = written_scene(true, [](zel::scenestore::parameter_collection& p) {
        p.insert(p.end(), constant_node("is_level_9_3", std::make_shared<constant_value_source<bool>>(true)));
    });
    EXPECT_EQ(content_feature_level(*level_9->root), 90);

    auto only_target = written_scene(true, [](zel::scenestore::parameter_collection& p) {
        p.insert(p.end(), constant_node("target_feature_level", std::make_shared<constant_value_source<int>>(100)));
    });
    EXPECT_EQ(content_feature_level(*only_target->root), 100);

    auto neither = written_scene(true, [](zel::scenestore::parameter_collection& p) {
        p.insert(p.end(), constant_node("note", std::make_shared<constant_value_source<int>>(1)));
    });
    EXPECT_THROW(content_feature_level(*neither->root), zel::scenestore::parameter_not_found_exception);
}

// ---- performance markers ------------------------------------------------------------------------

class D3D11PerfMarkers : public ::testing::Test {
public:
    void SetUp() override { perf::reset(); }
    void TearDown() override { perf::reset(); }
    platform::d3d9::scoped_perf_trace trace;
};

TEST_F(D3D11PerfMarkers, OffNeverLoadsTheRuntime) {
    const auto attempts = platform::d3d9::load_attempts();
    perf::begin_event(L"shadows");
    perf::set_marker(L"cascade");
    perf::end_event();
    EXPECT_EQ(platform::d3d9::load_attempts(), attempts);
    EXPECT_TRUE(platform::d3d9::perf_trace().empty());
}

TEST_F(D3D11PerfMarkers, WithoutTheRuntimeTheFirstBeginTurnsMarkersOff) {
    platform::machine_description description;
    description.d3d9_runtime = false;
    platform::scoped_machine machine(description);
    perf::set_enabled(true);
    const auto attempts = platform::d3d9::load_attempts();
    perf::begin_event(L"shadows");
    EXPECT_FALSE(perf::enabled());
    perf::begin_event(L"lights");
    perf::set_marker(L"cascade");
    perf::end_event();
    EXPECT_EQ(platform::d3d9::load_attempts(), attempts + 1) << "loaded once, then off for good";
    EXPECT_TRUE(platform::d3d9::perf_trace().empty());
}

TEST_F(D3D11PerfMarkers, OnWithTheRuntimeEventsAndMarkersAreWhite) {
    perf::set_enabled(true);
    perf::set_marker(L"before");  // never loads the runtime itself
    EXPECT_TRUE(platform::d3d9::perf_trace().empty());
    const auto attempts = platform::d3d9::load_attempts();
    perf::begin_event(L"shadows");
    perf::set_marker(L"cascade");
    perf::end_event();
    perf::begin_event(L"lights");
    perf::end_event();
    EXPECT_EQ(platform::d3d9::load_attempts(), attempts + 1);
    EXPECT_EQ(platform::d3d9::perf_trace(),
              (std::vector<std::string>{"D3DPERF_BeginEvent(0xffffffff, shadows)",
                                        "D3DPERF_SetMarker(0xffffffff, cascade)", "D3DPERF_EndEvent()",
                                        "D3DPERF_BeginEvent(0xffffffff, lights)", "D3DPERF_EndEvent()"}));
}

}  // namespace
