#pragma once
// Writes a skinned geometry's bone matrices: the first three rows of
// bone local-to-world x offset for up to 64 bones, zeros for the rest of the
// 64, then the same over the bones' previous placements. Always 6,144 bytes;
// bones after the 64th are ignored.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/rendering/deformer.hpp"
#include "engine/zel/graphics/shader_constant_updater.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering::detail {

class deformer_constant_updater final : public shader_constant_updater {
public:
    static constexpr std::int32_t max_deformers = 64;
    static constexpr std::int32_t byte_count = 2 * max_deformers * 48;

    deformer_constant_updater(symbol name, const std::vector<std::shared_ptr<deformer>>& deformers)
        : name_(name), deformers_(&deformers) {}

    bool is_static() const override { return false; }
    bool is_dirty() const override { return true; }
    // Reading a bone's previous placement marks it in use, so from then on
    // the item update keeps it; until then it reads as the identity.
    std::int32_t write(constant_writer& writer) override;
    symbol name() const { return name_; }

private:
    symbol name_;
    const std::vector<std::shared_ptr<deformer>>* deformers_;
};

}  // namespace zel::graphics::rendering::detail
