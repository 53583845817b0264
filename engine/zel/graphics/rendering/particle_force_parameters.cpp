#include "engine/zel/graphics/rendering/particle_force_parameters.hpp"

#include <cstring>
#include <optional>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/parameter_lookup.hpp"
#include "engine/zel/graphics/rendering/item.hpp"
#include "engine/zel/light_mutex.hpp"
#include "engine/zel/math/inverse.hpp"
#include "engine/zel/math/matrix_helpers.hpp"
#include "engine/zel/math/matrix_not_invertible.hpp"

namespace zel::graphics::rendering {
namespace {

using force_kind = particle_force_parameters::kind;

constexpr std::array<const char*, particle_force_parameters::kind_count> class_names = {
    "zel_particle_attractor", "zel_particle_vortex", "zel_particle_fan"};
constexpr std::array<const char*, particle_force_parameters::kind_count> too_many = {
    "More than 4 particle attractors are not supported!", "More than 4 particle vortices are not supported!",
    "More than 4 particle fans are not supported!"};

// The world-to-item matrix of a force item. A singular placement (a zero
// scale) maps nothing into the force's space: its matrix is then all zero,
// which the packing refuses as not invertible. An item without a frame
// sits at the origin.
math::matrix4 world_to_item(item& force_item) {
    if (!force_item.frame) return math::matrix4::identity();
    const std::optional<math::matrix4> inverse = math::inverse(force_item.frame->frame.local_to_world());
    return inverse ? *inverse : math::matrix4{};
}

void write_floats(std::byte* at, const float* values, std::size_t count) {
    std::memcpy(at, values, count * sizeof(float));
}

}  // namespace

particle_force_parameters::particle_force_parameters(symbol_table& symbols, const std::vector<item*>& force_items) {
    {
        const light_mutex::scoped_lock lock(symbols.lock());
        is_enabled_ = symbols.get_unlocked("is_enabled");
        amplitude_ = symbols.get_unlocked("amplitude");
        radial_ = symbols.get_unlocked("radial");
        radius_ = symbols.get_unlocked("radius");
        drop_length_ = symbols.get_unlocked("drop_length");
        radial_decay_ = symbols.get_unlocked("radial_decay");
        axial_decay_ = symbols.get_unlocked("axial_decay");
    }
    std::array<symbol, kind_count> classes;
    for (std::size_t k = 0; k < kind_count; ++k) classes[k] = symbols.get(class_names[k]);

    for (std::size_t index = 0; index < force_items.size(); ++index) {
        item& force_item = *force_items[index];
        if (!force_item.parameters) continue;
        for (std::size_t k = 0; k < kind_count; ++k)
            if (const auto node = force_item.parameters->find(classes[k]))
                add_force(static_cast<kind>(k), force_item, index, *node, symbols);
    }
}

void particle_force_parameters::add_force(kind k, item& force_item, std::size_t index, const parameter_node& node,
                                          symbol_table& symbols) {
    auto force = std::make_shared<force_parameters>();
    force->index = index;
    const auto bind = [&](auto& p, symbol name) {
        p.bind(require_child(node, name, symbols));
        by_key_[{static_cast<std::int32_t>(k), index, name}] = &p;
    };
    bind(force->is_enabled, is_enabled_);
    bind(force->amplitude, amplitude_);
    if (k == kind::vortex) bind(force->radial, radial_);
    bind(force->radius, radius_);
    if (k == kind::fan) bind(force->drop_length, drop_length_);
    bind(force->radial_decay, radial_decay_);
    if (k == kind::fan) bind(force->axial_decay, axial_decay_);

    force_item.force_owner = this;
    force_item.force_index = index;
    const auto slot = static_cast<std::size_t>(k);
    items_[slot].push_back(&force_item);
    forces_[slot].push_back(std::move(force));
    if (forces_[slot].size() > max_forces_per_kind) throw exceptions::any_error(too_many[slot]);
}

void particle_force_parameters::update(float time) {
    for (const auto& [key, p] : by_key_) p->update(time);
}

void particle_force_parameters::describe(kind k, std::size_t index_in_kind, force_description& out) const {
    const auto slot = static_cast<std::size_t>(k);
    const force_parameters& force = *forces_[slot].at(index_in_kind);
    const auto current = [](const auto& p) { return p.source() ? p.source()->value() : decltype(p.source()->value()){}; };
    out.index = static_cast<std::int64_t>(force.index);
    out.enabled = current(force.is_enabled);
    out.amplitude = current(force.amplitude);
    out.radial = k == kind::vortex ? current(force.radial) : 0.0f;
    out.radius = current(force.radius);
    out.drop_length = k == kind::fan ? current(force.drop_length) : 1.0f;
    out.radial_decay = current(force.radial_decay);
    out.axial_decay = k == kind::fan ? current(force.axial_decay) : 1.0f;
    out.world_to_force = world_to_item(*items_[slot][index_in_kind]);
}

std::size_t particle_force_parameters::force_count() const {
    return forces_[0].size() + forces_[1].size() + forces_[2].size();
}

void particle_force_parameters::collect_matrices(std::vector<math::matrix4>& out) const {
    out.assign(force_count(), math::matrix4::identity());
    for (std::size_t k = 0; k < kind_count; ++k)
        for (std::size_t i = 0; i < forces_[k].size(); ++i) {
            const std::size_t index = forces_[k][i]->index;
            if (index >= out.size()) out.resize(index + 1, math::matrix4::identity());
            out[index] = world_to_item(*items_[k][i]);
        }
}

void pack_force_constants(const particle_force_parameters& forces, const math::matrix4& particle_to_world,
                          const std::vector<math::matrix4>& force_matrices, particle_force_constants& out) {
    // Nothing of an earlier frame or of the stream may show through the
    // bytes the layout leaves open.
    out.bytes.fill(std::byte{0});
    const math::matrix4 identity = math::matrix4::identity();
    for (std::size_t k = 0; k < particle_force_parameters::kind_count; ++k) {
        const auto kind = static_cast<particle_force_parameters::kind>(k);
        std::byte* entries = out.bytes.data() + particle_force_constants::first_entry +
                             k * particle_force_parameters::max_forces_per_kind * particle_force_constants::entry_size;
        std::int32_t written = 0;
        for (std::size_t i = 0; i < forces.forces(kind).size(); ++i) {
            particle_force_parameters::force_description d;
            forces.describe(kind, i, d);
            if (!d.enabled) continue;
            const math::matrix4 particle_to_force =
                math::multiply(particle_to_world, force_matrices.at(static_cast<std::size_t>(d.index)));
            const std::optional<math::matrix4> force_to_particle = math::inverse(particle_to_force);
            if (!force_to_particle)
                math::matrix_not_invertible::raise("gpu_particle_system particle_to_force not invertible");
            std::byte* entry = entries + static_cast<std::size_t>(written) * particle_force_constants::entry_size;
            write_floats(entry, &particle_to_force.elements[0][0], 16);
            write_floats(entry + 64, &force_to_particle->elements[0][0], 16);
            const float scalars[6] = {d.amplitude, d.radial, d.radius, d.drop_length, d.radial_decay, d.axial_decay};
            write_floats(entry + 128, scalars, 6);
            ++written;
        }
        for (auto i = static_cast<std::size_t>(written); i < particle_force_parameters::max_forces_per_kind; ++i) {
            std::byte* entry = entries + i * particle_force_constants::entry_size;
            write_floats(entry, &identity.elements[0][0], 16);
            write_floats(entry + 64, &identity.elements[0][0], 16);
            const float empty[6] = {0.0f, 0.0f, -1.0f, 1.0f, 1.0f, 1.0f};
            write_floats(entry + 128, empty, 6);
        }
        std::memcpy(out.bytes.data() + particle_force_constants::counts + k * 4, &written, 4);
    }
}

}  // namespace zel::graphics::rendering
