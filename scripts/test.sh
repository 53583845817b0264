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
