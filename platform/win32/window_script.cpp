// The scripted-input file of a program run (PLATFORM_INPUT).
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/win32/window_system.hpp"

namespace platform::win32 {
namespace {

using json = nlohmann::json;

struct type_name {
    const char* name;
    input_type type;
};

constexpr type_name type_names[] = {
    {"key", input_type::key},
    {"character", input_type::character},
    {"mouse_move", input_type::mouse_move},
    {"mouse_leave", input_type::mouse_leave},
    {"mouse_button", input_type::mouse_button},
    {"mouse_wheel", input_type::mouse_wheel},
    {"close", input_type::close},
    {"focus_loss", input_type::focus_loss},
    {"display_change", input_type::display_change},
    {"size", input_type::size},
};

constexpr std::pair<const char*, WPARAM> size_kinds[] = {
    {"restored", SIZE_RESTORED}, {"minimized", SIZE_MINIMIZED}, {"maximized", SIZE_MAXIMIZED}};

// A value must have its field's type: a number converted to a field that
// cannot hold it (a fraction, 1e80 for a frame) would be undefined
// behaviour, so it is an error of the script like an unknown type.
template <class T>
void read(const json& event, const char* key, T& target) {
    const auto it = event.find(key);
    if (it == event.end()) return;
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        const bool fits = it->is_number_unsigned() ? std::in_range<T>(it->get<std::uint64_t>())
                          : it->is_number_integer() ? std::in_range<T>(it->get<std::int64_t>())
                                                    : false;
        if (!fits) throw std::runtime_error("\"" + std::string(key) + "\" must be an integer the field can hold");
        target = it->is_number_unsigned() ? static_cast<T>(it->get<std::uint64_t>())
                                          : static_cast<T>(it->get<std::int64_t>());
    } else {
        target = it->get<T>();
    }
}

std::pair<std::uint64_t, scripted_input> read_event(const json& event) {
    std::uint64_t frame = 0;
    scripted_input input;
    read(event, "frame", frame);
    const std::string type = event.at("type").get<std::string>();
    bool known = false;
    for (const auto& t : type_names)
        if (type == t.name) {
            input.type = t.type;
            known = true;
        }
    if (!known) throw std::runtime_error("unknown input type \"" + type + "\"");
    read(event, "key", input.key);
    if (input.type == input_type::key && (input.key == 0 || input.key > 0xFF))
        throw std::runtime_error("key event without a virtual key");
    read(event, "down", input.down);
    if (auto it = event.find("character"); it != event.end()) {
        const std::string text = it->get<std::string>();
        if (text.size() != 1) throw std::runtime_error("a character event takes one character");
        input.character = text[0];
    }
    read(event, "x", input.x);
    read(event, "y", input.y);
    read(event, "button", input.button);
    read(event, "double_click", input.double_click);
    read(event, "delta", input.delta);
    read(event, "width", input.width);
    read(event, "height", input.height);
    read(event, "process", input.process);
    if (auto it = event.find("kind"); it != event.end()) {
        const std::string kind = it->get<std::string>();
        known = false;
        for (const auto& [name, value] : size_kinds)
            if (kind == name) {
                input.size_kind = value;
                known = true;
            }
        if (!known) throw std::runtime_error("unknown size kind \"" + kind + "\"");
    }
    return {frame, input};
}

}  // namespace

void load_input_script(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read the input script " + path);
    const std::string text(std::istreambuf_iterator<char>(file), {});
    for (const auto& [frame, input] : read_input_script(text, path)) schedule_input(frame, input);
}

std::vector<std::pair<std::uint64_t, scripted_input>> read_input_script(const std::string& text,
                                                                        const std::string& source) {
    std::vector<std::pair<std::uint64_t, scripted_input>> events;
    try {
        const json document = json::parse(text);
        for (const auto& event : document.at("input")) {
            const auto [frame, input] = read_event(event);
            // A key without "down" is a press and a release.
            if (input.type == input_type::key && !event.contains("down")) {
                scripted_input release = input;
                release.down = false;
                events.push_back({frame, input});
                events.push_back({frame, release});
            } else {
                events.push_back({frame, input});
            }
        }
    } catch (const std::exception& e) {
        throw std::runtime_error("input script " + source + ": " + e.what());
    }
    return events;
}

void load_script_from_environment_once() {
    auto& s = windows();
    {
        std::lock_guard guard(s.lock);
        if (s.script_loaded) return;
        s.script_loaded = true;
    }
    if (const char* path = std::getenv("PLATFORM_INPUT"); path && *path) load_input_script(path);
}

}  // namespace platform::win32
