#pragma once
// The processor's spin-wait hint, used by the polling loops between empty
// polls so a spinning thread leaves the core's resources to its sibling.

namespace zel::concurrent {

inline void spin_pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield" ::: "memory");
#endif
}

}  // namespace zel::concurrent
