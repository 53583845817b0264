#include "engine/zel/graphics/assets/building_progress.hpp"

#include "engine/zel/logging/log_registry.hpp"

namespace zel::graphics::assets {

building_progress::building_progress(std::int32_t level, logging::log_registry* log, progress_report& parent)
    : given_log_(log),
      indents_(log != nullptr),
      log_(log ? log : &logging::log_registry::instance()),
      level_(level),
      parent_(&parent) {
    if (indents_) log_->indent();
}

building_progress::~building_progress() {
    if (indents_) log_->outdent();
}

void building_progress::refresh() { parent_->refresh(); }

void building_progress::advance(std::uint64_t count) { parent_->advance(count); }

void building_progress::message(const std::string& text) {
    last_stage_ = text;
    parent_->message(text);
}

}  // namespace zel::graphics::assets
