#pragma once
// Holders of a value source: how scene-store objects keep each animatable
// property. A holder owns the source as given and the same source seen
// through the typed interface, so reading needs no cast; it refuses a source
// of another value type with incompatible_value_exception. A float holder
// also takes a double source (and a double holder a float source) through a
// converting wrapper.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/scenestore/animatable_value_source.hpp"
#include "engine/zel/scenestore/constant_value_source.hpp"
#include "engine/zel/scenestore/converting_value_source.hpp"
#include "engine/zel/scenestore/scenestore_exception.hpp"

namespace zel::scenestore {

class animatable_value_source_receiver {
public:
    virtual ~animatable_value_source_receiver() = default;
    virtual void set_source(std::shared_ptr<animatable_value_source_base>&& source) = 0;
    virtual void set_source(const std::shared_ptr<animatable_value_source_base>& source) = 0;
};

namespace detail {

// The source seen as a source of T, or nothing when it is none.
template <class T>
std::shared_ptr<animatable_value_source<T>> typed_source_of(const std::shared_ptr<animatable_value_source_base>& s) {
    if (auto typed = std::dynamic_pointer_cast<animatable_value_source<T>>(s)) return typed;
    if constexpr (std::is_same_v<T, float>) {
        if (auto wide = std::dynamic_pointer_cast<animatable_value_source<double>>(s))
            return std::make_shared<converting_value_source<double, float>>(std::move(wide));
    } else if constexpr (std::is_same_v<T, double>) {
        if (auto narrow = std::dynamic_pointer_cast<animatable_value_source<float>>(s))
            return std::make_shared<converting_value_source<float, double>>(std::move(narrow));
    }
    return nullptr;
}

[[noreturn]] void raise_holder_without_source();

template <class T>
class value_holder : public animatable_value_source_receiver {
public:
    // Both forms leave the holder as it was when they refuse the source.
    void set_source(std::shared_ptr<animatable_value_source_base>&& source) override {
        typed_source_ = checked_cast(source);
        source_ = std::move(source);
    }
    void set_source(const std::shared_ptr<animatable_value_source_base>& source) override {
        typed_source_ = checked_cast(source);
        source_ = source;
    }

    // Throws incompatible_value_exception unless a holder of T takes the
    // source; usable before the source is read.
    static void check_compatible(const std::shared_ptr<animatable_value_source_base>& source) {
        (void)checked_cast(source);
    }

    const std::shared_ptr<animatable_value_source<T>>& typed_source() const { return typed_source_; }
    // The source as it was given (the wrapped one for a converted source).
    const std::shared_ptr<animatable_value_source_base>& source() const { return source_; }

protected:
    value_holder() = default;
    value_holder(const value_holder&) = default;
    value_holder& operator=(const value_holder&) = default;
    ~value_holder() override = default;

    const animatable_value_source<T>& checked_typed_source() const {
        if (!typed_source_) raise_holder_without_source();
        return *typed_source_;
    }

    std::shared_ptr<animatable_value_source<T>> typed_source_;
    std::shared_ptr<animatable_value_source_base> source_;

private:
    static std::shared_ptr<animatable_value_source<T>> checked_cast(
        const std::shared_ptr<animatable_value_source_base>& source) {
        auto typed = typed_source_of<T>(source);
        if (!typed) {
            if (source) {
                const animatable_value_source_base& refused = *source;
                throw incompatible_value_exception(typeid(T), typeid(refused));
            }
            throw incompatible_value_exception(typeid(T), typeid(std::nullptr_t));
        }
        return typed;
    }
};

}  // namespace detail

// A value read once, at time 0. Starts without a source; reading it before
// a source was set throws any_error.
template <class T>
class constant_value : public detail::value_holder<T> {
public:
    T value() const { return this->checked_typed_source().value(0.0f); }
};

// A value read at the caller's time. Starts holding a constant source of the
// zero value (false, 0, the zero vector, the empty text), so a property that
// no record sets reads as zero; a double holder starts without a source.
template <class T>
class animatable_value : public detail::value_holder<T> {
public:
    animatable_value() {
        if constexpr (!std::is_same_v<T, double>) {
            auto zero = std::make_shared<constant_value_source<T>>();
            this->typed_source_ = zero;
            this->source_ = std::move(zero);
        }
    }

    T value(float time) const { return this->checked_typed_source().value(time); }
};

}  // namespace zel::scenestore
