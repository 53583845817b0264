#include "engine/zel/ui/filesystem_initializer.hpp"

#include <locale>

#include <boost/filesystem/operations.hpp>
#include <boost/locale/generator.hpp>

#include "engine/zel/loaded_data_digest.hpp"

namespace zel::ui {
namespace {

bool archive_exists(const boost::filesystem::path& p) {
    boost::system::error_code error;
    const auto type = boost::filesystem::status(p, error).type();
    return type != boost::filesystem::status_error && type != boost::filesystem::file_not_found;
}

boost::filesystem::path from_initial_folder(const std::string& folder) {
    return boost::filesystem::absolute(boost::filesystem::path(folder), boost::filesystem::initial_path())
        .lexically_normal();
}

}  // namespace

filesystem_initializer::filesystem_initializer() {
    loaded_data_digest::reset();
    std::locale::global(boost::locale::generator().generate(""));
    // Content lies two levels above the working folder unless the settings
    // name another data folder.
    data_folder_ = from_initial_folder("../..");
    mount_archives();
}

filesystem_initializer::~filesystem_initializer() {
    // Unmount in reverse mount order.
    while (!archives_.empty()) archives_.pop_back();
}

void filesystem_initializer::on_data_folder(const std::string& folder) {
    data_folder_ = from_initial_folder(folder);
    mount_archives();
}

void filesystem_initializer::on_archive(const std::string& archive_path) {
    mount(boost::filesystem::absolute(boost::filesystem::path(archive_path), data_folder_));
}

void filesystem_initializer::mount_archives() {
    if (mounted_) return;
    const std::size_t before = archives_.size();
    for (const char* name : default_archive_names) {
        const boost::filesystem::path archive_file = data_folder_ / name;
        if (archive_exists(archive_file)) mount(archive_file);
    }
    mounted_ = archives_.size() > before;
    if (!archives_.empty()) allow_loose_files = true;
}

void filesystem_initializer::mount(const boost::filesystem::path& archive_file) {
    archives_.push_back(std::make_shared<archive>(archive_file, data_folder_));
}

}  // namespace zel::ui
