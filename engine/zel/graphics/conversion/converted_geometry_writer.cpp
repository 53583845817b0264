#include "engine/zel/graphics/conversion/converted_geometry_writer.hpp"

#include <bit>
#include <cstring>

#include "engine/zel/graphics/format_sizes.hpp"

namespace zel::graphics::conversion {

namespace {

class big_endian_writer {
public:
    explicit big_endian_writer(std::string& out) : out_(out) {}

    template <class T>
    void value(T v) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        if constexpr (std::endian::native == std::endian::little)
            for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        out_.append(reinterpret_cast<const char*>(bytes), sizeof(T));
    }
    void varuint(std::uint32_t v) { append_varuint(out_, v); }
    void text(const std::string& s) {
        varuint(static_cast<std::uint32_t>(s.size()));
        out_ += s;
    }
    void raw(const std::vector<std::uint8_t>& bytes) {
        out_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    void vector3(const std::array<float, 3>& v) {
        for (float f : v) value(f);
    }
    void description(const std::vector<written_element>& elements) {
        value(static_cast<std::uint32_t>(elements.size()));
        for (const written_element& e : elements) {
            text(e.semantic_name);
            value(e.semantic_index);
            value(e.format);
            value(e.offset);
        }
    }
    void index_list(const std::vector<std::uint16_t>& list) {
        varuint(static_cast<std::uint32_t>(list.size()));
        for (std::uint16_t i : list) value(i);
    }

private:
    std::string& out_;
};

}  // namespace

void append_varuint(std::string& out, std::uint32_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

std::string write_converted_geometry(const converted_geometry_content& content, const std::string& class_name) {
    std::string out;
    big_endian_writer w(out);
    w.varuint(0);  // a new object
    w.varuint(0);  // of a new class
    w.text(class_name);
    w.value(content.version);
    w.value(content.bone_count);
    w.varuint(static_cast<std::uint32_t>(content.bones.size()));
    for (const bone_record& bone : content.bones) {
        w.value(static_cast<std::uint32_t>(bone.value));
        w.vector3(bone.first);
        w.vector3(bone.second);
    }
    w.value(static_cast<std::uint32_t>(content.streams.size()));
    for (const written_stream& stream : content.streams) {
        w.description(stream.elements);
        w.value(stream.vertex_count);
        w.varuint(static_cast<std::uint32_t>(stream.data.size()));
        w.raw(stream.data);
    }
    w.index_list(content.indices);
    w.index_list(content.patch_indices);
    w.vector3(content.end_vectors[0]);
    w.vector3(content.end_vectors[1]);
    return out;
}

std::string write_light_map_uv_stream(const written_stream& stream) {
    std::string out;
    big_endian_writer w(out);
    w.description(stream.elements);
    w.value(stream.vertex_count);
    w.value(static_cast<std::uint32_t>(stream.data.size()));
    w.raw(stream.data);
    return out;
}

std::vector<written_element> packed_elements(std::vector<written_element> elements) {
    std::int32_t offset = 0;
    for (written_element& e : elements) {
        e.offset = offset;
        offset += static_cast<std::int32_t>(bytes_per_pixel(static_cast<DXGI_FORMAT>(e.format)));
    }
    return elements;
}

}  // namespace zel::graphics::conversion
