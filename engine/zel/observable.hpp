#pragma once
// Observers and the observer list with four inline slots. Parameters, sources,
// parameter nodes and items tell their observers about changes through these;
// the typical list has one or two observers, so the first four cost no
// allocation.
#include "engine/zel/light_mutex.hpp"
#include "engine/zel/pointer_array.hpp"

namespace zel {

class observer_base {
public:
    virtual ~observer_base() = default;
};

template <class E>
class observer : public observer_base {
public:
    virtual void notify(const E& event) = 0;
};

template <class E>
class observable {
public:
    virtual ~observable() = default;
    virtual void add_observer(observer<E>* o) = 0;
    virtual void remove_observer(observer<E>* o) = 0;
    virtual void notify(const E& event) = 0;
};

// Add and remove take the list's own lock; notify takes none, so a
// notification must not overlap an add or remove from another thread, and an
// observer must not add or remove observers of the list that is notifying it.
// The same observer may be added more than once; each entry is told
// separately. Removal moves an entry into the freed place (the last overflow
// entry when there is one, else the last inline one), so the notification
// order is the slot order, not the registration order.
template <class E>
class basic_observable : public observable<E> {
public:
    basic_observable() = default;
    basic_observable(const basic_observable&) = delete;
    basic_observable& operator=(const basic_observable&) = delete;
    ~basic_observable() override = default;

    void add_observer(observer<E>* o) override {
        light_mutex::scoped_lock guard(mutex_);
        if (inline_end_ != inline_slots_ + inline_count)
            *inline_end_++ = o;
        else
            overflow_.push_back(o);
    }

    void remove_observer(observer<E>* o) override {
        light_mutex::scoped_lock guard(mutex_);
        for (observer<E>** slot = inline_slots_; slot != inline_end_; ++slot) {
            if (*slot != o) continue;
            // The overflow holds entries only while every inline slot is
            // used; its last entry keeps that so.
            if (!overflow_.empty()) {
                *slot = static_cast<observer<E>*>(overflow_.back());
                overflow_.pop_back();
            } else {
                *slot = *--inline_end_;
                *inline_end_ = nullptr;
            }
            return;
        }
        for (void** entry = overflow_.begin(); entry != overflow_.end(); ++entry) {
            if (*entry != o) continue;
            *entry = overflow_.back();
            overflow_.pop_back();
            return;
        }
    }

    void notify(const E& event) override {
        // Counts are taken once, before the first call.
        const std::size_t used = static_cast<std::size_t>(inline_end_ - inline_slots_);
        for (std::size_t i = 0; i < used; ++i) inline_slots_[i]->notify(event);
        void** const overflow = overflow_.begin();
        const std::size_t overflow_count = overflow_.size();
        for (std::size_t i = 0; i < overflow_count; ++i) static_cast<observer<E>*>(overflow[i])->notify(event);
    }

    std::size_t size() const { return static_cast<std::size_t>(inline_end_ - inline_slots_) + overflow_.size(); }
    std::size_t overflow_capacity() const { return overflow_.capacity(); }

private:
    static constexpr std::size_t inline_count = 4;
    observer<E>* inline_slots_[inline_count] = {};
    observer<E>** inline_end_ = inline_slots_;
    pointer_array overflow_;
    light_mutex mutex_;
};

// One subscription of an observer to an observable, kept as a member of the
// observing object; resetting or destroying it ends the subscription.
template <class E>
class observation {
public:
    observation() = default;
    observation(observer<E>* o, observable<E>* source) { observe(o, source); }
    ~observation() { reset(); }
    observation(const observation&) = delete;
    observation& operator=(const observation&) = delete;

    // Subscribing to the pair already held does not register a second time;
    // another pair first ends the held subscription.
    void observe(observer<E>* o, observable<E>* source) {
        if (o == observer_ && source == source_) return;
        if (observer_ && source_) source_->remove_observer(observer_);
        observer_ = o;
        source_ = source;
        if (observer_ && source_) source_->add_observer(observer_);
    }

    void reset() {
        if (observer_ && source_) source_->remove_observer(observer_);
        observer_ = nullptr;
        source_ = nullptr;
    }

    observer<E>* watcher() const { return observer_; }
    observable<E>* subject() const { return source_; }

private:
    observer<E>* observer_ = nullptr;
    observable<E>* source_ = nullptr;
};

}  // namespace zel
