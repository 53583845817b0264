#pragma once
// Observers and the observer list with four inline slots.
#include <memory>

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
    virtual void add(observer<E>* o) = 0;
    virtual void remove(observer<E>* o) = 0;
    virtual void notify(const E& event) = 0;
};

// Add and remove take the list's lock; notify takes none and calls the inline
// observers in order, then the overflow observers in order.
template <class E>
class basic_observable : public observable<E> {
public:
    basic_observable() : lock_(std::make_unique<light_mutex>()) {}
    ~basic_observable() override = default;

    void add(observer<E>* o) override {
        light_mutex::scoped_lock guard(*lock_);
        if (fill_ < inline_slots)
            slots_[fill_++] = o;
        else
            overflow_.push_back(o);
    }

    void remove(observer<E>* o) override {
        light_mutex::scoped_lock guard(*lock_);
        for (std::size_t i = 0; i < fill_; ++i) {
            if (slots_[i] != o) continue;
            if (!overflow_.empty()) {
                slots_[i] = static_cast<observer<E>*>(overflow_.back());
                overflow_.pop_back();
            } else {
                slots_[i] = slots_[--fill_];
                slots_[fill_] = nullptr;
            }
            return;
        }
        for (void** it = overflow_.begin(); it != overflow_.end(); ++it) {
            if (*it != o) continue;
            *it = overflow_.back();
            overflow_.pop_back();
            return;
        }
    }

    void notify(const E& event) override {
        for (std::size_t i = 0; i < fill_; ++i) slots_[i]->notify(event);
        for (void** it = overflow_.begin(); it != overflow_.end(); ++it)
            static_cast<observer<E>*>(*it)->notify(event);
    }

    std::size_t size() const { return fill_ + overflow_.size(); }

private:
    static constexpr std::size_t inline_slots = 4;
    std::size_t fill_ = 0;
    observer<E>* slots_[inline_slots] = {};
    pointer_array overflow_;
    std::unique_ptr<light_mutex> lock_;
};

// One subscription; ending it removes the observer from the observable.
template <class E>
class observation {
public:
    observation() = default;
    observation(observer<E>* o, observable<E>* source) : observer_(o), source_(source) {
        if (observer_ && source_) source_->add(observer_);
    }
    ~observation() { reset(); }
    observation(const observation&) = delete;
    observation& operator=(const observation&) = delete;

    void reset() {
        if (observer_ && source_) source_->remove(observer_);
        observer_ = nullptr;
        source_ = nullptr;
    }

private:
    observer<E>* observer_ = nullptr;
    observable<E>* source_ = nullptr;
};

}  // namespace zel
