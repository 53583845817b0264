#include "engine/zel/graphics/conversion/basic_geometry_internalizer.hpp"

#include <algorithm>

#include <boost/format.hpp>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/conversion/basic_geometry_input_stream.hpp"
#include "engine/zel/graphics/conversion/read_stream_description.hpp"

namespace zel::graphics::conversion {

namespace {

// Counts the bytes left as the payload is read, so each count read from
// the file can be bounded by what is still there before a vector is sized.
class budget {
public:
    budget(data_input_stream& stream, std::uint64_t left) : stream_(stream), left_(left) {}

    bool known() const { return left_ != unknown_bytes_left; }
    std::uint64_t left() const { return left_; }
    void spend(std::uint64_t n) {
        if (known()) left_ = n > left_ ? 0 : left_ - n;
    }
    template <class T>
    T value() {
        T v{};
        stream_.read_value(v);
        spend(sizeof(T));
        return v;
    }
    std::uint32_t varuint() {
        const std::uint32_t v = stream_.read_varint();
        spend(varuint_size(v));
        return v;
    }
    void bytes(void* out, std::uint64_t n) {
        if (n) stream_.read_fully(out, n);
        spend(n);
    }
    // Throws when `count` records of `record_bytes` cannot fit.
    void fits(std::uint64_t count, std::uint64_t record_bytes, const char* what) const {
        check_count_fits(stream_, count, record_bytes, left_, what);
    }
    data_input_stream& stream() { return stream_; }

private:
    static std::uint64_t varuint_size(std::uint32_t v) {
        std::uint64_t n = 1;
        while (v >= 0x80) {
            v >>= 7;
            ++n;
        }
        return n;
    }

    data_input_stream& stream_;
    std::uint64_t left_;
};

std::array<float, 3> read_vector(budget& in) {
    std::array<float, 3> v{};
    for (float& f : v) f = in.value<float>();
    return v;
}

void read_index_list(budget& in, std::vector<std::uint16_t>& out, const char* what) {
    const std::uint32_t count = in.varuint();
    in.fits(count, 2, what);
    out.assign(count, 0);
    // Stored big-endian: read raw, then swap every entry.
    in.bytes(out.data(), std::uint64_t{count} * 2);
    for (std::uint16_t& index : out) index = static_cast<std::uint16_t>((index >> 8) | (index << 8));
}

// Description, then the stream's data of `byte_count` bytes.
input_layout_desc read_description(budget& in, symbol_table& symbols) {
    const std::uint64_t before = in.left();
    input_layout_desc description = read_stream_description(in.stream(), symbols, in.left());
    if (in.known()) {
        // Element count, and per element the name with its length and the
        // three numbers.
        std::uint64_t used = 4;
        for (const input_element& e : description.m_elements) {
            std::uint64_t length = e.semantic_name.size();
            std::uint64_t prefix = 1;
            while (length >= 0x80) {
                length >>= 7;
                ++prefix;
            }
            used += prefix + e.semantic_name.size() + 12;
        }
        in.spend(std::min(used, before));
    }
    return description;
}

void read_stream_bytes(budget& in, std::vector<std::uint8_t>& out, std::uint32_t byte_count) {
    in.fits(byte_count, 1, "bytes of vertex data");
    out.assign(byte_count, 0);
    in.bytes(out.data(), byte_count);
}

}  // namespace

void basic_geometry_internalizer::internalize(object_input_stream& stream) {
    const auto* geometry_stream = dynamic_cast<const basic_geometry_input_stream*>(&stream);
    internalize(stream, geometry_stream ? geometry_stream->bytes_left() : unknown_bytes_left);
}

void basic_geometry_internalizer::internalize(data_input_stream& stream, std::uint64_t bytes_left) {
    budget in(stream, bytes_left);
    vertex_count = 0;
    const auto version = in.value<std::uint32_t>();
    if (version != current_version)
        throw exceptions::any_error(
            (boost::format(
                 "Loading incorrect version (%1%) of geometry. Re-conversion to current version (%2%) is required") %
             version % current_version)
                .str());
    bone_count = static_cast<std::int32_t>(in.value<std::uint32_t>());

    const std::uint32_t bone_records = in.varuint();
    in.fits(bone_records, 28, "bone records");
    bones.assign(bone_records, bone_record{});
    for (bone_record& bone : bones) {
        bone.value = in.value<std::uint32_t>();
        bone.first = read_vector(in);
        bone.second = read_vector(in);
    }

    const auto stream_count = in.value<std::uint32_t>();
    // Element count, vertex count and a one-byte byte count at least.
    in.fits(stream_count, 9, "vertex streams");
    streams.reserve(streams.size() + stream_count);
    stream_data.reserve(stream_data.size() + stream_count);
    stream_vertex_counts.reserve(stream_vertex_counts.size() + stream_count);
    for (std::uint32_t i = 0; i < stream_count; ++i) {
        streams.push_back(read_description(in, *symbols));
        vertex_count = in.value<std::uint32_t>();
        stream_vertex_counts.push_back(vertex_count);
        stream_data.emplace_back();
        read_stream_bytes(in, stream_data.back(), in.varuint());
    }

    read_index_list(in, indices, "indices");
    read_index_list(in, patch_indices, "patch indices");
    end_vectors[0] = read_vector(in);
    end_vectors[1] = read_vector(in);
}

void basic_geometry_internalizer::read_light_map_stream(data_input_stream& stream, std::uint64_t bytes_left) {
    budget in(stream, bytes_left);
    input_layout_desc description = read_description(in, *symbols);
    const auto count = in.value<std::uint32_t>();
    const auto byte_count = in.value<std::uint32_t>();
    std::vector<std::uint8_t> data;
    read_stream_bytes(in, data, byte_count);
    streams.push_back(std::move(description));
    stream_data.push_back(std::move(data));
    stream_vertex_counts.push_back(count);
    vertex_count = count;
}

void basic_geometry_internalizer::check_consistency(const std::shared_ptr<exceptions::context>& where) const {
    const auto refuse = [&](const std::string& message) {
        throw exceptions::any_error(where, "Inconsistent converted geometry: " + message);
    };
    if (streams.size() != stream_data.size()) refuse("stream descriptions and stream data differ in number");
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const std::uint32_t stored =
            i < stream_vertex_counts.size() ? stream_vertex_counts[i] : vertex_count;
        if (stored != vertex_count)
            refuse((boost::format("stream %1% has %2% vertices, the geometry %3%") % i % stored % vertex_count)
                       .str());
        const std::uint64_t stride =
            streams[i].m_stream_count > 0 ? static_cast<std::uint64_t>(std::max(streams[i].m_strides[0], 0)) : 0;
        const std::uint64_t expected = stride * vertex_count;
        if (stream_data[i].size() != expected)
            refuse((boost::format("stream %1% holds %2% bytes, not %3% vertices of %4% bytes") % i %
                    stream_data[i].size() % vertex_count % stride)
                       .str());
    }
    const auto check_indices = [&](const std::vector<std::uint16_t>& list, const char* what) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == section_marker) continue;
            if (list[i] >= vertex_count)
                refuse((boost::format("%1% %2% is %3%, at or above the vertex count %4%") % what % i % list[i] %
                        vertex_count)
                           .str());
        }
    };
    check_indices(indices, "index");
    check_indices(patch_indices, "patch index");
}

}  // namespace zel::graphics::conversion
