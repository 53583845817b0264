#include "engine/zel/graphics/input_layout_desc.hpp"

#include <cstring>
#include <string>

#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/murmur_hash64a.hpp"

namespace zel::graphics {

namespace {

// Serialises little-endian values into a fixed region and refuses to write
// past its end, so a miscounted size can never overrun the buffer.
class bounded_writer {
public:
    bounded_writer(unsigned char* data, std::size_t capacity) : data_(data), capacity_(capacity) {}

    void bytes(const void* source, std::size_t count) {
        ZEL_GRAPHICS_CHECK_MESSAGE(count <= capacity_ - used_, "Input layout description overruns its hash buffer.");
        if (count != 0) std::memcpy(data_ + used_, source, count);
        used_ += count;
    }
    void int32(std::int32_t value) {
        const auto u = static_cast<std::uint32_t>(value);
        const unsigned char le[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                     static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
        bytes(le, sizeof le);
    }
    void byte(bool value) {
        const unsigned char b = value ? 1 : 0;
        bytes(&b, 1);
    }
    std::size_t used() const { return used_; }

private:
    unsigned char* data_;
    std::size_t capacity_;
    std::size_t used_ = 0;
};

constexpr std::size_t element_number_bytes = 21;

void check_stream_count(std::int32_t count) {
    ZEL_GRAPHICS_CHECK_MESSAGE(count >= 0 && count <= input_layout_desc::max_streams,
                               "An input layout uses at most four streams.");
}

}  // namespace

input_layout_desc::input_layout_desc() { update_hash(); }

std::size_t input_layout_desc::serialized_size() const {
    check_stream_count(m_stream_count);
    std::size_t size = 4 + 4 * static_cast<std::size_t>(m_stream_count);
    for (const input_element& e : m_elements) size += e.semantic_name.size() + element_number_bytes;
    return size;
}

std::uint64_t input_layout_desc::compute_hash() const {
    const std::size_t size = serialized_size();
    unsigned char stack_buffer[hash_buffer_size];
    std::vector<unsigned char> heap_buffer;
    unsigned char* buffer = stack_buffer;
    if (size > hash_buffer_size) {
        heap_buffer.resize(size);
        buffer = heap_buffer.data();
    }
    bounded_writer out(buffer, size);
    out.int32(m_stream_count);
    for (std::int32_t i = 0; i < m_stream_count; ++i) out.int32(m_strides[static_cast<std::size_t>(i)]);
    for (const input_element& e : m_elements) {
        out.bytes(e.semantic_name.data(), e.semantic_name.size());
        out.int32(e.semantic.index);
        out.int32(e.format);
        out.int32(e.slot);
        out.int32(e.offset);
        out.byte(e.per_instance);
        out.int32(e.step_rate);
    }
    return murmur_hash64a(buffer, out.used(), 0);
}

void input_layout_desc::update_hash() { m_hash = compute_hash(); }

input_layout_desc input_layout_desc::for_stream(const input_layout_desc& source, std::int32_t slot) {
    ZEL_GRAPHICS_CHECK_MESSAGE(slot >= 0 && slot < max_streams, "Input layout stream slot out of range.");
    input_layout_desc out;
    out.m_stream_count = 1;
    out.m_strides[0] = source.m_strides[static_cast<std::size_t>(slot)];
    for (const input_element& e : source.m_elements) {
        if (e.slot != slot) continue;
        out.m_elements.push_back(e);
        out.m_elements.back().slot = 0;
    }
    out.update_hash();
    return out;
}

input_layout_desc input_layout_desc::combine(const input_layout_desc& first, const input_layout_desc& second) {
    check_stream_count(first.m_stream_count);
    check_stream_count(second.m_stream_count);
    const std::int32_t total = first.m_stream_count + second.m_stream_count;
    check_stream_count(total);

    input_layout_desc out;
    out.m_stream_count = total;
    out.m_elements = first.m_elements;
    out.m_elements.reserve(first.m_elements.size() + second.m_elements.size());
    for (const input_element& e : second.m_elements) {
        out.m_elements.push_back(e);
        out.m_elements.back().slot += first.m_stream_count;
    }
    for (std::int32_t i = 0; i < first.m_stream_count; ++i)
        out.m_strides[static_cast<std::size_t>(i)] = first.m_strides[static_cast<std::size_t>(i)];
    for (std::int32_t i = 0; i < second.m_stream_count; ++i)
        out.m_strides[static_cast<std::size_t>(first.m_stream_count + i)] = second.m_strides[static_cast<std::size_t>(i)];
    out.update_hash();
    return out;
}

}  // namespace zel::graphics
