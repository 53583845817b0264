#include "engine_d3d11/content/application.hpp"

#include <istream>
#include <ostream>

#include <boost/filesystem/operations.hpp>
#include <boost/program_options/options_description.hpp>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/positional_options.hpp>

#include "engine/zel/logging/log.hpp"
#include "engine_d3d11/content/debugging/velmont_emulator.hpp"
#include "engine_d3d11/content/result_checksum.hpp"
#include "engine_d3d11/content/standard_io_communication.hpp"

namespace content {
namespace po = boost::program_options;

application::filesystem_initializer::filesystem_initializer(const boost::filesystem::path& start_folder)
    : data_folder_((start_folder / "../..").lexically_normal().string()) {
    // The result checksum's key starts here, before any setting is read.
    prime_checksum_key_material();
    bool mounted = false;
    for (const char* name : {"data0001.dat", "data0002.dat"}) mounted = mount(name) || mounted;
    if (mounted) zel::allow_loose_files = false;
}

application::filesystem_initializer::~filesystem_initializer() {
    while (!archives_.empty()) archives_.pop_back();
}

void application::filesystem_initializer::on_archive(const std::string& path) { mount(path); }

bool application::filesystem_initializer::mount(const std::string& path) {
    const boost::filesystem::path file = boost::filesystem::path(data_folder_) / path;
    boost::system::error_code error;
    if (!boost::filesystem::exists(file, error)) return false;
    archives_.push_back(std::make_shared<zel::archive>(file, boost::filesystem::path(data_folder_)));
    return true;
}

application::application(const std::string& name, const std::vector<std::string>& arguments)
    : listener_(std::make_unique<filesystem_initializer>()), name_(name) {
    po::options_description options("All options");
    options.add_options()("help", "This help message.")(
        "emulate,e", po::value<std::string>()->implicit_value("velmont_emulator_settings.txt"),
        "Replays a settings file instead of serving the host.");
    // Words that are not options are ignored.
    po::options_description hidden;
    hidden.add_options()("ignored-words", po::value<std::vector<std::string>>());
    po::options_description all;
    all.add(options).add(hidden);
    po::positional_options_description words;
    words.add("ignored-words", -1);
    // A value must be attached to its option; a separate word is not taken.
    const int style = po::command_line_style::default_style &
                      ~(po::command_line_style::long_allow_next | po::command_line_style::short_allow_next);
    // The parser hands a following free word to an option with an implicit
    // value; attaching the default to a bare option keeps that word free.
    std::vector<std::string> words_given = arguments;
    for (std::string& word : words_given) {
        if (word == "--emulate") word = "--emulate=velmont_emulator_settings.txt";
        if (word == "-e") word = "-evelmont_emulator_settings.txt";
    }
    po::store(po::command_line_parser(words_given).options(all).positional(words).style(style).run(), options_);
}

application::~application() = default;

int application::run(std::istream& in, std::ostream& out) {
    try {
        const std::shared_ptr<workload> target = create_workload(*listener_);
        if (options_.count("emulate")) {
            debugging::velmont_emulator emulator(options_["emulate"].as<std::string>());
            while (!emulator.finished()) emulator.serve(*target);
            return 0;
        }
        standard_io_communication link(in, out);
        link.reply(1, "Ready");
        while (!link.finished()) link.serve(*target);
        return 0;
    } catch (const std::exception& error) {
        zel::logging::log(error.what());
    } catch (...) {
        zel::logging::log("unknown exception");
    }
    return -1;
}

}  // namespace content
