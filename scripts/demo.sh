#!/usr/bin/env bash
# Installs the dependencies, builds the release preset and runs the most
# complete workload program on the built-in content, then shows the result
# document it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build --preset release -j "$(nproc)" --target tolvi zel_sysinfo

out=build/release/demo
mkdir -p "$out"
echo "== zel_sysinfo: what the engine core sees of this machine"
build/release/apps/zel_sysinfo/zel_sysinfo
echo
echo "== tolvi on content/tolvi/settings.json"
status=0
build/release/apps/tolvi/tolvi --in content/tolvi/settings.json --out "$out/tolvi_result.json" || status=$?
echo
echo "tolvi exited with $status; result document: $out/tolvi_result.json"
cat "$out/tolvi_result.json"
