#include "engine_d3d11/dxgi/dxgi_errors.hpp"

#include <cstdint>

#include <boost/format.hpp>

#include "platform/d3d11/dxerr.hpp"

namespace zel::dxgi::inline d3d11 {

dxgi_error::dxgi_error(const char* message) { set_message(message); }

dxgi_error::dxgi_error(const std::string& message) { set_message(message); }

function_error::function_error(HRESULT result, const char* call) : result_(result) {
    set_message((boost::format("DXGI call %1% failed [%2%]:\n\n%3%\n\n%4%") % call %
                 static_cast<std::int32_t>(result) % DXGetErrorDescriptionA(result) % DXGetErrorStringA(result))
                    .str());
}

}  // namespace zel::dxgi::inline d3d11
