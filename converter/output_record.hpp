#pragma once
// The record of the files the converter wrote under a target root, kept in
// one small file of its own there. The convert pass removes a stale file only
// when this record says the converter wrote it: a target root may be a
// folder that holds other things (or, by a slip, the sources or a home
// folder), and those must never be deleted.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace assetsmith {

class output_record {
public:
    // The record's file name in the target root. No definition may claim it.
    static constexpr std::string_view file_name = ".assetsmith-outputs";

    // The record under `target_root`; empty when there is none. A file of
    // the record's name that cannot be read or is not such a record is
    // std::runtime_error: the pass then removes nothing.
    static output_record read(const std::filesystem::path& target_root);

    // Replaces the record under `target_root` (which must exist) with
    // `paths`, relative path text, written whole or not at all.
    static void write(const std::filesystem::path& target_root, std::vector<std::string> paths);

    // Whether the root held a record.
    bool found() const { return found_; }
    // Sorted, without repeats.
    const std::vector<std::string>& paths() const { return paths_; }
    bool holds(const std::string& relative) const;

private:
    bool found_ = false;
    std::vector<std::string> paths_;
};

}  // namespace assetsmith
