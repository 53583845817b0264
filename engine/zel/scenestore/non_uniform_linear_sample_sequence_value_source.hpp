#pragma once
// A linearly interpolated float sequence ("LSF1"). Mode linear extends the
// first and last segments' lines; the repeat modes interpolate at the mapped
// time. Never reported constant.
#include <memory>

#include "engine/zel/scenestore/animatable_value_source.hpp"
#include "engine/zel/scenestore/sample_sequence.hpp"

namespace zel::scenestore {

template <class T>
class non_uniform_linear_sample_sequence_value_source;

template <>
class non_uniform_linear_sample_sequence_value_source<float> : public animatable_value_source<float> {
public:
    std::unique_ptr<animatable_value_source_base> clone() const override;
    void read(chunk_reader& reader, importer_context& context) override;
    void write(iff_chunk_writer& writer, exporter_context& context) const override;
    float value(float time) const override;

    const sample_sequence<float>& sequence() const { return sequence_; }

private:
    sample_sequence<float> sequence_;
};

}  // namespace zel::scenestore
