#pragma once
// The forces acting on one particle or fluid system: attractor, vortex and
// fan items placed as children of the system's item. Binds each force's
// settings, keeps them at the frame's time, describes each force for the
// constant packing, and packs the force constant block the particle
// simulation shaders read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/math/matrix.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering {

class item;

class particle_force_parameters {
public:
    enum class kind : std::int32_t { attractor = 0, vortex = 1, fan = 2 };
    static constexpr std::size_t kind_count = 3;
    // The most forces of one kind a system takes.
    static constexpr std::size_t max_forces_per_kind = 4;

    // One force item's settings; unbound parameters are those its kind
    // does not read.
    struct force_parameters {
        // The item's position in the system's force list; the forces of one
        // item share it. Selects the item's matrix in collect_matrices.
        std::size_t index = 0;
        parameter<bool> is_enabled;
        parameter<float> amplitude;
        parameter<float> radial;
        parameter<float> radius;
        parameter<float> drop_length;
        parameter<float> radial_decay;
        parameter<float> axial_decay;
    };

    struct force_description {
        std::int64_t index = 0;
        bool enabled = false;
        float amplitude = 0.0f;
        float radial = 0.0f;       // 0 but for vortices
        float radius = 0.0f;
        float drop_length = 1.0f;  // 1 but for fans
        float radial_decay = 0.0f;
        float axial_decay = 1.0f;  // 1 but for fans
        math::matrix4 world_to_force = math::matrix4::identity();
    };

    // For every item in order, one force per class child it carries
    // ("zel_particle_attractor", then "zel_particle_vortex", then
    // "zel_particle_fan"), with all settings of its kind required (a missing
    // one throws parameter_not_found naming it). Each item learns its owner
    // and index. A fifth force of a kind throws exceptions::any_error "More
    // than 4 particle <kind>s are not supported!". Items must outlive the
    // object.
    particle_force_parameters(symbol_table& symbols, const std::vector<item*>& force_items);
    particle_force_parameters(const particle_force_parameters&) = delete;
    particle_force_parameters& operator=(const particle_force_parameters&) = delete;

    // Brings every bound setting to the time.
    void update(float time);
    // The force's current settings (the kind's fixed values where it reads
    // none) and its item's current world-to-item matrix.
    void describe(kind k, std::size_t index_in_kind, force_description& out) const;
    // One world-to-item matrix per force item, at the forces' index.
    void collect_matrices(std::vector<math::matrix4>& out) const;

    const std::vector<item*>& items(kind k) const { return items_[static_cast<std::size_t>(k)]; }
    const std::vector<std::shared_ptr<force_parameters>>& forces(kind k) const {
        return forces_[static_cast<std::size_t>(k)];
    }
    std::size_t force_count() const;
    // The bound settings by kind, force index and name.
    using parameter_key = std::tuple<std::int32_t, std::size_t, symbol>;
    const std::map<parameter_key, parameter_base*>& parameters() const { return by_key_; }

private:
    void add_force(kind k, item& force_item, std::size_t index, const parameter_node& node, symbol_table& symbols);

    std::array<std::vector<item*>, kind_count> items_;
    std::array<std::vector<std::shared_ptr<force_parameters>>, kind_count> forces_;
    symbol is_enabled_, amplitude_, radial_, radius_, drop_length_, radial_decay_, axial_decay_;
    // Keyed by kind as well: the forces of one item share their index, and
    // each must still be brought to the time.
    std::map<parameter_key, parameter_base*> by_key_;
};

// The force constant block of a particle system: 128 zero bytes, four
// 160-byte entries per kind (attractors at 128, vortices at 768, fans at
// 1408), the three counts of valid entries at 2048, 2052 and 2056, and 4
// zero bytes.
struct particle_force_constants {
    static constexpr std::size_t size = 2064;
    static constexpr std::size_t first_entry = 128;
    static constexpr std::size_t entry_size = 160;
    static constexpr std::size_t counts = 2048;
    std::array<std::byte, size> bytes{};
};

// Packs the enabled forces, kind by kind, after update was called with the
// frame's time: for each one the particle-to-force matrix M = particle
// space to world (`particle_to_world`: the identity for systems simulating
// in world space) times the force's matrix from `force_matrices` (as
// collect_matrices gave them), M's inverse and its six settings. The rest
// of a kind's entries hold identities, 0, 0, -1, 1, 1, 1; every byte the
// layout leaves open is zero. A singular M raises
// math::matrix_not_invertible "gpu_particle_system particle_to_force not
// invertible".
void pack_force_constants(const particle_force_parameters& forces, const math::matrix4& particle_to_world,
                          const std::vector<math::matrix4>& force_matrices, particle_force_constants& out);

}  // namespace zel::graphics::rendering
