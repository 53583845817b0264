#include "engine_d3d11/content/debugging/velmont_emulator.hpp"

#include <fstream>
#include <utility>

#include <pugixml.hpp>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/logging/log.hpp"
#include "engine/zel/native_file_input_stream.hpp"
#include "engine_d3d11/content/workload.hpp"

namespace content::debugging {
namespace {

std::string read_whole_file(const std::string& path) {
    zel::native_file_input_stream stream(path);
    const std::uint64_t size = stream.size();
    std::string text(size, '\0');
    if (stream.read(text.data(), size) != size) throw zel::eof_reached("read", size, stream.context());
    return text;
}

void save_result(const std::string& text) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_string(text.c_str());
    // The host would have taken any text; a file that is not written is a
    // lost result, so it is an error rather than a quiet success.
    if (!parsed)
        throw zel::exceptions::any_error(std::string("Result document is not well-formed XML: ") +
                                         parsed.description());
    for (const char* path : {emulator_result_file, emulator_fallback_result_file}) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (!file) continue;
        document.save(file);
        file.close();
        if (file) return;
    }
    throw zel::exceptions::any_error(std::string("Unable to write the result document to ") + emulator_result_file +
                                     " or " + emulator_fallback_result_file);
}

}  // namespace

velmont_emulator::velmont_emulator(std::string settings_file) : settings_file_(std::move(settings_file)) {}

void velmont_emulator::serve(workload& target) {
    if (!target.set_settings(read_whole_file(settings_file_)))
        throw zel::exceptions::any_error("Error parsing settings");
    target.init_synchronous();
    if (target.has_failed()) {
        target.deinit();
        throw zel::exceptions::any_error("workload::init_synchronous()");
    }
    if (target.is_cancelled()) {
        zel::logging::log("Emulation cancelled during initialisation");
        target.deinit();
        finished_ = true;
        return;
    }
    target.work(*this);
    if (target.has_failed()) {
        target.deinit();
        throw zel::exceptions::any_error("workload::work() " + target.error_message());
    }
    if (target.is_cancelled()) {
        zel::logging::log("Emulation cancelled during the run");
        target.deinit();
        finished_ = true;
        return;
    }
    target.finish();
    const workload_result_record result = target.results();
    try {
        save_result(result.text);
    } catch (...) {
        target.deinit();
        throw;
    }
    target.deinit();
    finished_ = true;
}

}  // namespace content::debugging
