#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "platform/d3dx11/d3dx11.hpp"
#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"

namespace {

// A device on the default machine with one 2x2 texture of `format`.
class D3DX11SaveTexture : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                    &device, nullptr, &context),
                  S_OK);
        std::random_device rd;
        folder = std::filesystem::temp_directory_path() / ("d3dx11_test_" + std::to_string(rd()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        for (IUnknown* o : {static_cast<IUnknown*>(texture), static_cast<IUnknown*>(buffer),
                            static_cast<IUnknown*>(context), static_cast<IUnknown*>(device)})
            if (o) o->Release();
        std::filesystem::remove_all(folder);
    }
    ID3D11Texture2D* make(DXGI_FORMAT format) {
        const D3D11_TEXTURE2D_DESC desc{2, 2, 1, 1, format, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE,
                                        0, 0};
        if (texture) texture->Release();
        texture = nullptr;
        EXPECT_EQ(device->CreateTexture2D(&desc, nullptr, &texture), S_OK);
        return texture;
    }

    platform::scoped_machine machine{platform::machine_description{}};
    platform::scoped_faults faults;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    ID3D11Texture2D* texture = nullptr;
    ID3D11Buffer* buffer = nullptr;
    std::filesystem::path folder;
};

TEST_F(D3DX11SaveTexture, WritesBmpFilesOfEightBitTextures) {
    const auto path = (folder / "gray.bmp").wstring();
    ASSERT_EQ(D3DX11SaveTextureToFile(context, make(DXGI_FORMAT_R8_UNORM), D3DX11_IFF_BMP, path.c_str()), S_OK);
    std::ifstream in(folder / "gray.bmp", std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM");
}

TEST_F(D3DX11SaveTexture, RefusesWhatItCannotWrite) {
    const auto path = (folder / "out.bmp").wstring();
    const D3D11_BUFFER_DESC buffer_desc{64, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    ASSERT_EQ(device->CreateBuffer(&buffer_desc, nullptr, &buffer), S_OK);
    EXPECT_EQ(D3DX11SaveTextureToFile(nullptr, make(DXGI_FORMAT_R8G8B8A8_UNORM), D3DX11_IFF_BMP, path.c_str()),
              E_INVALIDARG);
    EXPECT_EQ(D3DX11SaveTextureToFile(context, buffer, D3DX11_IFF_BMP, path.c_str()), E_INVALIDARG);
    EXPECT_EQ(D3DX11SaveTextureToFile(context, texture, D3DX11_IFF_PNG, path.c_str()), E_NOTIMPL);
    EXPECT_EQ(D3DX11SaveTextureToFile(context, make(DXGI_FORMAT_R32G32B32A32_FLOAT), D3DX11_IFF_BMP, path.c_str()),
              E_NOTIMPL);
    platform::inject_fault("D3DX11SaveTextureToFile", E_OUTOFMEMORY);
    EXPECT_EQ(D3DX11SaveTextureToFile(context, make(DXGI_FORMAT_R8G8B8A8_UNORM), D3DX11_IFF_BMP, path.c_str()),
              E_OUTOFMEMORY);
    EXPECT_FALSE(std::filesystem::exists(folder / "out.bmp"));
}

}  // namespace
