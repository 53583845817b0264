#pragma once
// A loaded visibility tome: the objects of the precomputed visibility
// database, each known by the user ids the content pipeline gave it.
//
// File layout (all integers 32-bit little-endian):
//   "TOME" magic, format version 1, object count,
//   then per object: its user id count (at least 1) and the user ids.
// Nothing else of the database is kept: the engine only binds objects to
// scene items by their ids.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::umbra {

class tome {
public:
    // Null when the bytes are not a complete tome of a known version; the
    // caller decides whether a scene goes on without visibility culling.
    static std::unique_ptr<tome> load(const std::uint8_t* data, std::size_t size);

    explicit tome(std::vector<std::vector<std::uint32_t>> object_user_ids);

    std::uint32_t object_count() const { return static_cast<std::uint32_t>(objects_.size()); }
    std::uint32_t user_id_count(std::uint32_t object) const;
    // The object's first user id unless another index is asked for.
    std::uint32_t user_id(std::uint32_t object, std::uint32_t index = 0) const;

    // The file bytes of this tome.
    std::vector<std::uint8_t> serialize() const;

private:
    std::vector<std::vector<std::uint32_t>> objects_;
};

}  // namespace platform::umbra
