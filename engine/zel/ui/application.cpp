#include "engine/zel/ui/application.hpp"

#include <exception>
#include <iostream>

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/value_semantic.hpp>

#include "engine/zel/archive.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/loaded_data_digest.hpp"
#include "engine/zel/logging/log.hpp"
#include "engine/zel/ui/digest_snapshots.hpp"
#include "engine/zel/ui/run_workload.hpp"

namespace po = boost::program_options;

namespace zel::ui {
namespace {

// Texts go to standard output as they are, without a line break: the host
// reads the output of a failed start as one message.
void print(const std::string& text) { std::cout << text << std::flush; }

}  // namespace

application::application(HMODULE instance, const std::string& name, const std::vector<std::string>& arguments) {
    try {
        file_system_ = std::make_unique<filesystem_initializer>();
        // The initializer reset the digest; later snapshots start from here.
        digest_snapshots::startup() = loaded_data_digest::save();
        hazard_record_ = std::make_unique<concurrent::scoped_hazard_record>();
        instance_ = instance;
        name_ = name;
        option_description(arguments);
    } catch (const std::exception& e) {
        print(e.what());
        throw;
    } catch (...) {
        print("Error: Unknown exception.");
        throw;
    }
}

application::~application() = default;

settings_listener& application::listener() { return *file_system_; }

application::filesystem_initializer& application::file_system() { return *file_system_; }

void application::option_description(const std::vector<std::string>& arguments) {
    po::options_description description("All options", 80, 40);
    description.add_options()("help", "This help message.")(
        "in,i", po::value<std::string>()->default_value(""), "Input file path.")(
        "out,o", po::value<std::string>()->default_value(""), "Output file path.");
    try {
        // Arguments that are not options, the program path among them, are
        // collected as unrecognised tokens and ignored.
        const po::parsed_options parsed = po::command_line_parser(arguments)
                                              .options(description)
                                              .style(po::command_line_style::default_style)
                                              .run();
        po::store(parsed, options_);
        po::notify(options_);
    } catch (const std::exception& e) {
        print(e.what());
    }
}

int application::run() {
    try {
        const std::shared_ptr<workload> w = create_workload(*file_system_);
        const std::string input = options_["in"].as<std::string>();
        const std::string output = options_["out"].as<std::string>();
        if (input.empty()) throw exceptions::any_error("Error: Input file name was empty.");
        if (output.empty()) throw exceptions::any_error("Error: Output file name was empty.");
        run_workload(workload_paths{input, output}, *w);
        return 0;
    } catch (const std::exception& e) {
        logging::log(e.what());
        print(e.what());
        return -1;
    } catch (...) {
        logging::log("Unknown exception.");
        print("Error: Unknown exception.");
        return -1;
    }
}

}  // namespace zel::ui
