#include "engine/zel/dxgi/dxgi_errors.hpp"

#include <cstdint>

#include <boost/format.hpp>

namespace zel::dxgi {

dxgi_error::dxgi_error(const char* message) { set_message(message); }

dxgi_error::dxgi_error(const std::string& message) { set_message(message); }

function_error::function_error(HRESULT result, const char* call) : result_(result) {
    set_message((boost::format("DXGI call %1% failed [%2$#X]") % call % static_cast<std::uint32_t>(result)).str());
}

}  // namespace zel::dxgi
