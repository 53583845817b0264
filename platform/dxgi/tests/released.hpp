#pragma once
// Releases a stand-in object a test received, when the test scope ends.
namespace platform::testing {

template <class T>
struct released {
    T* p = nullptr;
    released() = default;
    released(const released&) = delete;
    released& operator=(const released&) = delete;
    ~released() {
        if (p) p->Release();
    }
    T** out() { return &p; }
};

}  // namespace platform::testing
