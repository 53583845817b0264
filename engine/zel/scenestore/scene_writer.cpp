#include "engine/zel/scenestore/scene_writer.hpp"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/zel/data_output_stream.hpp"
#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/iff_chunk_writer.hpp"
#include "engine/zel/scenestore/geometry.hpp"
#include "engine/zel/scenestore/item.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/scenestore/physics_records.hpp"
#include "engine/zel/scenestore/record_writing.hpp"
#include "engine/zel/scenestore/transformation_factory.hpp"

namespace zel::scenestore {
namespace {

template <class Record>
void write_record(iff_chunk_writer& parent, std::uint32_t id, const std::shared_ptr<Record>& record,
                  exporter_context& context) {
    if (!record) return;
    iff_chunk_writer child(parent, id);
    write_parameter_record(child, *record, context);
    child.end();
}

// Numbers objects from 1 in the order they are first met.
template <class T>
class numbering {
public:
    std::uint32_t add(const T* object) {
        if (!object) return 0;
        const auto [at, added] = numbers_.emplace(object, static_cast<std::uint32_t>(order_.size() + 1));
        if (added) order_.push_back(object);
        return at->second;
    }
    std::uint32_t of(const T* object) const {
        const auto found = numbers_.find(object);
        return found == numbers_.end() ? 0 : found->second;
    }
    const std::vector<const T*>& order() const { return order_; }

private:
    std::map<const T*, std::uint32_t> numbers_;
    std::vector<const T*> order_;
};

class scene_writer {
public:
    explicit scene_writer(const scene& source) : source_(source) {
        // Depth first without recursion: hierarchies may be deep.
        std::vector<const item*> open;
        if (source_.root) open.push_back(source_.root.get());
        while (!open.empty()) {
            const item* next = open.back();
            open.pop_back();
            items_.add(next);
            if (next->external_model) continue;
            for (auto child = next->children.rbegin(); child != next->children.rend(); ++child)
                open.push_back(child->get());
        }
        for (const auto& [name, members] : source_.groups)
            for (const auto& member : members) items_.add(member.get());
        for (const item* each : items_.order()) {
            context_.item_indices.emplace(each, items_.of(each));
            if (!each->external_model) geometries_.add(each->geometry.get());
            constraints_.add(each->constraint.get());
        }
        for (const auto& entry : source_.materials) materials_.add(entry);
        for (const geometry* shape : geometries_.order()) {
            material_table used;
            shape->collect_materials(used);
            for (const auto& entry : used)
                if (!materials_.contains(entry)) materials_.add(entry);
        }
        context_.materials = &materials_;
    }

    void write(iff_chunk_writer& form) {
        for (const auto& entry : materials_) {
            iff_chunk_writer mtrl(form, iff_chunk_id("MTRL"));
            write_material(mtrl, *entry, context_);
            mtrl.end();
        }
        write_forces(form);
        for (const geometry* shape : geometries_.order()) {
            iff_chunk_writer geom(form, iff_chunk_id("GEOM"));
            iff_chunk_writer record(geom, geometry_type_id(*shape));
            shape->write(record, context_);
            record.end();
            geom.end();
        }
        for (const constraint* shared : constraints_.order()) {
            iff_chunk_writer cnst(form, iff_chunk_id("CNST"));
            write_constraint(cnst, *shared, context_);
            cnst.end();
        }
        for (const item* each : items_.order()) write_item(form, *each);
        for (const auto& [name, members] : source_.groups) {
            iff_chunk_writer grp(form, iff_chunk_id("GRP "));
            write_string_chunk(grp, iff_chunk_id("NAME"), name);
            for (const auto& member : members) write_uint32_chunk(grp, iff_chunk_id("IREF"), items_.of(member.get()));
            grp.end();
        }
        write_parameters(form, source_.parameters, context_);
        write_uint32_chunk(form, iff_chunk_id("ROOT"), items_.of(source_.root.get()));
    }

private:
    // Forces are numbered by their order in the file, so every number up to
    // the last force gets a "FORC" chunk (an empty one where the scene has a
    // gap), and all precede the physics scenes that name them. Entries
    // without a force come from physics scenes naming numbers that no force
    // took; any number may be named so, and only the numbers up to the last
    // force are written.
    void write_forces(iff_chunk_writer& form) {
        std::map<const force*, std::uint32_t> number_of;
        std::uint32_t count = 0;
        for (const auto& [n, shared] : source_.forces)
            if (shared) count = n + 1;
        for (std::uint32_t n = 0; n < count; ++n) {
            iff_chunk_writer forc(form, iff_chunk_id("FORC"));
            const auto found = source_.forces.find(n);
            if (found != source_.forces.end() && found->second) {
                write_parameter_record(forc, *found->second, context_);
                number_of.emplace(found->second.get(), n);
            }
            forc.end();
        }
        for (const auto& physics : source_.physics_scenes) {
            iff_chunk_writer phys(form, iff_chunk_id("PHYS"));
            for (const auto& named : physics->forces) {
                // An empty reference names the first number no force takes.
                const auto found = number_of.find(named.get());
                write_uint32_chunk(phys, iff_chunk_id("FREF"), found != number_of.end() ? found->second : count);
            }
            phys.end();
        }
    }

    void write_item(iff_chunk_writer& form, const item& each) {
        iff_chunk_writer record(form, iff_chunk_id("ITEM"));
        write_string_chunk(record, iff_chunk_id("NAME"), each.name());
        write_parameters(record, each.parameters, context_);
        if (const std::uint32_t parent = items_.of(each.parent.lock().get()))
            write_uint32_chunk(record, iff_chunk_id("PRNT"), parent);
        if (each.transformation) {
            iff_chunk_writer ltrn(record, iff_chunk_id("LTRN"));
            write_transformation(ltrn, *each.transformation, context_);
            ltrn.end();
        }
        if (each.base_transformation) {
            iff_chunk_writer bltr(record, iff_chunk_id("BLTR"));
            write_transformation(bltr, *each.base_transformation, context_);
            bltr.end();
        }
        if (!each.external_model && each.geometry)
            write_uint32_chunk(record, iff_chunk_id("GEOM"), geometries_.of(each.geometry.get()));
        if (each.constraint) write_uint32_chunk(record, iff_chunk_id("CNST"), constraints_.of(each.constraint.get()));
        if (!each.external_model)
            for (const deformer_entry& entry : each.deformers) {
                iff_chunk_writer sdfr(record, iff_chunk_id("SDFR"));
                sdfr.write_uint32(items_.of(entry.deformer.lock().get()));
                for (int i = 0; i < 16; ++i) sdfr.write_float(entry.matrix.elements[i / 4][i % 4]);
                sdfr.end();
            }
        if (each.joint) {
            iff_chunk_writer join(record, iff_chunk_id("JOIN"));
            each.joint->write(join, context_);
            join.end();
        }
        write_record(record, iff_chunk_id("RIGB"), each.rigid_body, context_);
        write_record(record, iff_chunk_id("SKEL"), each.skeleton, context_);
        write_record(record, iff_chunk_id("CLOT"), each.cloth, context_);
        write_record(record, iff_chunk_id("SFBD"), each.soft_body, context_);
        write_record(record, iff_chunk_id("DSBD"), each.destructible_body, context_);
        write_record(record, iff_chunk_id("FLUI"), each.fluid, context_);
        write_record(record, iff_chunk_id("FLUE"), each.fluid_emitter, context_);
        record.end();
    }

    const scene& source_;
    exporter_context context_;
    material_table materials_;
    numbering<item> items_;
    numbering<geometry> geometries_;
    numbering<constraint> constraints_;
};

}  // namespace

void write_scene(random_access_output_stream& stream, const scene& source) {
    data_output_stream data(stream, true);
    scene_writer writer(source);
    iff_chunk_writer form(data, stream, iff_chunk_id("FORM"));
    form.write_uint32(iff_chunk_id("ZSCS"));
    writer.write(form);
    form.end();
}

}  // namespace zel::scenestore
