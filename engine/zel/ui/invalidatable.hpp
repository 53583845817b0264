#pragma once

namespace zel::ui {

// Something that can be asked to redraw itself soon.
class invalidatable {
public:
    virtual ~invalidatable() = default;
    virtual void invalidate() = 0;
};

}  // namespace zel::ui
