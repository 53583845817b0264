#pragma once
// Interface operations that an implementation does not provide throw
// std::logic_error "not implemented": a caller reaching one has asked a
// backend for something it cannot do, and nothing has changed.
namespace vq_gfx {

[[noreturn]] void throw_not_implemented();

}  // namespace vq_gfx
