#include "converter/image_conversion.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "converter/combined_image.hpp"
#include "converter/definition_fields.hpp"
#include "converter/dds_file.hpp"
#include "converter/format_tables.hpp"
#include "converter/list_files.hpp"
#include "converter/path_text.hpp"
#include "converter/root_guard.hpp"
#include "converter/source_pattern.hpp"
#include "converter/substitute_groups.hpp"
#include "converter/texture.hpp"

namespace assetsmith {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t max_sources = 4;
constexpr std::string_view constant_prefix = "<constant_value:";

// `path` with its last extension replaced by ".dds" (added when it has none).
std::string with_dds_extension(const std::string& path) {
    const std::size_t name_start = path.find_last_of("\\/") == std::string::npos ? 0 : path.find_last_of("\\/") + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= name_start) return path + ".dds";
    return path.substr(0, dot) + ".dds";
}

// The value of a "<constant_value:...>" pattern: the text after the prefix,
// without its closing character, read as a float like std::stof reads it.
float constant_value(const std::string& pattern, const definition_origin& origin) {
    const std::string value = pattern.substr(constant_prefix.size(), pattern.size() - constant_prefix.size() - 1);
    const auto refused = [&](const char* reason) {
        return origin.error("Invalid constant value " + quoted_text(value) + " in source_files entry " +
                            quoted_text(pattern) + ": " + reason);
    };
    try {
        return std::stof(value);
    } catch (const std::invalid_argument&) {
        throw refused("not a number");
    } catch (const std::out_of_range&) {
        throw refused("out of float range");
    }
}

}  // namespace

image_conversion::image_conversion(const std::string& definition_file, const fs::path& source_root,
                                   const YAML::Node& document, const std::vector<std::string>& produced)
    : relative_directory(parent_path_text(definition_file)),
      directory(native_path(source_root, relative_directory)),
      definition_file(definition_file) {
    const definition_origin origin{"image conversion", definition_file};
    const std::string action_name = document["action"].IsDefined() ? document["action"].as<std::string>() : "convert";
    if (action_name == "convert")
        action = action_kind::convert;
    else if (action_name == "extract_cube")
        action = action_kind::extract_cube;
    else
        throw std::runtime_error("Unknown action for image conversion: \"" + action_name + "\"");

    const bool recursive = read_flag(document, "match_recursive", false, origin);
    std::vector<std::string> listed;
    list_files(directory, listed, recursive ? -1 : 1, std::string(), source_root);
    std::sort(listed.begin(), listed.end());

    const YAML::Node source_files = document["source_files"];
    if (!source_files.IsDefined()) throw std::runtime_error("Image conversion is missing source_file(s)");
    const YAML::Node target_file = document["target_file"];
    if (!target_file.IsDefined()) throw std::runtime_error("Image conversion is missing target file");

    channel_counts = read_integers(document, "channel_counts", origin);
    if (channel_counts.size() > max_sources) throw origin.error("channel_counts takes at most 4 values");
    for (std::int32_t count : channel_counts) {
        if (count < 1 || count > 4) throw origin.error("channel_counts values must be 1 to 4");
    }
    const std::vector<std::int32_t> swizzle_values = read_integers(document, "swizzle", origin);
    if (swizzle_values.size() > 4) throw origin.error("swizzle takes at most 4 channel indices");
    for (std::size_t k = 0; k < swizzle_values.size(); ++k) {
        if (swizzle_values[k] < 0 || swizzle_values[k] > 3) throw origin.error("swizzle channel indices must be 0 to 3");
        swizzle[k] = swizzle_values[k];
    }
    linearize = read_flag(document, "linearize", false, origin);

    if ((source_files.IsSequence() || source_files.IsMap()) && source_files.size() > max_sources)
        throw std::runtime_error("Cannot combine more than 4 source images to a single image");

    halve_count = read_integer(document, "halve_count", 0, origin);
    if (halve_count < 0) throw origin.error("halve_count must not be negative");
    if (document["target_format"].IsDefined()) target_format = format_from_name(document["target_format"].as<std::string>());

    std::vector<std::string> patterns;
    if (source_files.IsSequence()) {
        for (const YAML::Node& element : source_files) patterns.push_back(element.as<std::string>());
    } else {
        patterns.push_back(source_files.as<std::string>());
    }
    if (patterns.empty()) throw std::runtime_error("Image conversion is missing source_file(s)");

    std::optional<source_pattern> driving;
    for (std::size_t i = 0; i < patterns.size() && !driving; ++i) {
        source_pattern expression(patterns[i], origin);
        if (expression.group_count() > 0) {
            driving = std::move(expression);
            driving_index = i;
        }
    }

    for (std::string& pattern : patterns) {
        if (pattern.size() > constant_prefix.size() && pattern.starts_with(constant_prefix)) {
            constant_values.push_back(constant_value(pattern, origin));
            pattern.clear();
        } else {
            constant_values.push_back(0.0f);
        }
    }

    const std::string target_template = target_file.as<std::string>();
    const auto add = [&](const std::string& driving_file, const pattern_match& match) {
        std::string target = substitute_groups(target_template, match);
        check_output_path(target, definition_file);
        target = with_dds_extension(join_path(relative_directory, target));
        if (std::binary_search(produced.begin(), produced.end(), target)) return;
        dependency_set entry;
        entry.targets.push_back(std::move(target));
        entry.sources.push_back(driving_file.empty() ? std::string() : join_path(relative_directory, driving_file));
        if (patterns.size() >= 2) {
            for (std::size_t i = 0; i < patterns.size(); ++i) {
                if (i == driving_index) continue;
                if (patterns[i].empty()) {
                    entry.sources.emplace_back();
                    continue;
                }
                const std::string name = substitute_groups(patterns[i], match);
                check_source_path(name, definition_file);
                if (!fs::exists(native_path(directory, name)))
                    throw std::runtime_error("Image file specified for combine " + name + " not found");
                entry.sources.push_back(join_path(relative_directory, name));
            }
        }
        entries.push_back(std::move(entry));
    };
    if (driving) {
        for (const std::string& path : listed) {
            pattern_match match;
            if (driving->matches(path, match)) add(path, match);
        }
    } else {
        if (!patterns.front().empty()) check_source_path(patterns.front(), definition_file);
        add(patterns.front(), pattern_match());
    }
    definition_record = {{definition_file}, outputs()};
}

bool image_conversion::entry_up_to_date(const dependency_set& entry, const converter_settings& settings) const {
    if (!entry.up_to_date(settings)) return false;
    return dds_quality(native_path(settings.target_root, entry.targets.front())) == settings.quality;
}

void image_conversion::run(const converter_settings& settings) {
    const bool definition_current = definition_record.up_to_date(settings);
    for (const dependency_set& entry : entries) {
        if (definition_current && entry_up_to_date(entry, settings)) continue;
        convert_entry(entry, settings);
    }
}

void image_conversion::convert_entry(const dependency_set& entry, const converter_settings& settings) const {
    const fs::path resolved_source_root = resolved_path(settings.source_root);
    const fs::path resolved_target_root = resolved_path(settings.target_root);
    const fs::path target = native_path(settings.target_root, entry.targets.front());
    // The trees may have changed since the scan: never read a source or
    // write a target that a symbolic link has moved outside its root.
    check_inside_root(target.parent_path(), resolved_target_root);
    fs::create_directories(target.parent_path());

    // Entry source k comes from pattern k, except that the driving pattern
    // is listed first.
    std::vector<combine_source> sources;
    for (std::size_t k = 0; k < entry.sources.size(); ++k) {
        const std::size_t pattern = k == 0 ? driving_index : (k <= driving_index ? k - 1 : k);
        combine_source source;
        if (entry.sources[k].empty()) {
            source.constant = constant_values[pattern];
        } else {
            source.path = native_path(settings.source_root, entry.sources[k]);
            check_inside_root(source.path, resolved_source_root);
        }
        sources.push_back(std::move(source));
    }
    const combined_image combined = combine_sources(sources, channel_counts);

    const std::uint8_t srgb = properties_of(target_format).srgb;
    std::shared_ptr<texture> image;
    if (combined.hdr) {
        image = std::make_shared<texture>(combined.width, combined.height, r32g32b32a32_sfloat, srgb,
                                          combined.channel_count,
                                          reinterpret_cast<const std::uint8_t*>(combined.floats.data()));
    } else {
        const texture bytes(combined.width, combined.height, r8g8b8a8_unorm, srgb, combined.channel_count,
                            combined.bytes.data());
        image = convert_texture(bytes, settings.quality, r32g32b32a32_sfloat, 0);
    }
    if (swizzle != std::array<int, 4>{0, 1, 2, 3}) image->apply_swizzle(swizzle);
    if (linearize) image->linearize();
    if (action == action_kind::extract_cube) image = extract_cube(*image);
    image->generate_mips();
    if (halve_count >= image->level_count)
        throw std::runtime_error("halve_count " + std::to_string(halve_count) + " leaves no mip level of the " +
                                 std::to_string(combined.width) + "x" + std::to_string(combined.height) + " image " +
                                 entry.sources.front() + " in asset definition " + definition_file);
    const std::shared_ptr<texture> output = convert_texture(*image, settings.quality, target_format, halve_count);
    write_dds(*output, target, settings.quality);
}

bool image_conversion::up_to_date(const converter_settings& settings) {
    if (!definition_record.up_to_date(settings)) return false;
    return std::all_of(entries.begin(), entries.end(),
                       [&](const dependency_set& entry) { return entry_up_to_date(entry, settings); });
}

std::vector<std::string> image_conversion::sources() {
    std::vector<std::string> result;
    for (const dependency_set& entry : entries) result.insert(result.end(), entry.sources.begin(), entry.sources.end());
    return result;
}

std::vector<std::string> image_conversion::outputs() {
    std::vector<std::string> result;
    for (const dependency_set& entry : entries) result.push_back(entry.targets.front());
    return result;
}

}  // namespace assetsmith
