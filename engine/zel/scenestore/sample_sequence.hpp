#pragma once
// The samples of a step or linear sequence: (time, value) pairs ascending by
// time with unique times, the cached first and last sample that the repeat
// modes use, and the extrapolation mode.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>

#include "engine/zel/scenestore/extrapolation_mode.hpp"
#include "engine/zel/scenestore/sequence_record.hpp"
#include "engine/zel/scenestore/value_codec.hpp"

namespace zel::scenestore {

// Times are file data and may be NaN; ordering NaN after every number keeps
// the map's order strict, so such a sample is merely unreachable.
struct sample_time_order {
    bool operator()(float a, float b) const { return a < b || (!std::isnan(a) && std::isnan(b)); }
};

template <class T>
class sample_sequence {
public:
    using sample_map = std::map<float, T, sample_time_order>;

    struct sample {
        float time;
        T value;
    };

    sample_sequence() { update_cache(); }

    const sample_map& samples() const { return samples_; }
    std::int32_t mode() const { return mode_; }
    const sample& first() const { return first_; }
    const sample& last() const { return last_; }

    // Each "SAMP" sub-chunk replaces all samples; a time read twice keeps its
    // first sample. A sample cut off by the sub-chunk's end fails with the
    // read-past-end error, after the samples of earlier sub-chunks were kept.
    void read(chunk_reader& record) {
        read_sequence_record(record, mode_, [this](chunk_reader& samp) {
            sample_map read;
            while (samp.has_more()) {
                const float time = samp.read_float();
                read.emplace(time, value_codec<T>::read(samp));
            }
            samples_ = std::move(read);
            update_cache();
        });
    }

    void write(iff_chunk_writer& record) const {
        write_sequence_record(record, mode_, [this](iff_chunk_writer& samp) {
            for (const auto& [time, value] : samples_) {
                samp.write_float(time);
                value_codec<T>::write(samp, value);
            }
        });
    }

    repeated_time repeat(float t) const { return repeat_time(t, first_.time, last_.time); }

    // The first sample later than `time`.
    typename sample_map::const_iterator after(float time) const { return samples_.upper_bound(time); }

    // The value of the sample at or before x, the first value before the
    // first sample.
    const T& step_at(float x) const {
        const auto later = after(x);
        return later == samples_.begin() ? later->second : std::prev(later)->second;
    }

private:
    void update_cache() {
        if (samples_.empty()) {
            first_ = {0.0f, T{}};
            last_ = {1.0f, T{}};
        } else if (samples_.size() == 1) {
            first_ = {samples_.begin()->first, samples_.begin()->second};
            last_ = {first_.time + 1.0f, first_.value};
        } else {
            first_ = {samples_.begin()->first, samples_.begin()->second};
            last_ = {samples_.rbegin()->first, samples_.rbegin()->second};
        }
    }

    sample_map samples_;
    sample first_{};
    sample last_{};
    std::int32_t mode_ = extrapolation::hold;
};

}  // namespace zel::scenestore
