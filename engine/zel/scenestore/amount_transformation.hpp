#pragma once
// The transformation kinds driven by one animated amount (translation,
// rotation, rotation_quaternion, scaling): their record is an "AMNT" child
// holding one value-source record.
#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/scenestore/animatable_value.hpp"
#include "engine/zel/scenestore/transformation.hpp"

namespace zel::scenestore {

// Reads the next value-source record of `amnt` into the holder. A source of
// another value type is refused with incompatible_value_exception before
// its payload is read.
template <class T>
void read_amount(chunk_reader& amnt, animatable_value<T>& holder, importer_context& context) {
    holder.set_source(animatable_value_source_base::read_record(amnt, context, &animatable_value<T>::check_compatible));
}

template <class V>
class amount_transformation : public transformation {
public:
    void read(chunk_reader& reader, importer_context& context) override {
        while (reader.has_more()) {
            chunk_reader child(reader);
            if (child.id() == iff_chunk_id("AMNT")) read_amount(child, amount, context);
            child.close();
        }
    }

    void write(iff_chunk_writer& writer, exporter_context& context) const override {
        iff_chunk_writer amnt(writer, iff_chunk_id("AMNT"));
        animatable_value_source_base::write_record(amnt, amount.source(), context);
        amnt.end();
    }

    bool is_animated() const override { return !amount.source()->is_constant(); }

    animatable_value<V> amount;
};

}  // namespace zel::scenestore
