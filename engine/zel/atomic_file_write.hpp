#pragma once
// Writes a whole file through a temporary sibling that is renamed over the
// target only once every byte is written and the file closed: a reader (the
// engine mounting an archive, a later run loading a cached shader) never
// sees a partial file, and a failed write leaves the earlier file as it was.
#include <functional>

#include <boost/filesystem/path.hpp>

#include "engine/zel/native_file_output_stream.hpp"

namespace zel {

// `write` fills the stream; any exception it or the close throws removes
// the temporary file and passes on unchanged. Missing parent folders are
// created.
void write_file_atomically(const boost::filesystem::path& file, bool text_mode,
                           const std::function<void(native_file_output_stream&)>& write);

}  // namespace zel
