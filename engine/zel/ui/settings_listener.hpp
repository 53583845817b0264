#pragma once
// How a workload tells the application where its content lies.
#include <string>

namespace zel::ui {

class settings_listener {
public:
    virtual ~settings_listener() = default;
    // UTF-8 path of the data folder, relative to the initial working folder.
    virtual void on_data_folder(const std::string& path);
    // UTF-8 file name of one more content archive in the data folder.
    virtual void on_archive(const std::string& name);
};

}  // namespace zel::ui
