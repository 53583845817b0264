#pragma once
// The component-object basics the graphics stand-ins share: interface
// identifiers, IUnknown with its reference counting and IID_PPV_ARGS. The
// HRESULT values, with their names and texts, are the Win32 stand-in's.
//
// Interface identifiers are this stand-in's own: nothing outside the process
// ever compares them, they only have to differ between interfaces.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/machine/faults.hpp"
#include "platform/win32/win32.hpp"

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using IID = GUID;
using REFIID = const IID&;
using REFGUID = const GUID&;

constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}

// ---- IUnknown ------------------------------------------------------------------
class IUnknown {
public:
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Objects end through Release, never through delete on an interface.
    virtual ~IUnknown() = default;
};

namespace platform::com {

// The identifier of an interface, declared once per interface with
// PLATFORM_COM_INTERFACE_ID.
template <class Interface>
inline constexpr GUID interface_id{};

// The identifiers are (serial, "st", "in") so that a dump shows where they
// come from.
constexpr GUID make_interface_id(std::uint32_t serial) {
    return GUID{serial, 0x7374, 0x696e, {0x70, 0x6c, 0x61, 0x74, 0x66, 0x6f, 0x72, 0x6d}};
}

template <class T>
void** as_out(T** pointer) {
    return reinterpret_cast<void**>(pointer);
}

// Reference counting shared by every stand-in object: starts at one
// reference, deletes itself when the last is released.
template <class Interface>
class ref_counted : public Interface {
public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    ~ref_counted() override = default;

private:
    std::atomic<ULONG> references_{1};
};

// Every query of an interface can be made to fail with the fault
// "QueryInterface(<interface name>)"; S_OK when no fault is pending.
HRESULT take_query_fault(const char* interface_name);

template <class Interface>
inline constexpr const char* interface_name = "IUnknown";

}  // namespace platform::com

template <>
inline constexpr GUID platform::com::interface_id<IUnknown> = platform::com::make_interface_id(0);

#define PLATFORM_COM_INTERFACE_ID(name, serial)                                                          \
    template <>                                                                                          \
    inline constexpr GUID platform::com::interface_id<name> = platform::com::make_interface_id(serial);  \
    template <>                                                                                          \
    inline constexpr const char* platform::com::interface_name<name> = #name;                           \
    inline constexpr const IID& IID_##name = platform::com::interface_id<name>

// The identifier of an interface type, as the platform's compiler extension
// spells it.
#define __uuidof(type) ::platform::com::interface_id<type>

#define IID_PPV_ARGS(pp)                                                                                          \
    ::platform::com::interface_id<std::remove_cv_t<std::remove_pointer_t<std::remove_pointer_t<decltype(pp)>>>>, \
        ::platform::com::as_out(pp)

namespace platform::com {

// The result a test injected for `call` (see platform/machine/faults.hpp),
// or S_OK: lets a stand-in method fail on demand in one line.
inline HRESULT fault_result(std::string_view call) {
    const auto fault = platform::take_fault(call);
    return fault ? static_cast<HRESULT>(*fault) : S_OK;
}

// Answers a query for one of `Interfaces` (the first one also stands for
// IUnknown) with the object itself, one reference added.
template <class First, class... Rest, class Object>
HRESULT query(Object* object, REFIID riid, void** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    void* found = nullptr;
    const char* name = nullptr;
    auto match = [&](auto* as) {
        using interface = std::remove_pointer_t<decltype(as)>;
        if (!found && riid == interface_id<interface>) {
            found = as;
            name = interface_name<interface>;
        }
    };
    match(static_cast<First*>(object));
    (match(static_cast<Rest*>(object)), ...);
    if (!found && riid == interface_id<IUnknown>) {
        found = static_cast<IUnknown*>(static_cast<First*>(object));
        name = "IUnknown";
    }
    if (!found) return E_NOINTERFACE;
    if (HRESULT fault = take_query_fault(name); fault != S_OK) return fault;
    object->AddRef();
    *result = found;
    return S_OK;
}

}  // namespace platform::com
