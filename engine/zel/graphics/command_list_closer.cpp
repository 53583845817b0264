#include "engine/zel/graphics/command_list_closer.hpp"

#include <exception>
#include <string>

#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/logging/log.hpp"

namespace zel::graphics {

command_list_closer::~command_list_closer() {
    try {
        list_->close();
    } catch (const std::exception& e) {
        try {
            logging::log(std::string("Closing a command list failed: ") + e.what());
        } catch (...) {
        }
    } catch (...) {
        try {
            logging::log("Closing a command list failed with an unknown exception.");
        } catch (...) {
        }
    }
}

}  // namespace zel::graphics
