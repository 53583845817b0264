#include "engine/zel/dx/embedded_source_guard.hpp"

#include <vector>

#include "engine/zel/content_scramble.hpp"
#include "engine/zel/embedded_shader_sources.hpp"

namespace zel::graphics::dx {

namespace {

// Shorter runs (a closing brace, an #endif) say nothing about their origin
// and would match unrelated shaders.
constexpr std::size_t minimum_run_length = 48;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool is_include_line(const std::string& line) {
    const auto first = line.find_first_not_of(" \t");
    return first != std::string::npos && line.compare(first, 8, "#include") == 0;
}

std::vector<std::string> split_at_includes(const std::string& text) {
    std::vector<std::string> runs;
    std::string run;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (is_include_line(line)) {
            runs.push_back(trimmed(run));
            run.clear();
        } else {
            run += line;
            run += '\n';
        }
        start = end + 1;
    }
    runs.push_back(trimmed(run));
    return runs;
}

const std::vector<std::string>& embedded_runs() {
    static const std::vector<std::string> runs = [] {
        std::vector<std::string> out;
        for (const auto& [path, text] : embedded_shader_sources)
            for (std::string& run : split_at_includes(text))
                if (run.size() >= minimum_run_length) out.push_back(std::move(run));
        return out;
    }();
    return runs;
}

}  // namespace

bool holds_embedded_shader_source(const std::string& text) {
    for (const std::string& run : embedded_runs())
        if (text.find(run) != std::string::npos) return true;
    return false;
}

std::string scrambled_text(const std::string& text) {
    std::string out = text;
    content_scramble::scramble(out.data(), out.size());
    return out;
}

}  // namespace zel::graphics::dx
