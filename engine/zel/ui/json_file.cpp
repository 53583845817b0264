#include "engine/zel/ui/json_file.hpp"

#include <memory>

#include <json/reader.h>
#include <json/writer.h>

#include "engine/zel/data_input_stream.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/native_file_output_stream.hpp"

namespace zel::ui {

Json::Value read_json_file(const std::string& path) {
    const boost::filesystem::path file(path);
    if (!file_exists(file)) throw exceptions::any_error("JSON file not found: " + path);

    file_input_stream stream(file);
    const std::uint64_t size = stream.size();
    if (stream.position() != 0) stream.seek(0);
    // Read through the typed reader so the document feeds the loaded-data
    // digest like any other content.
    std::string text(size, '\0');
    data_input_stream(stream, 0, false).read_fully(text.data(), size);

    Json::Reader reader;
    Json::Value root;
    if (!reader.parse(text.data(), text.data() + text.size(), root))
        throw exceptions::any_error("JSON parsing failed: " + path + "\n" + reader.getFormattedErrorMessages());
    return root;
}

void write_json_file(const Json::Value& value, const std::string& path) {
    // The styled writer ends its text with the document's one line feed.
    Json::StyledWriter writer;
    const std::string text = writer.write(value);
    native_file_output_stream out(boost::filesystem::path(path), false);
    out.write(text.data(), text.size());
    // The result is only written once the close succeeded (a full disk shows
    // here, when the buffered text reaches the file).
    out.close();
}

}  // namespace zel::ui
