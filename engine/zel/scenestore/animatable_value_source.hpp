#pragma once
// Value sources: what gives an animatable scene-store value at a time. Each
// kind is named in the file by a four-character type id and stored as one
// chunk under that id whose content is the kind's payload.
#include <cstdint>
#include <memory>

#include "engine/zel/iff_chunk_writer.hpp"
#include "engine/zel/scenestore/importer_context.hpp"

namespace zel::scenestore {

class animatable_value_source_base {
public:
    virtual ~animatable_value_source_base() = default;

    // A new source of the same class with the same content.
    virtual std::unique_ptr<animatable_value_source_base> clone() const = 0;
    // Fills the source from its record's payload; `reader` is the record's
    // own chunk.
    virtual void read(chunk_reader& reader, importer_context& context) = 0;
    // Writes the payload into an already begun chunk.
    virtual void write(iff_chunk_writer& writer, exporter_context& context) const = 0;
    // True when the value does not depend on the time.
    virtual bool is_constant() const { return false; }
    // An equivalent source that is cheaper to evaluate, or `self` (the
    // caller's owner of this source).
    virtual std::shared_ptr<animatable_value_source_base> simplified(
        const std::shared_ptr<animatable_value_source_base>& self) const {
        return self;
    }

    // A new source of the kind in its default state. An id of no kind throws
    // any_error "Unsupported animatable value source type "<id>"".
    static std::shared_ptr<animatable_value_source_base> create(std::uint32_t type_id);
    // The type id of the source's class. A class without one throws
    // any_error "No type id defined for <class>, in animatable_value_source_base".
    static std::uint32_t type_id(const std::shared_ptr<animatable_value_source_base>& source);

    // Called with a new source before its payload is read; throws to refuse it.
    using acceptor = void (*)(const std::shared_ptr<animatable_value_source_base>& source);
    // Reads one value-source record at the enclosing reader's position and
    // leaves the stream after the record and its pad byte, however much of
    // the payload the source read. `accept`, when given, may refuse the kind
    // before anything of its payload is read, which keeps a crafted file from
    // nesting records of the wrong kind without limit.
    static std::shared_ptr<animatable_value_source_base> read_record(chunk_reader& enclosing,
                                                                     importer_context& context,
                                                                     acceptor accept = nullptr);
    // Writes one record: a chunk under the source's type id holding its
    // payload. A source without a type id throws before the chunk begins.
    static void write_record(iff_chunk_writer& parent, const std::shared_ptr<animatable_value_source_base>& source,
                             exporter_context& context);

protected:
    animatable_value_source_base() = default;
    animatable_value_source_base(const animatable_value_source_base&) = default;
    animatable_value_source_base& operator=(const animatable_value_source_base&) = default;
};

template <class T>
class animatable_value_source : public animatable_value_source_base {
public:
    using value_type = T;
    // Time is the scene time in seconds.
    virtual T value(float time) const = 0;
};

}  // namespace zel::scenestore
