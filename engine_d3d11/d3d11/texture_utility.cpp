#include "engine_d3d11/d3d11/texture_utility.hpp"

#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/stream_contents.hpp"
#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/dds_texture_loader.hpp"
#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_context.hpp"
#include "engine_d3d11/d3d11/device_resources.hpp"
#include "engine_d3d11/d3d11/simple_texture_2d.hpp"
#include "engine_d3d11/d3d11/wic_texture_loader.hpp"
#include "platform/d3dx11/d3dx11.hpp"

namespace zel::inline d3d11 {
namespace {

// A function_error with the file's path after the call's contexts.
[[noreturn]] void throw_load_failed(HRESULT hr, unsigned line, const char* function, const char* expression,
                                    const boost::filesystem::path& path) {
    function_error error;
    error.add_hresult(hr);
    error.add_check(__FILE__, line, function, expression);
    error.add_message(path.string());
    throw error;
}

std::wstring to_wstring(const std::string& text) { return platform::win32::widen(text); }

}  // namespace

std::shared_ptr<texture_2d> load_texture_2d(const boost::filesystem::path& path, const device_resources& resources,
                                            DXGI_FORMAT /*format*/, int halve_count) {
    zel::file_input_stream in(path);
    const zel::stream_contents contents = zel::read_stream_contents(in);

    ID3D11Device* device = resources.device().native();
    zel::com_ptr<ID3D11Resource> native;
    HRESULT result = E_INVALIDARG;
    if (device)
        result = create_dds_texture_from_memory(device, contents.data.get(), contents.size, native.receive(),
                                                halve_count);
    if (!device || result < 0) {
        result = device ? create_wic_texture_from_memory(device, contents.data.get(), contents.size,
                                                         native.receive(), halve_count)
                        : E_INVALIDARG;
        if (result != S_OK) throw_load_failed(result, __LINE__, __PRETTY_FUNCTION__, "result", path);
    }

    // A DDS file may hold a 1D texture or a volume, which no 2D texture
    // wraps.
    zel::com_ptr<ID3D11Texture2D> texture;
    if (const HRESULT hr = native->QueryInterface(IID_PPV_ARGS(texture.receive())); hr != S_OK)
        throw_load_failed(hr, __LINE__, __PRETTY_FUNCTION__, "native->QueryInterface(IID_PPV_ARGS(texture.receive()))",
                          path);
    return std::make_shared<allocated_texture_2d>(resources, resources.memory_statistics(), std::move(texture));
}

std::shared_ptr<texture_2d> load_texture_2d(const boost::filesystem::path& path, const device_resources& resources,
                                            int halve_count) {
    return load_texture_2d(path, resources, DXGI_FORMAT_UNKNOWN, halve_count);
}

void save_texture_to_file(const device_context& context, const resource& texture,
                          const boost::filesystem::path& filepath, image_file_format format) {
    const HRESULT hr = D3DX11SaveTextureToFile(context.native(), texture.native_resource().get(),
                                               static_cast<D3DX11_IMAGE_FILE_FORMAT>(format),
                                               to_wstring(filepath.string()).c_str());
    if (hr < 0)
        ZEL_D3D11_CALL_FAILED(nullptr, hr,
                              "D3DX11SaveTextureToFile(context.native(), texture.native_resource(), "
                              "static_cast<D3DX11_IMAGE_FILE_FORMAT>(format), to_wstring(filepath.string()).c_str())");
}

}  // namespace zel::d3d11
