// Value holders: typed reading, the float/double conversion, refused sources
// and the scene store's exception texts.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/exceptions/context.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/scenestore/animatable_value.hpp"
#include "engine/zel/scenestore/scenestore_exception.hpp"
#include "engine/zel/scenestore/tests/record_io.hpp"

namespace {

using namespace zel::scenestore;
using namespace zel::scenestore::testing;
using zel::math::vector;

TEST(ValueHolders, ReadTheirSourceOnceOrAtTheCallersTime) {
    constant_value<int> count;
    auto r = records(chunk("COI1", be32(5)));
    count.set_source(r.next_record());
    EXPECT_EQ(count.value(), 5);

    animatable_value<float> moving;
    moving.set_source(std::make_shared<ramp_source>());
    EXPECT_EQ(moving.value(0.0f), 0.0f);
    EXPECT_EQ(moving.value(1.25f), 2.5f);
}

TEST(ValueHolders, FloatAndDoubleSourcesAreConvertedEitherWay) {
    animatable_value<float> narrow;
    const source_ptr wide = std::make_shared<double_source>();
    narrow.set_source(wide);
    EXPECT_EQ(narrow.value(1.0f), 1.25f);
    EXPECT_EQ(narrow.value(-2.0f), -1.75f);
    EXPECT_EQ(narrow.source(), wide) << "the source as given is kept for writing";
    EXPECT_NE(static_cast<const void*>(narrow.typed_source().get()), static_cast<const void*>(wide.get()));

    animatable_value<double> widened;
    widened.set_source(std::make_shared<ramp_source>());
    EXPECT_EQ(widened.value(0.5f), 1.0);
    EXPECT_FALSE(widened.typed_source()->is_constant());
}

struct refusal_case {
    const char* name;
    bool by_move;
    bool empty_source;
};

void PrintTo(const refusal_case& c, std::ostream* os) { *os << c.name; }

class RefusedSources : public ::testing::TestWithParam<refusal_case> {};

TEST_P(RefusedSources, LeaveTheHolderAsItWas) {
    const refusal_case& c = GetParam();
    constant_value<bool> flag;
    const source_ptr kept = std::make_shared<constant_value_source<bool>>(true);
    flag.set_source(kept);

    source_ptr offered;
    if (!c.empty_source) offered = std::make_shared<constant_value_source<int>>(1);
    std::string message;
    try {
        if (c.by_move)
            flag.set_source(std::move(offered));
        else
            flag.set_source(offered);
        FAIL();
    } catch (const incompatible_value_exception& e) {
        message = e.message();
    }
    // The refused source's type first, the holder's value type second.
    EXPECT_EQ(message, c.empty_source ? "decltype(nullptr) is not convertible to bool"
                                      : "zel::scenestore::constant_value_source<int> is not convertible to bool");
    EXPECT_EQ(flag.source(), kept);
    EXPECT_EQ(flag.value(), true);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedSources,
                         ::testing::Values(refusal_case{"by_reference", false, false},
                                           refusal_case{"by_move", true, false},
                                           refusal_case{"empty_by_reference", false, true},
                                           refusal_case{"empty_by_move", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ValueHolders, AnimatableValuesStartAsConstantZero) {
    const animatable_value<bool> b;
    const animatable_value<int> i;
    const animatable_value<unsigned int> u;
    const animatable_value<float> f;
    const animatable_value<vector<float, 3>> v3;
    const animatable_value<vector<float, 4>> v4;
    EXPECT_EQ(b.value(3.0f), false);
    EXPECT_EQ(i.value(3.0f), 0);
    EXPECT_EQ(u.value(3.0f), 0u);
    EXPECT_EQ(f.value(3.0f), 0.0f);
    EXPECT_EQ(v3.value(3.0f), (vector<float, 3>{}));
    EXPECT_EQ(v4.value(3.0f), (vector<float, 4>{}));
    for (const animatable_value_source_base* s :
         {b.source().get(), i.source().get(), u.source().get(), f.source().get(), v3.source().get(), v4.source().get()})
        EXPECT_TRUE(s->is_constant());
    EXPECT_EQ(animatable_value_source_base::type_id(f.source()), zel::iff_chunk_id("COF1"));

    // Reading a holder that never got a source is an error, not a crash.
    const constant_value<int> unset;
    EXPECT_THROW(unset.value(), zel::exceptions::any_error);
}

TEST(ScenestoreExceptions, MessagesAndCopies) {
    EXPECT_EQ(parameter_not_found_exception("radius").message(), "Parameter \"radius\" not found");
    EXPECT_EQ(parameter_value_invalid_exception("texture").message(), "Parameter \"texture\" has an invalid value");

    parameter_not_found_exception original("radius");
    original.add_context(std::make_shared<zel::exceptions::string_context>("scene.zelscenestore"));
    const parameter_not_found_exception copy(original);
    EXPECT_STREQ(copy.what(), original.what());
    EXPECT_EQ(copy.contexts().size(), 1u);

    // Every scene-store error is caught as one.
    EXPECT_THROW(throw parameter_value_invalid_exception("x"), scenestore_exception);
    EXPECT_THROW(throw incompatible_value_exception(typeid(float), typeid(int)), zel::exceptions::contextual_exception);
}

}  // namespace
