#pragma once
// An owning reference to a COM-style object: released when the pointer ends
// or is reset, added to when copied.
#include <utility>

namespace zel {

template <class T>
class com_ptr {
public:
    com_ptr() = default;
    // Takes over a reference the caller holds.
    explicit com_ptr(T* object) : object_(object) {}
    com_ptr(const com_ptr& other) : object_(other.object_) {
        if (object_) object_->AddRef();
    }
    com_ptr(com_ptr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    com_ptr& operator=(com_ptr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~com_ptr() { reset(); }

    // Adds a reference of its own to an object the caller keeps.
    static com_ptr share(T* object) {
        if (object) object->AddRef();
        return com_ptr(object);
    }

    void reset() {
        if (object_) std::exchange(object_, nullptr)->Release();
    }
    // Releases the current object and hands out the slot a creating call
    // writes its new reference into.
    T** receive() {
        reset();
        return &object_;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

}  // namespace zel
