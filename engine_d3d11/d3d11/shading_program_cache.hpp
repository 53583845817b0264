#pragma once
// Programs whose HLSL is assembled from material and geometry pieces,
// built on demand and shared. Two-phase: `get` reads the read-only map
// without a lock and builds a missing program under the cache's lock (two
// threads missing one key build it once); `synchronize`, once per frame
// while nobody calls `get`, makes the frame's programs lock-free reads.
#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "engine/zel/light_mutex.hpp"
#include "engine_d3d11/d3d11/shading_program.hpp"
#include "engine_d3d11/d3d11/synchronizable.hpp"

namespace zel::inline d3d11 {

class resource_factory;

// A stage's HLSL as the material and geometry builders hold it; a stage is
// present when its record exists and its text is not empty.
class hlsl_source {
public:
    virtual ~hlsl_source() = default;
    virtual const std::string& hlsl_text() const = 0;
};

// Ordered by the identities of the four records (vertex, hull, domain,
// pixel); the name only labels the compiled shaders, so two keys that
// differ only in it find the same program. The key holds its records, so
// that a record's address is not reused while its program is cached.
struct shading_program_key {
    std::shared_ptr<const hlsl_source> vertex;
    std::shared_ptr<const hlsl_source> hull;
    std::shared_ptr<const hlsl_source> domain;
    std::shared_ptr<const hlsl_source> pixel;
    std::string name;

    friend bool operator<(const shading_program_key& a, const shading_program_key& b);
};

class shading_program_cache : public synchronizable {
public:
    // Throws any_error when the lock cannot be made.
    explicit shading_program_cache(const resource_factory& factory);
    shading_program_cache(const shading_program_cache&) = delete;
    shading_program_cache& operator=(const shading_program_cache&) = delete;

    // The cache keeps the program alive. A key without a vertex source
    // throws d3d11_error; compilation and creation errors pass through and
    // insert nothing.
    shading_program* get(const shading_program_key& key);
    void synchronize() override;

    std::size_t read_only_size() const { return m_read_only.size(); }
    std::size_t writable_size() const { return m_writable.size(); }
    // Calls of `get` that took the lock.
    std::size_t locked_lookups() const { return m_locked_lookups.load(); }

private:
    std::shared_ptr<shading_program> build(const shading_program_key& key) const;

    using map_type = std::map<shading_program_key, std::shared_ptr<shading_program>>;
    const resource_factory& m_factory;
    map_type m_writable;
    map_type m_read_only;
    zel::light_mutex m_lock;
    std::atomic<std::size_t> m_locked_lookups{0};
};

}  // namespace zel::d3d11
