#pragma once
// What one compilation leaves: its status, the container (on success) and
// the compiler's messages as UTF-8 text.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dxc/dxc.hpp"

namespace platform::dxc {

class operation_result final : public platform::com::ref_counted<IDxcOperationResult> {
public:
    operation_result(HRESULT status, std::vector<std::uint8_t> container, const std::string& messages);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT GetStatus(HRESULT* status) override;
    HRESULT GetResult(IDxcBlob** result) override;
    HRESULT GetErrorBuffer(IDxcBlobEncoding** errors) override;

private:
    HRESULT status_;
    std::vector<std::uint8_t> container_;
    std::string messages_;
};

}  // namespace platform::dxc
