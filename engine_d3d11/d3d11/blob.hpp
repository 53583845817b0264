#pragma once
// Compiled shader code as the compiler returned it or as read from the
// compiled-shader cache, with the base path of its cache files (empty when
// the cache is off). Blobs are values; the shader caches intern them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zel::inline d3d11 {

class blob {
public:
    blob() = default;
    blob(const void* bytes, std::size_t count, std::string name);

    const std::uint8_t* pointer() const { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }
    const std::string& name() const { return m_name; }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::string m_name;
};

// Smaller byte counts first; at equal counts, by name when either blob has
// one (a name is the cache path, which stands for the content), else by the
// bytes compared unsigned.
bool operator<(const blob& left, const blob& right);

}  // namespace zel::d3d11
