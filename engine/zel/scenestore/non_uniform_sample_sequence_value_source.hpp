#pragma once
// A step sequence ("NSB1", "NSI1", "NSU1", "NSF1"): the value of the last
// sample at or before the time, extrapolated by the sequence's mode. Never
// reported constant, whatever the number of samples.
#include <memory>

#include "engine/zel/scenestore/animatable_value_source.hpp"
#include "engine/zel/scenestore/sample_sequence.hpp"

namespace zel::scenestore {

template <class T>
class non_uniform_sample_sequence_value_source : public animatable_value_source<T> {
public:
    std::unique_ptr<animatable_value_source_base> clone() const override;
    void read(chunk_reader& reader, importer_context& context) override;
    void write(iff_chunk_writer& writer, exporter_context& context) const override;
    T value(float time) const override;

    const sample_sequence<T>& sequence() const { return sequence_; }

private:
    sample_sequence<T> sequence_;
};

extern template class non_uniform_sample_sequence_value_source<bool>;
extern template class non_uniform_sample_sequence_value_source<int>;
extern template class non_uniform_sample_sequence_value_source<unsigned int>;
extern template class non_uniform_sample_sequence_value_source<float>;

}  // namespace zel::scenestore
