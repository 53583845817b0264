#pragma once
// Prepares the content file system for the application: the global locale,
// the data folder and the mounted archives, which live as long as this object.
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "engine/zel/archive.hpp"

namespace zel::ui {

class filesystem_initializer {
public:
    // Names of the default archives, mounted in this order from the data folder.
    static constexpr const char* default_archive_names[] = {"data0001_dx.dat", "data0002_dx.dat"};

    // Resets the loaded-data digest and makes a Boost.Locale locale global.
    filesystem_initializer();
    ~filesystem_initializer();
    filesystem_initializer(const filesystem_initializer&) = delete;
    filesystem_initializer& operator=(const filesystem_initializer&) = delete;

    // The data folder (UTF-8) is taken against the initial working folder.
    // The first call also mounts the default archives that exist there.
    void set_data_folder(const std::string& folder);
    // Mounts one further archive (UTF-8 path, taken against the data
    // folder) over the data folder; it overrides everything mounted before.
    void add_archive(const std::string& archive_path);

    const boost::filesystem::path& data_folder() const { return data_folder_; }
    const std::vector<std::shared_ptr<archive>>& archives() const { return archives_; }

private:
    void mount(const boost::filesystem::path& archive_file);

    boost::filesystem::path data_folder_;
    bool defaults_mounted_ = false;
    std::vector<std::shared_ptr<archive>> archives_;
};

}  // namespace zel::ui
