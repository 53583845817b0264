#include "engine/zel/scenestore/cubic_bezier_sequence_value_source.hpp"

#include <cmath>

#include "engine/zel/scenestore/extrapolation_mode.hpp"
#include "engine/zel/scenestore/sequence_record.hpp"

namespace zel::scenestore {
namespace {

constexpr float time_tolerance = 1e-4f;
constexpr float parameter_resolution = 1e-5f;

// The first key whose time is not less than x, or keys.size(). Written out
// rather than std::lower_bound because the keys come from the file in any
// order, and a binary search over unsorted keys must still only pick a key.
std::size_t first_key_not_before(const std::vector<bezier_key>& keys, float x) {
    std::size_t low = 0;
    std::size_t count = keys.size();
    while (count > 0) {
        const std::size_t half = count / 2;
        if (keys[low + half].time < x) {
            low += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return low;
}

}  // namespace

float cubic_bezier_sequence_value_source<float>::cubic(float p0, float p1, float p2, float p3, float u) {
    const float c = 3.0f * (p1 - p0);
    const float b = 3.0f * (p2 - p1) - c;
    const float a = p3 - p0 - c - b;
    return a * (u * u * u) + b * (u * u) + c * u + p0;
}

std::unique_ptr<animatable_value_source_base> cubic_bezier_sequence_value_source<float>::clone() const {
    auto copy = std::make_unique<cubic_bezier_sequence_value_source>();
    copy->keys_ = keys_;
    copy->mode_ = mode_;
    copy->update_cache();
    return copy;
}

void cubic_bezier_sequence_value_source<float>::read(chunk_reader& reader, importer_context&) {
    read_sequence_record(reader, mode_, [this](chunk_reader& samp) {
        std::vector<bezier_key> read;
        read.reserve(samp.remaining() / 28);
        while (samp.has_more()) {
            bezier_key k;
            for (float* field : {&k.time, &k.in_value, &k.out_value, &k.in_time_offset, &k.out_time_offset,
                                 &k.in_value_offset, &k.out_value_offset})
                *field = samp.read_float();
            read.push_back(k);
        }
        keys_ = std::move(read);
    });
    update_cache();
}

void cubic_bezier_sequence_value_source<float>::write(iff_chunk_writer& writer, exporter_context&) const {
    write_sequence_record(writer, mode_, [this](iff_chunk_writer& samp) {
        for (const bezier_key& k : keys_)
            for (float field : {k.time, k.in_value, k.out_value, k.in_time_offset, k.out_time_offset,
                                k.in_value_offset, k.out_value_offset})
                samp.write_float(field);
    });
}

void cubic_bezier_sequence_value_source<float>::update_cache() {
    if (keys_.empty()) {
        start_time_ = 0.0f;
        end_time_ = 1.0f;
        start_value_ = 0.0f;
        end_value_ = 0.0f;
        return;
    }
    start_time_ = keys_.front().time;
    end_time_ = keys_.size() >= 2 ? keys_.back().time : start_time_ + 1.0f;
    start_value_ = keys_.front().in_value;
    end_value_ = keys_.back().out_value;
}

float cubic_bezier_sequence_value_source<float>::value(float time) const {
    if (keys_.empty()) return 0.0f;
    switch (mode_) {
        case extrapolation::linear:
            return curve_at(time, true);
        case extrapolation::repeat:
            return curve_at(repeat_time(time, start_time_, end_time_).time, false);
        case extrapolation::repeat_with_offset: {
            const repeated_time at = repeat_time(time, start_time_, end_time_);
            return add_repeat_offset(curve_at(at.time, false), start_value_, end_value_, at.periods);
        }
        default:
            return curve_at(time, false);
    }
}

float cubic_bezier_sequence_value_source<float>::curve_at(float x, bool linear_ends) const {
    if (keys_.empty()) return 0.0f;
    const std::size_t found = first_key_not_before(keys_, x);
    if (found == 0) {
        const bezier_key& k = keys_.front();
        if (!linear_ends) return k.in_value;
        return k.in_value + (k.in_value_offset / k.in_time_offset) * (x - k.time);
    }
    if (found == keys_.size()) {
        const bezier_key& k = keys_.back();
        if (!linear_ends) return k.out_value;
        return k.out_value + (k.out_value_offset / k.out_time_offset) * (x - k.time);
    }
    const bezier_key& b = keys_[found];
    if (b.time == x) return b.out_value;
    const bezier_key& a = keys_[found - 1];

    const float t0 = a.time;
    const float t1 = a.time + a.out_time_offset;
    const float t2 = b.time + b.in_time_offset;
    const float t3 = b.time;
    float low = 0.0f;
    float high = 1.0f;
    float u;
    for (;;) {
        const float mid = low + (high - low) * 0.5f;
        const float at = cubic(t0, t1, t2, t3, mid);
        if (std::fabs(x - at) <= time_tolerance) {
            u = mid;
            break;
        }
        if (at > x)
            high = mid;
        else
            low = mid;
        if (high - low < parameter_resolution) {
            u = low;
            break;
        }
    }
    return cubic(a.out_value, a.out_value + a.out_value_offset, b.in_value + b.in_value_offset, b.in_value, u);
}

}  // namespace zel::scenestore
