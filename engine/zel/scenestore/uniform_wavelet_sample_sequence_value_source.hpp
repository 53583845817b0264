#pragma once
// A long, uniformly sampled float curve stored compressed ("UCWF"): the
// coefficients of a four-point interpolating wavelet transform of the
// samples, of which the file keeps only blocks of consecutive non-zero
// values. Reading decodes every sample once; evaluation then interpolates
// linearly between two samples, optionally cycling. Never reported constant.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/scenestore/animatable_value_source.hpp"
#include "engine/zel/scenestore/block_sparse_array.hpp"
#include "engine/zel/scenestore/wavelet_cubic_traits.hpp"

namespace zel::scenestore {

template <class Traits, class T>
class uniform_wavelet_sample_sequence_value_source;

template <>
class uniform_wavelet_sample_sequence_value_source<math::wavelet::cubic_traits, float>
    : public animatable_value_source<float> {
public:
    using coefficient_array = block_sparse_array<float>;

    // The most samples a record may declare (over four hours at 60 per
    // second): the decode keeps them all, and the declared count is not
    // backed by the file's size (the coefficients of a smooth curve are
    // mostly zero and not stored), so a forged count must not size memory.
    static constexpr std::uint32_t max_samples = 1u << 20;

    // The decoded samples of a coefficient array. While decoding, each level
    // keeps a window of the last eight samples it computed, so that the
    // neighbouring predictions and updates share their inputs and a decode
    // costs a small constant per sample.
    class reconstruction {
    public:
        explicit reconstruction(std::shared_ptr<const coefficient_array> coefficients);

        const std::vector<float>& samples() const { return samples_; }

        // Sample `index` of a level of size `size` (level 0 is the finest,
        // of the array's size).
        float sample_at(std::uint64_t index, std::size_t level, std::uint64_t size);
        // Sample 2h of the level.
        float even_sample_at(std::uint64_t h, std::size_t level, std::uint64_t size);
        // sample_at through the level's window.
        float cached_sample_at(std::uint64_t index, std::size_t level, std::uint64_t size);

    private:
        struct window {
            std::uint64_t first = ~std::uint64_t{0};
            std::uint8_t valid = 0;
            float values[8] = {};
        };
        // Moves the window so that it holds `index`, keeping the values of
        // the indices that stay inside it.
        static void cover(window& w, std::uint64_t index);

        std::shared_ptr<const coefficient_array> coefficients_;
        std::vector<window> windows_;
        std::vector<float> samples_;
        bool decoded_ = false;
    };

    uniform_wavelet_sample_sequence_value_source() = default;

    std::unique_ptr<animatable_value_source_base> clone() const override;
    void read(chunk_reader& reader, importer_context& context) override;
    void write(iff_chunk_writer& writer, exporter_context& context) const override;
    float value(float time) const override;

    // Replaces the decoded samples from the coefficients (drops them when
    // there are none).
    void rebuild();

    bool cyclic() const { return cyclic_; }
    float start() const { return start_; }
    float duration() const { return duration_; }
    const std::shared_ptr<const coefficient_array>& coefficients() const { return coefficients_; }

private:
    bool cyclic_ = false;
    std::shared_ptr<const coefficient_array> coefficients_;
    float start_ = 0.0f;
    float duration_ = 1.0f;
    float inverse_duration_ = 1.0f;
    std::unique_ptr<reconstruction> reconstruction_;
};

using uniform_cubic_wavelet_float_source =
    uniform_wavelet_sample_sequence_value_source<math::wavelet::cubic_traits, float>;

}  // namespace zel::scenestore
