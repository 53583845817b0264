#pragma once
// A value source of `To` that reads a source of `From` at the same time and
// converts its value: lets a float holder take a double source and back.
#include <memory>
#include <utility>

#include "engine/zel/scenestore/animatable_value_source.hpp"

namespace zel::scenestore {

template <class From, class To>
class converting_value_source : public animatable_value_source<To> {
public:
    explicit converting_value_source(std::shared_ptr<animatable_value_source<From>> wrapped)
        : wrapped_(std::move(wrapped)) {}

    std::unique_ptr<animatable_value_source_base> clone() const override {
        std::shared_ptr<animatable_value_source_base> copy(wrapped_->clone());
        return std::make_unique<converting_value_source>(
            std::static_pointer_cast<animatable_value_source<From>>(std::move(copy)));
    }
    void read(chunk_reader& reader, importer_context& context) override { wrapped_->read(reader, context); }
    void write(iff_chunk_writer& writer, exporter_context& context) const override { wrapped_->write(writer, context); }
    bool is_constant() const override { return wrapped_->is_constant(); }
    To value(float time) const override { return static_cast<To>(wrapped_->value(time)); }

    const std::shared_ptr<animatable_value_source<From>>& wrapped() const { return wrapped_; }

private:
    std::shared_ptr<animatable_value_source<From>> wrapped_;
};

}  // namespace zel::scenestore
