#include "engine/zel/runtime_info_exception.hpp"

namespace zel::runtime_info {

runtime_info_exception::runtime_info_exception(const char* call) : error_(std::make_shared<win32_error>(call)) {}

const char* runtime_info_exception::what() const noexcept { return error_->what(); }

}  // namespace zel::runtime_info
