#pragma once
// The record layout the keyed sequences share: an "EXPM" sub-chunk with the
// extrapolation mode and a "SAMP" sub-chunk with the samples or keys. Other
// sub-chunks are skipped, and a later sub-chunk of the same id replaces what
// an earlier one set.
#include <cstdint>

#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/iff_chunk_writer.hpp"
#include "engine/zel/scenestore/importer_context.hpp"

namespace zel::scenestore {

// `read_samples` is called with each "SAMP" sub-chunk's reader and reads up
// to its end.
template <class ReadSamples>
void read_sequence_record(chunk_reader& record, std::int32_t& mode, ReadSamples&& read_samples) {
    while (record.has_more()) {
        chunk_reader sub(record);
        if (sub.id() == iff_chunk_id("EXPM"))
            mode = sub.read_int32();
        else if (sub.id() == iff_chunk_id("SAMP"))
            read_samples(sub);
        sub.close();
    }
}

// `write_samples` is called with the open "SAMP" chunk.
template <class WriteSamples>
void write_sequence_record(iff_chunk_writer& record, std::int32_t mode, WriteSamples&& write_samples) {
    {
        iff_chunk_writer expm(record, iff_chunk_id("EXPM"));
        expm.write_int32(mode);
        expm.end();
    }
    iff_chunk_writer samp(record, iff_chunk_id("SAMP"));
    write_samples(samp);
    samp.end();
}

}  // namespace zel::scenestore
