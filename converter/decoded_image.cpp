#include "converter/decoded_image.hpp"

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string_view>

#include <stb_image.h>

namespace assetsmith {

bool is_radiance(const std::vector<std::uint8_t>& data) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    return text.starts_with("#?RADIANCE\n") || text.starts_with("#?RGBE\n");
}

decoded_image load_image(const std::filesystem::path& path) {
    const auto failed = [&] { return std::runtime_error("Failed to load image " + path.string()); };
    std::ifstream file(path, std::ios::binary);
    if (!file) throw failed();
    const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad() || data.size() > static_cast<std::size_t>(INT_MAX)) throw failed();

    decoded_image image;
    image.hdr = is_radiance(data);
    int width = 0;
    int height = 0;
    int channels = 0;
    const auto* bytes = reinterpret_cast<const stbi_uc*>(data.data());
    const int length = static_cast<int>(data.size());
    if (image.hdr) {
        const std::unique_ptr<float, void (*)(void*)> pixels(
            stbi_loadf_from_memory(bytes, length, &width, &height, &channels, 4), stbi_image_free);
        if (!pixels) throw failed();
        image.floats.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 4);
    } else {
        const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
            stbi_load_from_memory(bytes, length, &width, &height, &channels, 4), stbi_image_free);
        if (!pixels) throw failed();
        image.bytes.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 4);
    }
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    image.file_channels = channels;
    return image;
}

}  // namespace assetsmith
