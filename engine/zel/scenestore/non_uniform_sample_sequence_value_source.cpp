#include "engine/zel/scenestore/non_uniform_sample_sequence_value_source.hpp"

#include <type_traits>

namespace zel::scenestore {

template <class T>
std::unique_ptr<animatable_value_source_base> non_uniform_sample_sequence_value_source<T>::clone() const {
    return std::make_unique<non_uniform_sample_sequence_value_source>(*this);
}

template <class T>
void non_uniform_sample_sequence_value_source<T>::read(chunk_reader& reader, importer_context&) {
    sequence_.read(reader);
}

template <class T>
void non_uniform_sample_sequence_value_source<T>::write(iff_chunk_writer& writer, exporter_context&) const {
    sequence_.write(writer);
}

template <class T>
T non_uniform_sample_sequence_value_source<T>::value(float time) const {
    const auto& samples = sequence_.samples();
    if (samples.empty()) return T{};
    if (samples.size() == 1) return samples.begin()->second;
    const std::int32_t mode = sequence_.mode();
    // A bool has no offset to add: its offset mode repeats plainly.
    if (mode == extrapolation::repeat || (mode == extrapolation::repeat_with_offset && std::is_same_v<T, bool>))
        return sequence_.step_at(sequence_.repeat(time).time);
    if constexpr (!std::is_same_v<T, bool>) {
        if (mode == extrapolation::repeat_with_offset) {
            const repeated_time at = sequence_.repeat(time);
            return add_repeat_offset(sequence_.step_at(at.time), sequence_.first().value, sequence_.last().value,
                                     at.periods);
        }
    }
    return sequence_.step_at(time);
}

template class non_uniform_sample_sequence_value_source<bool>;
template class non_uniform_sample_sequence_value_source<int>;
template class non_uniform_sample_sequence_value_source<unsigned int>;
template class non_uniform_sample_sequence_value_source<float>;

}  // namespace zel::scenestore
