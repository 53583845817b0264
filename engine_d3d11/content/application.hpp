#pragma once
// The program object of the Direct3D 11 workload programs: reads the
// command line, mounts the content archives and serves one workload over
// the host link.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <boost/program_options/variables_map.hpp>

#include "engine/zel/archive.hpp"
#include "engine_d3d11/content/workload.hpp"

namespace content {

// What the workload tells the application about files named in the host's
// settings.
class settings_listener {
public:
    virtual ~settings_listener() = default;
    virtual void on_archive(const std::string& /*path*/) {}
};

class application {
public:
    // Mounts "data0001.dat" and "data0002.dat" from two folders above the
    // start folder; when either is there, files come only from archives.
    class filesystem_initializer : public settings_listener {
    public:
        // The start folder is the working folder as the program first read it.
        explicit filesystem_initializer(
            const boost::filesystem::path& start_folder = boost::filesystem::initial_path());
        ~filesystem_initializer() override;
        void on_archive(const std::string& path) override;
        const std::string& data_folder() const { return data_folder_; }
        const std::vector<std::shared_ptr<zel::archive>>& archives() const { return archives_; }

    private:
        bool mount(const std::string& path);
        std::vector<std::shared_ptr<zel::archive>> archives_;
        std::string data_folder_;
    };

    // `arguments` are the command-line words after the program path. An
    // option the parser rejects leaves the constructor as an exception.
    application(const std::string& name, const std::vector<std::string>& arguments);
    virtual ~application();
    application(const application&) = delete;
    application& operator=(const application&) = delete;

    // Serves the host on the given streams: 0 after an orderly end, -1 after
    // an exception (logged).
    int run(std::istream& in, std::ostream& out);

    virtual std::shared_ptr<workload> create_workload(settings_listener& listener) = 0;

    const std::string& name() const { return name_; }
    const boost::program_options::variables_map& options() const { return options_; }
    settings_listener& listener() { return *listener_; }

private:
    std::unique_ptr<settings_listener> listener_;
    std::string name_;
    boost::program_options::variables_map options_;
};

}  // namespace content
