// A small shared object the module loader's tests load by its platform name
// ("win32_test_module.dll" is "libwin32_test_module.so" beside the tests).
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int win32_test_module_answer() { return 42; }

// Uses the C library, so a lookup through the module could reach its exports.
extern "C" __attribute__((visibility("default"))) void* win32_test_module_allocate(std::size_t size) {
    return std::malloc(size);
}
