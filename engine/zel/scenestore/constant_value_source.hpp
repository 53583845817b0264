#pragma once
// A value source that holds one value for all times ("COB1", "COI1" to
// "COI4", "COU1", "COF1" to "COF4", "COST"; the unsigned and bool vectors
// have no type id and are made only by simplifying a constant vector source).
#include <memory>
#include <utility>

#include "engine/zel/scenestore/animatable_value_source.hpp"
#include "engine/zel/scenestore/value_codec.hpp"

namespace zel::scenestore {

template <class T>
class constant_value_source : public animatable_value_source<T> {
public:
    constant_value_source() = default;
    explicit constant_value_source(T value) : value_(std::move(value)) {}

    std::unique_ptr<animatable_value_source_base> clone() const override {
        return std::make_unique<constant_value_source>(value_);
    }
    void read(chunk_reader& reader, importer_context&) override { value_ = value_codec<T>::read(reader); }
    void write(iff_chunk_writer& writer, exporter_context&) const override { value_codec<T>::write(writer, value_); }
    bool is_constant() const override { return true; }
    T value(float) const override { return value_; }

private:
    T value_{};
};

}  // namespace zel::scenestore
