#include "engine/zel/graphics/assets/preprocessed_shader_asset.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/graphics/assets/asset_path.hpp"
#include "engine/zel/graphics/assets/preprocessor_error.hpp"
#include "engine/zel/graphics/assets/shader_asset.hpp"

namespace zel::graphics::assets {

namespace {

constexpr const char include_directive[] = "//! include";

std::string with_forward_slashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// ".." takes the result so far back to its parent (nothing above the top
// remains), "." is dropped, any other element is appended.
boost::filesystem::path normalised(const boost::filesystem::path& path) {
    boost::filesystem::path out;
    for (const boost::filesystem::path& element : path) {
        if (element == "..")
            out = out.parent_path();
        else if (element != ".")
            out /= element;
    }
    return out;
}

// One expansion run: every file it reads goes into one dependency set, and
// the files being expanded form a chain that an include must not close.
class shader_preprocessor {
public:
    shader_preprocessor(asset_loader& loader, bool hlsl) : loader_(loader), hlsl_(hlsl) {}

    std::string preprocess(const boost::filesystem::path& path) {
        // Held until this file is expanded, so the file's own includes share it.
        const std::shared_ptr<shader_asset> asset = loader_.load<shader_asset>(path.string(), hlsl_);
        const std::string& source = asset->text();
        preprocessor_file_state state{with_forward_slashes(path.string()), hlsl_, 0};
        dependencies_.insert(path);
        open_files_.push_back(chain_key(state.display_path));

        std::string out = line_marker(state) + "\n";
        out.reserve(out.size() + source.size());
        std::size_t start = 0;
        while (true) {
            const std::size_t end = source.find('\n', start);
            ++state.line;
            out += process_line(source.substr(start, end == std::string::npos ? end : end - start), state);
            out += '\n';
            if (end == std::string::npos) break;
            start = end + 1;
        }
        open_files_.pop_back();
        return out;
    }

    std::set<boost::filesystem::path> take_dependencies() { return std::move(dependencies_); }

private:
    static std::string chain_key(const boost::filesystem::path& display_path) {
        return normalised(display_path).generic_string();
    }

    std::string process_line(const std::string& line, const preprocessor_file_state& state) {
        if (line.compare(0, sizeof include_directive - 1, include_directive) != 0) return line;
        const std::size_t first = line.find('"');
        const std::size_t last = line.rfind('"');
        if (first == std::string::npos || first == last)
            throw preprocessor_error(state.display_path.string(), state.line, "Include directive is missing quotes");

        const std::string target = shader_asset_name(line.substr(first + 1, last - first - 1));
        const boost::filesystem::path resolved = normalised(state.display_path.parent_path() / target);
        if (std::find(open_files_.begin(), open_files_.end(), chain_key(resolved)) != open_files_.end())
            throw preprocessor_error(state.display_path.string(), state.line,
                                     "Include cycle: " + quoted_display_path(with_forward_slashes(resolved.string())) +
                                         " is already being expanded");
        return preprocess(resolved) + line_marker(state);
    }

    asset_loader& loader_;
    bool hlsl_;
    std::set<boost::filesystem::path> dependencies_;
    std::vector<std::string> open_files_;
};

}  // namespace

std::string shader_asset_name(const std::string& file) { return without_extension(file) + ".zelasset"; }

std::string line_marker(const preprocessor_file_state& state) {
    return std::string(state.hlsl ? "" : "//") + "#line " + std::to_string(state.line + 1) + " \"" +
           state.display_path.string() + "\"";
}

preprocessed_shader_asset::preprocessed_shader_asset(asset_loader& loader, int language, const std::string& path,
                                                     std::function<void()> on_change)
    : on_change_(std::move(on_change)),
      loader_(&loader),
      source_path_(shader_asset_name(path)),
      dependencies_{source_path_},
      language_(language) {
    loader_->add_listener(this);
}

preprocessed_shader_asset::~preprocessed_shader_asset() { loader_->remove_listener(this); }

const std::string& preprocessed_shader_asset::text() {
    if (!cached_text_.empty()) return cached_text_;
    shader_preprocessor preprocessor(*loader_, language_ != 0);
    std::string text = preprocessor.preprocess(source_path_);
    cached_text_ = std::move(text);
    dependencies_ = preprocessor.take_dependencies();
    return cached_text_;
}

void preprocessed_shader_asset::on_asset_changed(asset_loading_context*, const std::string& file) {
    for (const boost::filesystem::path& dependency : dependencies_) {
        if (same_asset_path(dependency.string(), file)) {
            cached_text_.clear();
            on_change_();
            return;
        }
    }
}

}  // namespace zel::graphics::assets
