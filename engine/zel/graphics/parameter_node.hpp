#pragma once
// A node of the parameter tree: an optional source and named children.
// Parameters bound to a node follow its source when the node replaces it.
#include <map>
#include <memory>
#include <string>

#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/parameter_not_found.hpp"
#include "engine/zel/graphics/parameter_source.hpp"
#include "engine/zel/observable.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {

class parameter_node : public observable<parameter_source_changed*> {
public:
    parameter_node() = default;
    explicit parameter_node(std::shared_ptr<parameter_source_base> source);
    parameter_node(const parameter_node&) = delete;
    parameter_node& operator=(const parameter_node&) = delete;

    // The child registered under the symbol's index, or empty.
    std::shared_ptr<parameter_node> find(symbol name) const;
    // Replaces a child registered under the same index.
    void set_child(symbol name, std::shared_ptr<parameter_node> child);
    const std::map<symbol, std::shared_ptr<parameter_node>>& children() const { return children_; }

    // The named child's value at the time. A missing child throws
    // parameter_not_found (its name read from `symbols`, the table that
    // issued it); a child without a source of T throws graphics_error.
    template <class T>
    T value(symbol name, float time, symbol_table& symbols) const {
        const auto child = find(name);
        if (!child) throw parameter_not_found(name, symbols);
        const auto typed = std::dynamic_pointer_cast<parameter_source<T>>(child->source());
        if (!typed)
            throw graphics_error("Parameter \"" + symbols.name(name) + "\" has no value of the type asked for.");
        return typed->value(time);
    }

    const std::shared_ptr<parameter_source_base>& source() const { return source_; }
    // Another source than the current one is stored and announced to the
    // node's observers with the previous and the new source.
    void set_source(std::shared_ptr<parameter_source_base> source);

    // The source first, then every child in symbol-index order, depth first.
    void update(float time);

    void add_observer(observer<parameter_source_changed*>* o) override { source_changed_.add_observer(o); }
    void remove_observer(observer<parameter_source_changed*>* o) override { source_changed_.remove_observer(o); }
    void notify(parameter_source_changed* const& e) override { source_changed_.notify(e); }

private:
    std::map<symbol, std::shared_ptr<parameter_node>> children_;
    std::shared_ptr<parameter_source_base> source_;
    basic_observable<parameter_source_changed*> source_changed_;
};

// Nodes built by code rather than from a scene.
std::shared_ptr<parameter_node> make_parameter_node();
// A new node without children whose source is `source`.
std::shared_ptr<parameter_node> make_parameter_node_from_source(std::shared_ptr<parameter_source_base> source);
// A node showing the text through the holder's source: a source already in
// the holder takes the text (its observers are told only when it differs),
// else a new one is made and stored there. Several nodes made over one
// holder therefore show the same, changeable text.
std::shared_ptr<parameter_node> make_string_parameter_node(
    const std::string& text, std::shared_ptr<basic_parameter_source<std::string>>& holder);

}  // namespace zel::graphics
