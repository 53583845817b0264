#pragma once
// A shader source with its include directives expanded into one text, with
// line markers so compiler messages name the source file and line. The asset
// remembers every file that went into its text; when one of them changes it
// forgets the text and calls its owner's callback, which rebuilds the
// owner's shaders from the fresh text.
//
// A line that begins with "//! include" and names a file between double
// quotes is replaced by that file's expanded text (names resolve against the
// including file's folder). There are no include guards: a file included
// twice is expanded twice; a file that includes itself, directly or through
// others, is an error.
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include <boost/filesystem/path.hpp>

#include "engine/zel/graphics/assets/asset_listener.hpp"

namespace zel::graphics::assets {

class asset_loader;

class preprocessed_shader_asset : public asset_listener {
public:
    // `language`: non-zero for HLSL. The asset registers itself as a listener
    // of the loader and removes itself when destroyed; the loader must
    // outlive it.
    preprocessed_shader_asset(asset_loader& loader, int language, const std::string& path,
                              std::function<void()> on_change);
    ~preprocessed_shader_asset() override;
    preprocessed_shader_asset(const preprocessed_shader_asset&) = delete;
    preprocessed_shader_asset& operator=(const preprocessed_shader_asset&) = delete;

    // The expanded text, built at the first call and after a change. A
    // malformed directive or an include cycle throws preprocessor_error;
    // loader errors pass through. A failed build caches nothing.
    const std::string& text();

    // A file of the dependency set (compared element by element, either
    // separator) empties the text and calls the change callback.
    void on_asset_changed(asset_loading_context* context, const std::string& file) override;

    const boost::filesystem::path& source_path() const { return source_path_; }
    const std::set<boost::filesystem::path>& dependencies() const { return dependencies_; }

private:
    std::function<void()> on_change_;
    asset_loader* loader_;
    boost::filesystem::path source_path_;
    std::set<boost::filesystem::path> dependencies_;
    int language_;
    std::string cached_text_;
};

// The asset name of a shader file: its extension (a dot in the last path
// element) replaced by ".zelasset", or ".zelasset" appended when it has none.
std::string shader_asset_name(const std::string& file);

// One file being expanded: its display path (forward slashes), the language
// and the 1-based number of the line being processed (0 before the first).
struct preprocessor_file_state {
    boost::filesystem::path display_path;
    bool hlsl = true;
    std::uint64_t line = 0;
};

// #line <line + 1> "<display path>", behind "//" for GLSL, whose line
// directive takes no file name.
std::string line_marker(const preprocessor_file_state& state);

}  // namespace zel::graphics::assets
