#include "engine/zel/scenestore/non_uniform_linear_sample_sequence_value_source.hpp"

#include <iterator>

namespace zel::scenestore {
namespace {

using sample_map = sample_sequence<float>::sample_map;
using place = sample_map::const_iterator;

// a.value + (x - a.time) / (b.time - a.time) * (b.value - a.value), in float.
float interpolate(place a, place b, float x) {
    return a->second + (x - a->first) / (b->first - a->first) * (b->second - a->second);
}

}  // namespace

std::unique_ptr<animatable_value_source_base> non_uniform_linear_sample_sequence_value_source<float>::clone() const {
    return std::make_unique<non_uniform_linear_sample_sequence_value_source>(*this);
}

void non_uniform_linear_sample_sequence_value_source<float>::read(chunk_reader& reader, importer_context&) {
    sequence_.read(reader);
}

void non_uniform_linear_sample_sequence_value_source<float>::write(iff_chunk_writer& writer,
                                                                   exporter_context&) const {
    sequence_.write(writer);
}

float non_uniform_linear_sample_sequence_value_source<float>::value(float time) const {
    const sample_map& samples = sequence_.samples();
    if (samples.empty()) return 0.0f;
    if (samples.size() == 1) return samples.begin()->second;
    const place first = samples.begin();
    const place last = std::prev(samples.end());

    const std::int32_t mode = sequence_.mode();
    if (mode == extrapolation::linear) {
        const place r = sequence_.after(time);
        if (r == first) return interpolate(first, std::next(first), time);
        if (r == samples.end()) return interpolate(std::prev(last), last, time);
        return interpolate(std::prev(r), r, time);
    }
    if (mode == extrapolation::repeat || mode == extrapolation::repeat_with_offset) {
        const repeated_time at = sequence_.repeat(time);
        const place r = sequence_.after(at.time);
        // The mapped time lies in the keyed range; only rounding (or a NaN
        // time) reaches past either end.
        const float v = r == samples.end() ? last->second
                        : r == first       ? first->second
                                           : interpolate(std::prev(r), r, at.time);
        if (mode == extrapolation::repeat) return v;
        return add_repeat_offset(v, sequence_.first().value, sequence_.last().value, at.periods);
    }
    const place r = sequence_.after(time);
    if (r == first) return first->second;
    if (r == samples.end()) return last->second;
    return interpolate(std::prev(r), r, time);
}

}  // namespace zel::scenestore
