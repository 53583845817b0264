#pragma once
// A scene-store placement: a 4x4 matrix for any scene time. Every parameter
// of a kind is an animatable value, so a transformation may be constant or
// change over time. Products follow zel::math::multiply: in A x B, B acts
// first on a point taken as a column.
#include <memory>

#include "engine/zel/iff_chunk_writer.hpp"
#include "engine/zel/math/matrix.hpp"
#include "engine/zel/scenestore/importer_context.hpp"

namespace zel::scenestore {

class transformation {
public:
    virtual ~transformation() = default;

    virtual math::matrix4 evaluate(float time) const = 0;
    // Fills the object from the child chunks of its own chunk (whose id is
    // its type id); unknown children are skipped.
    virtual void read(chunk_reader& reader, importer_context& context) = 0;
    // Writes the child chunks into the object's open chunk.
    virtual void write(iff_chunk_writer& writer, exporter_context& context) const = 0;
    virtual bool is_animated() const = 0;
    // m = m x evaluate(time).
    virtual void multiply_right(math::matrix4& m, float time) const;
    // m = evaluate(time) x m.
    virtual void multiply_left(math::matrix4& m, float time) const;
    // `self` (the caller's owner of this object), or an empty pointer for
    // the identity, which may be dropped. May fill a cache on the way.
    virtual std::shared_ptr<transformation> simplified(const std::shared_ptr<transformation>& self);

protected:
    transformation() = default;
    transformation(const transformation&) = default;
    transformation& operator=(const transformation&) = default;
};

}  // namespace zel::scenestore
