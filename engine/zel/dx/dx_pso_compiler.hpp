#pragma once
// Builds native pipeline state objects for the creation tasks, on any
// thread. With the cache on, a named state's driver blob is kept in
// "<cache>/pso_cache/<name>.blob" and handed back on later runs; a blob the
// driver refuses (stale, or made for another description) is dropped, the
// state compiled in full and the file rewritten.
#include <cstdint>
#include <string>

#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics {
class pipeline_state;
struct graphics_pipeline_state_desc;
struct compute_pipeline_state_desc;
}  // namespace zel::graphics

namespace zel::graphics::dx {

class dx_pso_compiler {
public:
    // `cache_root` is the device's cache folder; the blobs go below it in
    // "pso_cache". `default_root_signature` serves descriptions without one.
    dx_pso_compiler(ID3D12Device* device, std::uint32_t node_count, const std::string& cache_root, bool cache_enabled,
                    ID3D12RootSignature* default_root_signature);
    dx_pso_compiler(const dx_pso_compiler&) = delete;
    dx_pso_compiler& operator=(const dx_pso_compiler&) = delete;

    // Stores the new native object in `target`; throws dx_error or
    // function_error naming the failed call.
    void compile(const graphics_pipeline_state_desc& desc, pipeline_state& target) const;
    void compile(const compute_pipeline_state_desc& desc, pipeline_state& target) const;

    const std::string& cache_folder() const { return m_cache_folder; }
    bool cache_enabled() const { return m_cache_enabled; }
    std::uint32_t node_mask() const { return m_node_mask; }

    // The blob file's key path (without ".blob") of a state name; empty when
    // the cache is off or the name cannot be a cache key: empty, absolute,
    // or climbing out of the cache folder with "..".
    std::string cache_path(const std::string& name) const;

private:
    ID3D12Device* m_device;
    std::uint32_t m_node_mask;
    std::string m_cache_folder;
    bool m_cache_enabled;
    ID3D12RootSignature* m_default_root_signature;
};

}  // namespace zel::graphics::dx
