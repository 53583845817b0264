#pragma once
// Prepares the content file system for the application and listens to what
// the workload tells about content: the global locale, the data folder and
// the mounted archives, which live as long as this object.
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "engine/zel/archive.hpp"
#include "engine/zel/ui/settings_listener.hpp"

namespace zel::ui {

class filesystem_initializer : public settings_listener {
public:
    // Names of the default archives, mounted in this order from the data folder.
    static constexpr const char* default_archive_names[] = {"data0001_dx.dat", "data0002_dx.dat"};

    // Resets the loaded-data digest, makes a Boost.Locale locale global,
    // takes "../.." of the initial working folder as the data folder and
    // mounts the default archives found there.
    filesystem_initializer();
    ~filesystem_initializer() override;
    filesystem_initializer(const filesystem_initializer&) = delete;
    filesystem_initializer& operator=(const filesystem_initializer&) = delete;

    // The data folder (UTF-8) is taken against the initial working folder;
    // the default archives are then mounted there unless some already are.
    void on_data_folder(const std::string& folder) override;
    // Mounts one further archive (UTF-8 path, taken against the data
    // folder) over the data folder, also after the defaults; it overrides
    // everything mounted before.
    void on_archive(const std::string& archive_path) override;

    const boost::filesystem::path& data_folder() const { return data_folder_; }
    const std::vector<std::shared_ptr<archive>>& archives() const { return archives_; }
    // Whether some call of mount_archives mounted a default archive.
    bool mounted() const { return mounted_; }

private:
    // The default archives that exist in the data folder, once: a folder
    // without them leaves the next data folder to try again. Any archive
    // mounted turns loose files on (never off).
    void mount_archives();
    void mount(const boost::filesystem::path& archive_file);

    boost::filesystem::path data_folder_;
    std::vector<std::shared_ptr<archive>> archives_;
    bool mounted_ = false;
};

}  // namespace zel::ui
