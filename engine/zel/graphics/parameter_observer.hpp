#pragma once
// Re-broadcasts a source's constant-value changes as parameter changes, for
// objects that compute from several sources (the projection matrix from its
// inputs) and want to hear about any of them.
#include <memory>
#include <vector>

#include "engine/zel/graphics/parameter_source.hpp"
#include "engine/zel/observable.hpp"

namespace zel::graphics {

class parameter_observer : public observable<parameter_changed>,
                           public observer<parameter_constant_value_changed>,
                           public observation<parameter_constant_value_changed> {
public:
    // What an owner keeps: the observers made for it and its subscriptions
    // to them. Subscriptions end before the observers they refer to go.
    struct owner_lists {
        std::vector<std::shared_ptr<parameter_observer>> observers;
        std::vector<std::unique_ptr<observation<parameter_changed>>> subscriptions;
    };

    // Makes an observer of the source's changes (none when the source
    // reports none), keeps it in the owner's lists and subscribes the owner.
    static std::shared_ptr<parameter_observer> create(observer<parameter_changed>& owner, owner_lists& lists,
                                                      parameter_source_base& source);

    void notify(const parameter_constant_value_changed&) override { changed_.notify(parameter_changed{}); }

    void add_observer(observer<parameter_changed>* o) override { changed_.add_observer(o); }
    void remove_observer(observer<parameter_changed>* o) override { changed_.remove_observer(o); }
    void notify(const parameter_changed& e) override { changed_.notify(e); }

    parameter_observer() = default;
    parameter_observer(const parameter_observer&) = delete;
    parameter_observer& operator=(const parameter_observer&) = delete;

private:
    basic_observable<parameter_changed> changed_;
};

}  // namespace zel::graphics
