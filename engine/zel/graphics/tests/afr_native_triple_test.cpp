#include <gtest/gtest.h>

#include "engine/zel/graphics/afr_native_triple.hpp"

namespace {

using namespace zel::graphics;

TEST(AfrNativeTriple, EverySetHoldsTheNodeRecordAndANullHandlePerNode) {
    for (std::int32_t nodes : {1, 3}) {
        SCOPED_TRACE(nodes);
        afr_state afr;
        afr.set_node_count(nodes);
        const afr_native_triple triple(afr);
        const indexed_afr_native_triple indexed(afr);
        EXPECT_EQ(indexed.index, 0u);
        for (const afr_native_set* set :
             {&triple.sets[0], &triple.sets[1], &triple.sets[2], &indexed.first, &indexed.second, &indexed.third}) {
            EXPECT_EQ(set->afr(), &afr);
            ASSERT_EQ(set->size(), static_cast<std::size_t>(nodes));
            for (void* handle : *set) EXPECT_EQ(handle, nullptr);
        }
    }
}

}  // namespace
