// Constant updaters over parameters: what they write, where, and when they
// count as static or dirty.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/parameter_shader_constant_array_updater.hpp"
#include "engine/zel/graphics/parameter_shader_constant_updater.hpp"
#include "engine/zel/graphics/scaled_vector3f_parameter_source.hpp"
#include "engine/zel/graphics/tests/constant_section.hpp"
#include "engine/zel/math/vector.hpp"

namespace {

using namespace zel::graphics;
using zel::graphics::testing::section;
using float2 = zel::math::vector<float, 2>;
using float3 = zel::math::vector<float, 3>;

// An animated value: slope × time, advanced by update.
template <class T>
class ramp_source : public parameter_source<T> {
public:
    explicit ramp_source(T slope) : slope_(slope) {}
    void update(float time) override {
        ++updates;
        current_ = at(time);
    }
    bool is_constant() const override { return false; }
    zel::observable<parameter_constant_value_changed>* constant_value_changed() override { return nullptr; }
    T value() const override { return current_; }
    T value(float time) override { return at(time); }
    int updates = 0;

private:
    T at(float time) const {
        if constexpr (std::is_same_v<T, float>) {
            return slope_ * time;
        } else {
            T v = slope_;
            for (float& c : v.components) c *= time;
            return v;
        }
    }
    T slope_;
    T current_{};
};

template <class T>
parameter<T> constant(T value) {
    return parameter<T>(std::make_shared<basic_parameter_source<T>>(value));
}

TEST(ParameterShaderConstantUpdater, AConstantSourceIsStaticAndNeverMadeDirty) {
    parameter_shader_constant_updater<float> updater(constant(2.5f));
    EXPECT_TRUE(updater.is_static());
    section s;
    EXPECT_EQ(updater.write(s.writer), 4);
    EXPECT_EQ(s.at<float>(0), 2.5f);
    EXPECT_EQ(s.writer.offset(), 4);
    for (const float time : {1.0f, 2.0f, 0.0f}) {
        updater.update(time);
        EXPECT_FALSE(updater.is_dirty()) << time;
    }
}

TEST(ParameterShaderConstantUpdater, AnAnimatedSourceIsDirtyAtEachNewTime) {
    auto ramp = std::make_shared<ramp_source<float>>(3.0f);
    parameter_shader_constant_updater<float> updater{parameter<float>(ramp)};
    EXPECT_FALSE(updater.is_static());
    section s;
    updater.write(s.writer);
    EXPECT_FALSE(updater.is_dirty());

    updater.update(0.0f);  // the time it started at: not new
    EXPECT_FALSE(updater.is_dirty());
    updater.update(2.0f);
    EXPECT_TRUE(updater.is_dirty());
    EXPECT_EQ(ramp->updates, 2);
    s.writer.set_offset(16);
    updater.write(s.writer);
    EXPECT_FALSE(updater.is_dirty());
    EXPECT_EQ(s.at<float>(16), 6.0f);  // the source's current value

    updater.update(2.0f);  // the same time
    EXPECT_FALSE(updater.is_dirty());
    updater.update(std::numeric_limits<float>::quiet_NaN());  // counts as unchanged
    EXPECT_FALSE(updater.is_dirty());

    // A replaced source is written from then on; the flag stays as it was.
    updater.set_source(std::make_shared<basic_parameter_source<float>>(-1.0f));
    EXPECT_FALSE(updater.is_dirty());
    EXPECT_TRUE(updater.is_static());
    updater.write(s.writer);
    EXPECT_EQ(s.at<float>(20), -1.0f);
}

TEST(ParameterShaderConstantUpdater, AFloat3WritesExactlyTwelveBytes) {
    parameter_shader_constant_updater<float3> updater(constant(float3{{1.0f, 2.0f, 3.0f}}));
    section s;
    s.writer.set_offset(32);
    EXPECT_EQ(updater.write(s.writer), 12);
    EXPECT_EQ(s.writer.offset(), 44);
    EXPECT_EQ(s.at<float3>(32), (float3{{1.0f, 2.0f, 3.0f}}));
    EXPECT_TRUE(s.untouched(0, 32));
    EXPECT_TRUE(s.untouched(44, 48));
}

TEST(ParameterShaderConstantArrayUpdater, ElementsStartARegisterEach) {
    parameter_shader_constant_array_updater<float3, 4> updater(
        constant(float3{{1, 2, 3}}), constant(float3{{4, 5, 6}}), constant(float3{{7, 8, 9}}),
        constant(float3{{10, 11, 12}}));
    EXPECT_FALSE(updater.is_dirty());  // clean after construction
    EXPECT_TRUE(updater.is_static());
    section s;
    s.writer.set_offset(32);
    EXPECT_EQ(updater.write(s.writer), 64);
    EXPECT_EQ(s.writer.offset(), 96);
    for (int k = 0; k < 4; ++k) {
        const float first = static_cast<float>(3 * k + 1);
        EXPECT_EQ(s.at<float3>(32 + 16 * k), (float3{{first, first + 1, first + 2}})) << k;
        EXPECT_TRUE(s.untouched(44 + 16 * k, 48 + 16 * k)) << k;
    }
    EXPECT_TRUE(s.untouched(0, 32));
    EXPECT_TRUE(s.untouched(96, 512));

    // Dirty after every update, even with nothing animated.
    updater.update(1.0f);
    EXPECT_TRUE(updater.is_dirty());
    updater.write(s.writer);
    EXPECT_FALSE(updater.is_dirty());
}

TEST(ParameterShaderConstantArrayUpdater, OnlyAnimatedElementsAreAdvanced) {
    auto ramp = std::make_shared<ramp_source<float2>>(float2{{1.0f, -1.0f}});
    parameter_shader_constant_array_updater<float2, 4> updater(
        constant(float2{{5, 5}}), parameter<float2>(ramp), constant(float2{{6, 6}}), constant(float2{{7, 7}}));
    EXPECT_FALSE(updater.is_static());
    updater.update(3.0f);
    EXPECT_EQ(ramp->updates, 1);
    EXPECT_EQ(updater.values()[1], (float2{{3.0f, -3.0f}}));
    section s;
    updater.write(s.writer);
    EXPECT_EQ(s.at<float2>(16), (float2{{3.0f, -3.0f}}));
    EXPECT_EQ(s.at<float2>(48), (float2{{7.0f, 7.0f}}));
    EXPECT_TRUE(s.untouched(8, 16));

    // One source for all four.
    updater.set_source(std::make_shared<basic_parameter_source<float2>>(float2{{9, 9}}));
    EXPECT_TRUE(updater.is_static());
    updater.update(4.0f);
    EXPECT_EQ(updater.values()[0], (float2{{9.0f, 9.0f}}));
    EXPECT_EQ(updater.values()[3], (float2{{9.0f, 9.0f}}));
}

TEST(ScaledVector3f, ConstantInputsAreMultipliedAtOnceAndOnEveryChange) {
    auto colour = std::make_shared<basic_parameter_source<float3>>(float3{{1.0f, 0.5f, 0.0f}});
    auto scale = std::make_shared<basic_parameter_source<float>>(2.0f);
    auto source = std::make_shared<scaled_vector3f_parameter_source>(parameter<float3>(colour), parameter<float>(scale));
    EXPECT_EQ(source->value(), (float3{{2.0f, 1.0f, 0.0f}}));
    EXPECT_TRUE(source->is_constant());
    EXPECT_EQ(source->constant_value_changed(), nullptr);
    scale->set_value(4.0f);
    EXPECT_EQ(source->value(), (float3{{4.0f, 2.0f, 0.0f}}));
    colour->set_value(float3{{0.25f, 0.0f, 1.0f}});
    EXPECT_EQ(source->value(), (float3{{1.0f, 0.0f, 4.0f}}));
}

TEST(ScaledVector3f, AnAnimatedInputIsReadAtEachComputation) {
    auto colour = std::make_shared<basic_parameter_source<float3>>(float3{{1.0f, 2.0f, 3.0f}});
    auto scale = std::make_shared<ramp_source<float>>(1.0f);
    scaled_vector3f_parameter_source source{parameter<float3>(colour), parameter<float>(scale)};
    EXPECT_FALSE(source.is_constant());
    EXPECT_EQ(source.value(), (float3{{0.0f, 0.0f, 0.0f}}));
    source.update(2.0f);
    EXPECT_EQ(source.value(), (float3{{2.0f, 4.0f, 6.0f}}));
    EXPECT_EQ(source.value(0.5f), (float3{{0.5f, 1.0f, 1.5f}}));
    EXPECT_EQ(source.value(), (float3{{0.5f, 1.0f, 1.5f}}));  // what value (t) computed last
    // A change of the constant colour is read at the next computation only.
    colour->set_value(float3{{1.0f, 1.0f, 1.0f}});
    EXPECT_EQ(source.value(), (float3{{0.5f, 1.0f, 1.5f}}));
    source.update(3.0f);
    EXPECT_EQ(source.value(), (float3{{3.0f, 3.0f, 3.0f}}));
}

}  // namespace
