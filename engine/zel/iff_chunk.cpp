#include "engine/zel/iff_chunk.hpp"

#include "engine/zel/exceptions/any_error.hpp"

namespace zel {

std::string iff_chunk_id_text(std::uint32_t id) {
    return {static_cast<char>(id >> 24), static_cast<char>(id >> 16), static_cast<char>(id >> 8),
            static_cast<char>(id)};
}

void raise_iff_chunk_overrun(std::uint32_t id) {
    throw exceptions::any_error("Attempted to read past end of IFF chunk \"" + iff_chunk_id_text(id) + "\"");
}

}  // namespace zel
