// The fault hook every interface query passes through.
#include <string>

#include "platform/dxgi/com.hpp"
#include "platform/machine/faults.hpp"

namespace platform::com {

HRESULT take_query_fault(const char* interface_name) {
    if (auto fault = platform::take_fault(std::string("QueryInterface(") + interface_name + ")"))
        return static_cast<HRESULT>(*fault);
    return S_OK;
}

}  // namespace platform::com
