#include "engine/zel/ui/settings_listener.hpp"

namespace zel::ui {

void settings_listener::on_data_folder(const std::string&) {}
void settings_listener::on_archive(const std::string&) {}

}  // namespace zel::ui
