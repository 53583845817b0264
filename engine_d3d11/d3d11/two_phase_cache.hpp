#pragma once
// The two-phase scheme of the device layer's caches: lookups search a
// read-only phase without any lock; a miss is served by a writable phase
// under a critical section, where the value is made; synchronize, run on
// the render thread while no worker records, merges the writable phase into
// the read-only one. Steady-state frames take no lock.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/light_mutex.hpp"
#include "engine_d3d11/d3d11/d3d11_errors.hpp"

namespace zel::inline d3d11::detail {

template <class Key, class Value, class Less = std::less<Key>>
class two_phase_cache {
public:
    using value_pointer = std::shared_ptr<Value>;
    using map_type = std::map<Key, value_pointer, Less>;

    // `busy_message`, when given, is the internal-logic error of a lookup
    // made while the cache synchronizes; without it no such test is made.
    explicit two_phase_cache(std::string name, const char* busy_message = nullptr)
        : m_name(std::move(name)), m_busy_message(busy_message) {}
    two_phase_cache(const two_phase_cache&) = delete;
    two_phase_cache& operator=(const two_phase_cache&) = delete;

    // The value of `key`, made by `create(key)` at its first request. A
    // failing creation inserts nothing and passes its error on.
    template <class Create>
    value_pointer lookup(const Key& key, Create&& create) {
        if (m_busy_message && m_synchronizing.load(std::memory_order_relaxed)) throw d3d11_error(m_busy_message);
        if (auto found = m_read_only.find(key); found != m_read_only.end()) return found->second;
        zel::light_mutex::scoped_lock lock(m_lock);
        m_locked_lookups.fetch_add(1, std::memory_order_relaxed);
        if (auto found = m_writable.find(key); found != m_writable.end()) return found->second;
        value_pointer made = create(key);
        m_writable.emplace(key, made);
        m_writable_values.push_back(made);
        return made;
    }

    // Merges the writable phase in key order. Each entry leaves the writable
    // phase as it is merged, so a failure leaves only the entries not yet
    // merged, and a key already present is dropped from the writable phase
    // (the read-only value serves it; the dropped value stays alive) before
    // "Synchronizing <name> into read only cache failed." is thrown.
    void synchronize() {
        struct flag_restore {
            std::atomic<bool>& flag;
            bool saved;
            ~flag_restore() { flag.store(saved, std::memory_order_relaxed); }
        } restore{m_synchronizing, m_synchronizing.exchange(true, std::memory_order_relaxed)};
        zel::light_mutex::scoped_lock lock(m_lock);
        while (!m_writable.empty()) {
            auto entry = m_writable.begin();
            const value_pointer value = entry->second;
            const bool inserted = m_read_only.emplace(entry->first, value).second;
            m_read_only_values.push_back(value);
            m_writable.erase(entry);
            m_writable_values.erase(std::find(m_writable_values.begin(), m_writable_values.end(), value));
            if (!inserted) throw d3d11_error("Synchronizing " + m_name + " into read only cache failed.");
        }
        m_writable_values.clear();
    }

    bool synchronizing() const { return m_synchronizing.load(std::memory_order_relaxed); }
    std::size_t read_only_size() const { return m_read_only.size(); }
    std::size_t writable_size() const {
        zel::light_mutex::scoped_lock lock(m_lock);
        return m_writable.size();
    }
    // How many lookups entered the writable phase's critical section.
    std::uint64_t locked_lookups() const { return m_locked_lookups.load(std::memory_order_relaxed); }
    const std::string& name() const { return m_name; }

protected:
    // Read-only phase: written only by synchronize.
    map_type m_read_only;
    std::vector<value_pointer> m_read_only_values;
    // Writable phase.
    mutable zel::light_mutex m_lock;
    map_type m_writable;
    std::vector<value_pointer> m_writable_values;

    std::atomic<bool> m_synchronizing{false};
    std::atomic<std::uint64_t> m_locked_lookups{0};
    std::string m_name;
    const char* m_busy_message;
};

}  // namespace zel::d3d11::detail
