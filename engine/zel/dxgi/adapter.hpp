#pragma once
// A graphics adapter and the outputs attached to it, read once when the
// factory finds it.
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/dxgi/output.hpp"
#include "platform/dxgi/dxgi.hpp"

namespace zel::dxgi {

class adapter {
public:
    // Takes a reference of its own on the native adapter, reads its
    // description and enumerates its outputs. Throws function_error or
    // dxgi_error when one cannot be read.
    explicit adapter(IDXGIAdapter3* native);
    ~adapter();
    adapter(const adapter&) = delete;
    adapter& operator=(const adapter&) = delete;

    IDXGIAdapter3* native() const;
    const DXGI_ADAPTER_DESC1& description() const;
    // The adapter's name in UTF-8.
    std::string name() const;
    const std::vector<std::shared_ptr<output>>& outputs() const;

private:
    void enumerate_outputs();

    struct state;
    std::unique_ptr<state> state_;
};

}  // namespace zel::dxgi
