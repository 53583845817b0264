#pragma once
// The engine's service registry: one object per class, found by the class's
// run-time type name, so constructors find the device, the symbol table and
// the other services without long argument lists. Filled on the main thread
// before workers use it; read without a lock afterwards.
#include <map>
#include <string>
#include <typeinfo>

namespace zel {

class globals {
public:
    // Keeps the first object registered for a class; later ones are dropped.
    template <class T>
    void add(T* object) {
        add_named(typeid(T).name(), static_cast<void*>(object));
    }

    // The registered object, or null when none was registered.
    template <class T>
    T* get() const {
        return static_cast<T*>(get_named(typeid(T).name()));
    }

    void add_named(const char* type_name, void* object);
    void* get_named(const char* type_name) const;

private:
    std::map<std::string, void*> objects_;
};

}  // namespace zel
