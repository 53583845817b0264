// Decodes arbitrary bytes as a DDS file with a few halve counts. The
// creation function reads every byte each subresource record names, so a
// record pointing outside the file is caught by the address sanitizer.
// Every failure must be an engine exception or an empty texture, never a
// crash or an unbounded allocation.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/zel/dx/dds_texture_loader.hpp"
#include "engine/zel/exceptions/contextual_exception.hpp"

namespace {

volatile std::uint8_t sink;

zel::graphics::native_texture touch_records(const zel::graphics::texture_desc& desc,
                                            const zel::graphics::subresource_data* records) {
    const std::int32_t slices = std::max(desc.array_size, 1);
    std::uint8_t sum = 0;
    for (std::int32_t s = 0; s < slices; ++s)
        for (std::int32_t m = 0; m < desc.mip_levels; ++m) {
            const zel::graphics::subresource_data& r = records[s * desc.mip_levels + m];
            // A file may claim more mip levels than a 32-bit depth has bits;
            // from the 32nd level on every level is one slice deep (a shift
            // by the type's width would be undefined).
            const std::int64_t depth =
                desc.depth > 0 && m < 31 ? std::max<std::int64_t>(1, desc.depth >> m) : 1;
            const auto* bytes = static_cast<const std::uint8_t*>(r.data);
            for (std::int64_t i = 0; i < std::int64_t{r.slice_pitch} * depth; ++i) sum ^= bytes[i];
        }
    sink = sum;
    zel::graphics::native_texture texture;
    texture.push_back(nullptr);
    return texture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so that reading one byte past the file is reported.
    const std::vector<std::uint8_t> file(data, data + size);
    for (std::uint64_t halve : {0u, 1u, 40u}) {
        try {
            zel::graphics::texture_desc desc;
            zel::graphics::dx::create_dds_texture_from_memory(touch_records, &desc, file.data(), file.size(), halve,
                                                              false);
        } catch (const zel::exceptions::contextual_exception& e) {
            (void)e.what();
        }
    }
    return 0;
}
