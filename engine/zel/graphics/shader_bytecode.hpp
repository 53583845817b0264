#pragma once
// A compiled shader (or pipeline-state blob) as bytes, with the cache key it
// was stored under or loaded from. The cache file of a key is the key
// followed by ".blob" and holds the bytes alone: no header, no length, no
// version; its length is the byte count.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zel::graphics {

class shader_bytecode {
public:
    shader_bytecode() = default;
    // Copies the bytes; `name` (the cache key) is empty when the cache is off.
    shader_bytecode(const void* data, std::size_t size, const std::string& name);

    shader_bytecode(const shader_bytecode&) = default;
    shader_bytecode& operator=(const shader_bytecode&) = default;
    // The moved-from value is left empty: no bytes, no name.
    shader_bytecode(shader_bytecode&& other) noexcept;
    shader_bytecode& operator=(shader_bytecode&& other) noexcept;

    const std::uint8_t* data() const { return code.data(); }
    std::size_t size() const { return code.size(); }
    bool empty() const { return code.empty(); }

    // Writes the bytes to "<name>.blob", creating the parent folder chain
    // and replacing an existing file; a name without a folder writes in the
    // working folder. The bytes go to a temporary file in the same folder
    // first and are renamed over the cache file, so a reader on another
    // thread or process never sees a half-written file and two writers of
    // the same key never interleave. Folder and stream failures propagate.
    void save() const;

    // The file "<key>.blob" as the content file system finds it (mounted
    // archives first, then loose files when allowed), named by the key. A
    // missing file gives no bytes and an empty name (not cached); an empty
    // file gives no bytes with the name, which callers also treat as not
    // cached; a short read throws eof_reached("read").
    static shader_bytecode load(const char* key);
    static shader_bytecode load(const std::string& key);

    std::vector<std::uint8_t> code;
    std::string name;
};

}  // namespace zel::graphics
