#pragma once
// Services only a Win32 window offers.
#include <string>

namespace player::ui {

class win32_features {
public:
    // A warning box owned by the window; returns the box's result.
    virtual int show_message(const std::string& text, const std::string& caption) = 0;
    virtual ~win32_features() = default;
};

}  // namespace player::ui
