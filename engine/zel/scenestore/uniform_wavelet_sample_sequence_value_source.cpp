#include "engine/zel/scenestore/uniform_wavelet_sample_sequence_value_source.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include <boost/format.hpp>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/scenestore/wavelet_block_errors.hpp"

namespace zel::scenestore {
namespace {

using source = uniform_cubic_wavelet_float_source;
using traits = math::wavelet::cubic_traits;

// A block as the record lists it, with the number of coefficients that the
// blocks before it took.
struct listed_block {
    std::uint32_t first;
    std::uint32_t count;
    std::uint64_t running;
};

// The whole content as floats, in one read after one end test: an empty
// "COEF" fails. The count is bounded by the sub-chunk, which lies inside the
// file.
std::vector<float> read_coefficients(chunk_reader& coef) {
    if (!coef.has_more()) coef.fail_read_past_end();
    std::vector<std::uint32_t> bits(coef.size() / 4);
    if (!bits.empty()) coef.data().read_fully(bits.data(), bits.size() * 4);
    std::vector<float> values(bits.size());
    for (std::size_t i = 0; i < bits.size(); ++i)
        values[i] = std::bit_cast<float>(coef.data().swap_bytes ? __builtin_bswap32(bits[i]) : bits[i]);
    return values;
}

// Sums are taken in 64 bits: a first index near 2^32 with a large count must
// not wrap around below the size it is checked against.
void check_block(const listed_block& b, std::uint32_t size, std::size_t coefficients) {
    if (std::uint64_t{b.first} + b.count > size)
        throw detail::too_many_values_in_block(b.count, std::int64_t{size} - std::int64_t{b.first});
    if (b.running + b.count > coefficients)
        throw detail::invalid_value_count_in_block(
            b.count, static_cast<std::int64_t>(coefficients) - static_cast<std::int64_t>(b.running));
}

template <class E>
[[noreturn]] void rethrow_with_context(E& e, const chunk_reader& reader) {
    e.add_context(reader.stream().context());
    throw;
}

}  // namespace

// --- reconstruction -------------------------------------------------------

source::reconstruction::reconstruction(std::shared_ptr<const coefficient_array> coefficients)
    : coefficients_(std::move(coefficients)) {
    const std::uint64_t n = coefficients_->size();
    std::size_t levels = 0;
    for (std::uint64_t a = n; a >= 4; a = (a + 1) / 2) ++levels;
    windows_.resize(levels);
    samples_.resize(n);
    for (std::uint64_t i = 0; i < n; ++i) samples_[i] = n >= 4 ? cached_sample_at(i, 0, n) : sample_at(i, 0, n);
    decoded_ = true;
}

float source::reconstruction::sample_at(std::uint64_t index, std::size_t level, std::uint64_t size) {
    const coefficient_array& c = *coefficients_;
    if (index % 2 == 0) return even_sample_at(index / 2, level, size);
    if (size < 8) return c[index];
    const std::uint64_t h = index / 2;
    const std::uint64_t coarse = (size + 1) / 2;
    const std::uint64_t m = std::min(std::max<std::uint64_t>(h, 1), coarse - 3);
    const float* weights = traits::prediction[h - m + 1];
    float p = 0.0f;
    for (std::uint64_t i = 0; i < 4; ++i) p += weights[i] * cached_sample_at(2 * (m - 1 + i), level, size);
    return c[coarse + h] + p;
}

float source::reconstruction::even_sample_at(std::uint64_t h, std::size_t level, std::uint64_t size) {
    const coefficient_array& c = *coefficients_;
    const std::uint64_t coarse = (size + 1) / 2;
    const std::uint64_t details = size / 2;
    if (coarse < 4 || details < 4) return c[2 * h];
    const std::uint64_t m = std::min(std::max<std::uint64_t>(h, 2), details - 2);
    const float* weights = traits::update[h - m + 2];
    float u = 0.0f;
    for (std::uint64_t i = 0; i < 4; ++i) u += weights[i] * c[coarse + m - 2 + i];
    return cached_sample_at(h, level + 1, coarse) - u;
}

float source::reconstruction::cached_sample_at(std::uint64_t index, std::size_t level, std::uint64_t size) {
    window& w = windows_[level];
    cover(w, index);
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (index - w.first));
    if (w.valid & bit) return w.values[index - w.first];
    const float value = sample_at(index, level, size);
    // Computing it used neighbours of the same level, which may have moved
    // the window on: the value is stored where the index sits now.
    cover(w, index);
    w.values[index - w.first] = value;
    w.valid |= static_cast<std::uint8_t>(1u << (index - w.first));
    return value;
}

void source::reconstruction::cover(window& w, std::uint64_t index) {
    if (index >= w.first && index - w.first < 8) return;
    const std::uint64_t first = index > w.first ? index - 7 : index;
    window moved;
    moved.first = first;
    for (std::uint64_t slot = 0; slot < 8; ++slot) {
        const std::uint64_t at = first + slot;
        if (at >= w.first && at - w.first < 8 && (w.valid >> (at - w.first) & 1u)) {
            moved.values[slot] = w.values[at - w.first];
            moved.valid |= static_cast<std::uint8_t>(1u << slot);
        }
    }
    w = moved;
}

// --- the source ------------------------------------------------------------

std::unique_ptr<animatable_value_source_base> source::clone() const {
    auto copy = std::make_unique<source>();
    copy->coefficients_ = coefficients_;
    copy->start_ = start_;
    copy->duration_ = duration_;
    copy->inverse_duration_ = inverse_duration_;
    copy->rebuild();
    copy->cyclic_ = cyclic_;
    return copy;
}

void source::rebuild() {
    if (coefficients_)
        reconstruction_ = std::make_unique<reconstruction>(coefficients_);
    else
        reconstruction_.reset();
}

void source::read(chunk_reader& reader, importer_context&) {
    float start = 0.0f;
    float duration = 1.0f;
    float inverse_duration = 1.0f;
    std::uint32_t size = 0;
    std::vector<float> coefficients;
    std::vector<listed_block> blocks;
    std::uint64_t running = 0;

    while (reader.has_more()) {
        chunk_reader sub(reader);
        switch (sub.id()) {
            case iff_chunk_id("STRT"):
                start = sub.read_float();
                break;
            case iff_chunk_id("SDUR"):
                duration = sub.read_float();
                inverse_duration = 1.0f / duration;
                break;
            case iff_chunk_id("SIZE"):
                size = sub.read_uint32();
                if (size > max_samples)
                    throw exceptions::any_error(
                        sub.stream().context(),
                        (boost::format("Too many samples in wavelet sequence (%1%, at most %2%)") % size % max_samples)
                            .str());
                break;
            case iff_chunk_id("CYCL"):
                cyclic_ = sub.read_bool();
                break;
            case iff_chunk_id("COEF"):
                coefficients = read_coefficients(sub);
                break;
            case iff_chunk_id("BLKS"): {
                std::vector<listed_block> listed;
                listed.reserve(sub.size() / 8);
                for (std::uint32_t i = 0; i < sub.size() / 8; ++i) {
                    listed_block b{};
                    b.first = sub.read_uint32();
                    b.count = sub.read_uint32();
                    b.running = running;
                    try {
                        check_block(b, size, coefficients.size());
                    } catch (exceptions::contextual_exception& e) {
                        rethrow_with_context(e, sub);
                    }
                    listed.push_back(b);
                    running += b.count;
                }
                blocks = std::move(listed);
                break;
            }
            default:
                break;
        }
        sub.close();
    }

    // A "SIZE" or "COEF" after the "BLKS" may have shrunk what the blocks
    // were checked against; the array must never read outside its values.
    std::vector<coefficient_array::block> stored;
    stored.reserve(blocks.size());
    for (const listed_block& b : blocks) {
        try {
            check_block(b, size, coefficients.size());
        } catch (exceptions::contextual_exception& e) {
            rethrow_with_context(e, reader);
        }
        stored.push_back({b.first, std::uint64_t{b.first} + b.count, b.running - b.first});
    }
    coefficients_ = std::make_shared<const coefficient_array>(std::move(coefficients), std::move(stored), size);
    start_ = start;
    duration_ = duration;
    inverse_duration_ = inverse_duration;
    rebuild();
}

void source::write(iff_chunk_writer& writer, exporter_context&) const {
    auto sub = [&writer](const char (&id)[5], auto&& content) {
        iff_chunk_writer chunk(writer, iff_chunk_id(id));
        content(chunk);
        chunk.end();
    };
    sub("STRT", [this](iff_chunk_writer& w) { w.write_float(start_); });
    sub("SDUR", [this](iff_chunk_writer& w) { w.write_float(duration_); });
    sub("SIZE", [this](iff_chunk_writer& w) {
        w.write_uint32(coefficients_ ? static_cast<std::uint32_t>(coefficients_->size()) : 0);
    });
    sub("CYCL", [this](iff_chunk_writer& w) { w.write_bool(cyclic_); });
    // A "COEF" without values could not be read back; without any, the
    // record has none and reads back as an empty sequence.
    if (coefficients_ && !coefficients_->data().empty())
        sub("COEF", [this](iff_chunk_writer& w) {
            for (float value : coefficients_->data()) w.write_float(value);
        });
    sub("BLKS", [this](iff_chunk_writer& w) {
        if (!coefficients_) return;
        for (const auto& b : coefficients_->blocks()) {
            w.write_uint32(static_cast<std::uint32_t>(b.first));
            w.write_uint32(static_cast<std::uint32_t>(b.end - b.first));
        }
    });
}

float source::value(float time) const {
    if (!reconstruction_) return 0.0f;
    const std::vector<float>& s = reconstruction_->samples();
    const std::uint64_t n = s.size();
    if (n == 0) return 0.0f;
    float t = time;
    if (cyclic_) {
        if (n == 1) return s[0];
        const float period = (static_cast<float>(n - 1) * duration_ + start_) - start_;
        t = std::fmod(t, period) + start_;
    }
    // NaN times (and a NaN period) take the first sample.
    if (!(t >= start_)) return s[0];
    const float last_index = static_cast<float>(n - 1);
    if (t > last_index * duration_ + start_) return s[n - 1];
    const float f = (t - start_) * inverse_duration_;
    if (std::isnan(f)) return s[0];
    // Only rounding reaches here past the last sample; the clamp also keeps
    // the conversion below defined.
    if (!(f < last_index)) return s[n - 1];
    const float whole = std::floor(f);
    const float w = f - whole;
    const std::uint64_t i0 = static_cast<std::uint64_t>(whole);
    const std::uint64_t i1 = std::min(i0 + 1, n - 1);
    return s[i0] + (s[i1] - s[i0]) * w;
}

}  // namespace zel::scenestore
