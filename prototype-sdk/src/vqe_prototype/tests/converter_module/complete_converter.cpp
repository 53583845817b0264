// A converter library with all seven entry points, which the binding's tests
// load as "complete_converter.dll". It converts nothing: init hands out a
// handle, convert fails with a status text, everything else succeeds.
#include <cstdint>
#include <cstring>

#define EXPORTED extern "C" __attribute__((visibility("default")))

namespace {

int converter_state = 0;
const char* status_text = "";

}  // namespace

using progress_callback = bool (*)(const char*, float, std::int32_t, void*);

EXPORTED std::uint32_t init_asset_converter(const char* source_root, const char*, const char*, std::int32_t,
                                            void** handle) {
    if (std::strcmp(source_root, "src-data/") != 0) {
        status_text = "unknown source root";
        return 1;
    }
    *handle = &converter_state;
    return 0;
}
EXPORTED std::uint32_t destroy_asset_converter(void*) { return 0; }
EXPORTED std::uint32_t convert(void*, progress_callback progress, void* user) {
    progress("model.gltf", 0.5f, 0, user);
    status_text = "Cannot convert model.gltf";
    return 7;
}
EXPORTED std::uint32_t convert_single(void*, const char*, progress_callback, void*) { return 0; }
EXPORTED std::uint32_t cleanup(void*) { return 0; }
EXPORTED std::uint32_t get_modified_assets(void*, char**, std::int32_t* count, std::int32_t* max_length,
                                           progress_callback, void*) {
    *count = 0;
    *max_length = 0;
    return 0;
}
EXPORTED std::int32_t get_status_string(char* buffer, std::int32_t size) {
    const auto needed = static_cast<std::int32_t>(std::strlen(status_text) + 1);
    if (!buffer) return needed;
    std::strncpy(buffer, status_text, static_cast<std::size_t>(size));
    return needed;
}
