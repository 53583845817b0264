#!/usr/bin/env bash
# Installs the dependencies, configures, builds and runs every test.
#   scripts/test.sh            the dev preset (debug with assertions)
#   PRESET=asan scripts/test.sh  the same under a sanitizer preset
set -euo pipefail
cd "$(dirname "$0")/.."

preset="${PRESET:-dev}"
jobs="$(nproc)"

scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs" --timeout 600

# The lock-free task machinery also runs under ThreadSanitizer.
if [ "$preset" = dev ] && [ "${SKIP_TSAN:-0}" != 1 ]; then
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j "$jobs" --target zel_concurrent_tests
  ctest --preset tsan -j "$jobs" --timeout 600 -R '^(LockFreeQueue|LockFreeQueueWithoutRecord|HazardRecord|ThreadAwareTaskSink|LightBinarySemaphore|Dispatching|TaskExecuter|ConcurrencyToolsSetting|TaskGraphFrames)\.'
fi
