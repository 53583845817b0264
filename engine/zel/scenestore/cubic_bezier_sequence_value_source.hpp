#pragma once
// A cubic Bezier float curve ("CBF1"): keys with separate in and out values
// and per-key tangents given as control-point offsets. Between two keys the
// curve is a cubic in both time and value; the value at a time is found by
// bisecting the time cubic. Keys stay in file order (the writer sorts them).
// Never reported constant.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/scenestore/animatable_value_source.hpp"

namespace zel::scenestore {

// Seven floats, in file order.
struct bezier_key {
    float time = 0.0f;
    // The value reached from the left, and the value left towards the right.
    float in_value = 0.0f;
    float out_value = 0.0f;
    // Control points relative to the key's time (in normally negative) and
    // to its in and out values.
    float in_time_offset = 0.0f;
    float out_time_offset = 0.0f;
    float in_value_offset = 0.0f;
    float out_value_offset = 0.0f;
};

template <class T>
class cubic_bezier_sequence_value_source;

template <>
class cubic_bezier_sequence_value_source<float> : public animatable_value_source<float> {
public:
    std::unique_ptr<animatable_value_source_base> clone() const override;
    void read(chunk_reader& reader, importer_context& context) override;
    void write(iff_chunk_writer& writer, exporter_context& context) const override;
    float value(float time) const override;

    const std::vector<bezier_key>& keys() const { return keys_; }
    std::int32_t mode() const { return mode_; }

    // c = 3(P1 - P0), b = 3(P2 - P1) - c, a = P3 - P0 - c - b; a u^3 + b u^2
    // + c u + P0, in float.
    static float cubic(float p0, float p1, float p2, float p3, float u);

private:
    void update_cache();
    float curve_at(float x, bool linear_ends) const;

    std::vector<bezier_key> keys_;
    std::int32_t mode_ = 0;
    // A new source has all four at 0 until it is read or cloned.
    float start_time_ = 0.0f;
    float end_time_ = 0.0f;
    float start_value_ = 0.0f;
    float end_value_ = 0.0f;
};

}  // namespace zel::scenestore
