#pragma once
// Named values the workload exposes for adjustment at run time.
#include <memory>
#include <string>
#include <vector>

namespace zel {

class generic_ui_parameter_base {
public:
    explicit generic_ui_parameter_base(std::string name) : name_(std::move(name)) {}
    virtual ~generic_ui_parameter_base() = default;
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

template <class T>
class generic_ui_parameter : public generic_ui_parameter_base {
public:
    generic_ui_parameter(std::string name, T value) : generic_ui_parameter_base(std::move(name)), value(value) {}
    T value;
};

class generic_ui_parameter_table {
public:
    template <class T>
    generic_ui_parameter<T>* add(std::string name, T value) {
        auto p = std::make_unique<generic_ui_parameter<T>>(std::move(name), value);
        auto* raw = p.get();
        parameters_.push_back(std::move(p));
        return raw;
    }

    // The first parameter of that name and type, or null.
    template <class T>
    generic_ui_parameter<T>* find(const std::string& name) const {
        for (const auto& p : parameters_)
            if (p->name() == name)
                if (auto* typed = dynamic_cast<generic_ui_parameter<T>*>(p.get())) return typed;
        return nullptr;
    }

    const std::vector<std::unique_ptr<generic_ui_parameter_base>>& parameters() const { return parameters_; }

private:
    std::vector<std::unique_ptr<generic_ui_parameter_base>> parameters_;
};

}  // namespace zel
