#include "converter/format_names.hpp"

#include <array>
#include <stdexcept>
#include <string_view>

namespace assetsmith {

namespace {

constexpr format_index last_before_sampler_feedback = 146;  // "bc7_srgb_block"
constexpr std::uint32_t sampler_feedback_formats = 2;

const std::array<std::string, format_count>& names() {
    static const std::array<std::string, format_count> table = [] {
        std::array<std::string, format_count> result;
        for (format_index format = 0; format < format_count; ++format)
            result[format] = vq_gfx::resource_format_name(sdk_format(format));
        return result;
    }();
    return table;
}

bool has_packing_ending(std::string_view name) {
    for (std::string_view ending : {"_pack8", "_pack16", "_pack32", "_block"}) {
        if (name.ends_with(ending)) return true;
    }
    return false;
}

bool name_matches(std::string_view table_name, std::string_view name) {
    if (table_name == name) return true;
    return has_packing_ending(table_name) && table_name.substr(0, table_name.rfind('_')) == name;
}

}  // namespace

const std::string& format_name(format_index format) { return names().at(format); }

format_index format_from_name(const std::string& name) {
    constexpr format_index bc1_rgba_unorm = 133;
    constexpr format_index bc1_rgba_srgb = 134;
    for (format_index format = 0; format < format_count; ++format) {
        if (name_matches(names()[format], name)) return format;
        if (format == bc1_rgba_srgb) {
            if (name == "bc1_unorm") return bc1_rgba_unorm;
            if (name == "bc1_srgb") return bc1_rgba_srgb;
        }
    }
    throw std::runtime_error("Unrecognized format \"" + name + "\"");
}

vq_gfx::resource_format sdk_format(format_index format) {
    return static_cast<vq_gfx::resource_format>(format <= last_before_sampler_feedback
                                                    ? format
                                                    : format + sampler_feedback_formats);
}

}  // namespace assetsmith
