#pragma once
// One addressable binding: a name and an element of it. Points compare by the
// name's hash and the index only.
#include <compare>
#include <cstdint>
#include <string>
#include <utility>

#include "sdk/vq_shared/hashed_name.hpp"

namespace vq_gfx {

struct binding_point {
    vq_std::hashed_name name;
    // 0 for a single resource, the element number of an array element, -1 for
    // every element of an unbounded array where the consumer allows it.
    std::int32_t array_index = 0;

    binding_point() = default;
    binding_point(const char* binding_name) : name(binding_name) {}
    binding_point(vq_std::hashed_name binding_name, std::int32_t index = 0)
        : name(std::move(binding_name)), array_index(index) {}

    // The text of binding messages: "Lights[2]"; for index 0 both spellings,
    // "Lights (or Lights[0])", since shaders may use either.
    std::string to_string() const;

    // Hash ascending, then index ascending: the order of every set or map
    // keyed by binding points.
    friend bool operator==(const binding_point& a, const binding_point& b) {
        return a.name.hash == b.name.hash && a.array_index == b.array_index;
    }
    friend std::strong_ordering operator<=>(const binding_point& a, const binding_point& b) {
        if (auto order = a.name.hash <=> b.name.hash; order != 0) return order;
        return a.array_index <=> b.array_index;
    }
};

}  // namespace vq_gfx
