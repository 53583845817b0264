#pragma once
// Typed parameters: how the renderer reads every tunable value. A parameter
// holds no value of its own; it is attached to a source (and optionally to a
// node of the parameter tree, whose source it follows) and tells its
// observers when the value it delivers may have changed, so cached shader
// constants are refreshed only then. Users read the value from the source.
#include <memory>
#include <utility>

#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/graphics/parameter_source.hpp"
#include "engine/zel/observable.hpp"

namespace zel::graphics {

class parameter_base {
public:
    virtual ~parameter_base() = default;
    virtual void update(float time) = 0;
    // A source of another value type leaves the parameter without a source.
    virtual void set_source(const std::shared_ptr<parameter_source_base>& source) = 0;
    virtual observable<parameter_changed>& changed_observable() = 0;
};

// The untyped half of every parameter: the node it follows, its observers
// and its two subscriptions.
class parameter_base_impl : public observer<parameter_source_changed*>,
                            public observer<parameter_constant_value_changed> {
public:
    // The node announced a new source.
    void notify(parameter_source_changed* const& change) override;
    virtual void set_source(const std::shared_ptr<parameter_source_base>& source) = 0;

    // The source's constant value changed.
    void notify(const parameter_constant_value_changed&) override;

    const std::shared_ptr<parameter_node>& node() const { return node_; }

protected:
    parameter_base_impl() = default;
    parameter_base_impl(const parameter_base_impl&) = delete;
    parameter_base_impl& operator=(const parameter_base_impl&) = delete;
    ~parameter_base_impl() override = default;

    // Registers with the node (unregistering from the one observed before)
    // and keeps it; an empty node ends the registration.
    void bind(const std::shared_ptr<parameter_node>& node);
    // Subscribes to a source's change observable; null ends the subscription.
    void observe_constant_value(observable<parameter_constant_value_changed>* changes);

    std::shared_ptr<parameter_node> node_;
    basic_observable<parameter_changed> changed_;
    observation<parameter_source_changed*> node_observation_;
    observation<parameter_constant_value_changed> constant_value_observation_;
};

template <class T>
class parameter : public parameter_base, public parameter_base_impl {
public:
    parameter() = default;

    // Bound to a source only; nobody observes the parameter yet, so nobody
    // is told.
    explicit parameter(std::shared_ptr<parameter_source<T>> source) { adopt(std::move(source)); }
    // A constant source of the value.
    explicit parameter(T value) : parameter(std::make_shared<basic_parameter_source<T>>(std::move(value))) {}

    // Follows the same node and shares the same source, with observers and
    // subscriptions of its own. No notification.
    parameter(const parameter& other) : parameter_base(), parameter_base_impl() {
        parameter_base_impl::bind(other.node_);
        adopt(other.source_);
    }
    parameter& operator=(const parameter&) = delete;

    // Drops the source (telling the observers when there was one) and
    // unregisters from the node and the source.
    ~parameter() override { bind(nullptr); }

    void update(float time) override {
        if (source_) source_->update(time);
    }

    void set_source(const std::shared_ptr<parameter_source_base>& source) override {
        set_typed_source(std::dynamic_pointer_cast<parameter_source<T>>(source));
    }

    observable<parameter_changed>& changed_observable() override { return changed_; }

    void set_typed_source(std::shared_ptr<parameter_source<T>> source) {
        if (source == source_) return;
        adopt(std::move(source));
        changed_.notify(parameter_changed{});
    }

    // Follows the node's source from now on; an empty node drops the source.
    void bind(const std::shared_ptr<parameter_node>& node) {
        parameter_base_impl::bind(node);
        if (!node)
            set_typed_source(nullptr);
        else
            set_typed_source(std::dynamic_pointer_cast<parameter_source<T>>(node->source()));
    }

    const std::shared_ptr<parameter_source<T>>& source() const { return source_; }

private:
    void adopt(std::shared_ptr<parameter_source<T>> source) {
        observe_constant_value(source ? source->constant_value_changed() : nullptr);
        source_ = std::move(source);
    }

    std::shared_ptr<parameter_source<T>> source_;
};

}  // namespace zel::graphics
