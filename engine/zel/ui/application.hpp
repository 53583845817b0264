#pragma once
// The program object: reads the command line, prepares the content file
// system and hands one workload to the run driver.
#include <memory>
#include <string>
#include <vector>

#include <boost/program_options/variables_map.hpp>

#include "engine/zel/concurrent/scoped_hazard_record.hpp"
#include "engine/zel/ui/filesystem_initializer.hpp"
#include "engine/zel/ui/settings_listener.hpp"
#include "engine/zel/ui/workload.hpp"
#include "platform/win32/win32.hpp"

namespace zel::ui {

class application {
public:
    using filesystem_initializer = zel::ui::filesystem_initializer;

    // `arguments` is the whole command line, program path first, as the
    // process received it (UTF-8). A parse error is printed to standard
    // output and construction goes on; the run then fails.
    application(HMODULE instance, const std::string& name, const std::vector<std::string>& arguments);
    virtual ~application();
    application(const application&) = delete;
    application& operator=(const application&) = delete;

    // 0 when the run driver returned, whatever the run's status; -1 when the
    // shell itself failed (the message is printed and logged).
    int run();

    virtual std::shared_ptr<workload> create_workload(settings_listener& listener) = 0;

    HMODULE instance() const { return instance_; }
    const std::string& name() const { return name_; }
    const boost::program_options::variables_map& options() const { return options_; }
    // What the workload tells about content goes to the file system.
    settings_listener& listener();
    filesystem_initializer& file_system();

private:
    void option_description(const std::vector<std::string>& arguments);

    // Declared in construction order; destroyed the other way round, so the
    // archives stay mounted until everything else is gone.
    std::unique_ptr<filesystem_initializer> file_system_;
    // The main thread's share of the lock-free queues' node reclamation.
    std::unique_ptr<concurrent::scoped_hazard_record> hazard_record_;
    HMODULE instance_;
    std::string name_;
    boost::program_options::variables_map options_;
};

}  // namespace zel::ui
