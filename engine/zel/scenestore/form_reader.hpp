#pragma once
// The outermost chunk of a scene-store file: a "FORM" chunk of form type
// "ZSCS" whose content after the form type is the top-level chunks. There is
// no version field; the form type is the only identification.
#include "engine/zel/data_input_stream.hpp"
#include "engine/zel/input_stream.hpp"
#include "engine/zel/scenestore/importer_context.hpp"

namespace zel::scenestore {

class form_reader {
public:
    // Opens the form at the stream's position (the stream reads through
    // `data`, which must swap bytes: the file is big-endian) and reads the
    // form type. Another first id or form type throws any_error "Not an zel
    // scenestore file"; a form without content the read-past-end error for
    // "FORM".
    form_reader(data_input_stream& data, bounded_input_stream& stream);

    // The form's reader, positioned at the first top-level chunk; run the
    // child loop on it.
    chunk_reader& chunks() { return form_; }

    // Leaves the stream after the form and its pad byte.
    void close() { form_.close(); }

private:
    chunk_reader form_;
};

}  // namespace zel::scenestore
