#!/usr/bin/env bash
# Installs the dependencies, builds the release preset and runs the most
# complete program on built-in content.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build --preset release -j "$(nproc)" --target zel_sysinfo

echo
echo "No workload program exists yet; running zel_sysinfo, which exercises the"
echo "engine core's logging and system helpers on this machine."
echo
build/release/apps/zel_sysinfo/zel_sysinfo
