#include "sdk/vq_shared/cache_file.hpp"

#include <fstream>
#include <stdexcept>

#include "sdk/vq_shared/fnv1_hasher.hpp"

namespace vq_gfx {

std::uint64_t hash_source_text(std::uint64_t hash, std::string_view text) {
    vq_std::security::fnv1_hasher hasher;
    hasher.value = hash;
    std::size_t start = 0;
    for (std::size_t pair = text.find("\r\n"); pair != std::string_view::npos; pair = text.find("\r\n", pair + 2)) {
        hasher.update(text.data() + start, pair - start);
        start = pair + 1;  // the '\n' opens the next piece
    }
    hasher.update(text.data() + start, text.size() - start);
    return hasher.value;
}

void write_file_replacing(const std::filesystem::path& target, const void* data, std::size_t size,
                          const std::string& shown_name) {
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    bool written = false;
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (file) {
            if (size != 0) file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
            file.flush();
            written = static_cast<bool>(file);
        }
    }
    std::error_code error;
    if (written) written = std::filesystem::file_size(temporary, error) == size && !error;
    if (written) {
        std::filesystem::rename(temporary, target, error);
        written = !error;
    }
    if (!written) {
        std::filesystem::remove(temporary, error);
        throw std::runtime_error("Failed to write file " + shown_name);
    }
}

}  // namespace vq_gfx
