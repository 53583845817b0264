#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with the `fuzz` configure preset
# (clang, address and undefined-behaviour sanitizers) and runs each one
# briefly on its seed corpus (fuzz/<target>/corpus). Fails when a target
# finds a crash, a leak, a time-out or an out-of-memory input; the input is
# kept under <build>/fuzz-artifacts/.
#
#   scripts/fuzz.sh [target folder...]     e.g. scripts/fuzz.sh zel_config_node
#
# FUZZ_SECONDS (default 20) is the time per target; FUZZ_BUILD_DIR (default
# build/fuzz) the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-20}"
build_dir="${FUZZ_BUILD_DIR:-build/fuzz}"

if [ $# -gt 0 ]; then
  folders=("$@")
else
  folders=()
  for f in fuzz/*/CMakeLists.txt; do folders+=("$(basename "$(dirname "$f")")"); done
fi

targets=()
for folder in "${folders[@]}"; do
  name=$(sed -n 's/^add_executable(\([A-Za-z0-9_]*\).*/\1/p' "fuzz/$folder/CMakeLists.txt" | head -n 1)
  if [ -z "$name" ]; then echo "fuzz: no target in fuzz/$folder" >&2; exit 1; fi
  targets+=("$name")
done

cmake --preset fuzz -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target "${targets[@]}"

artifacts="$build_dir/fuzz-artifacts"
mkdir -p "$artifacts"
status=0
for i in "${!folders[@]}"; do
  folder="${folders[$i]}"
  exe="$build_dir/fuzz/$folder/${targets[$i]}"
  work=$(mktemp -d)
  seeds="fuzz/$folder/corpus"
  [ -d "$seeds" ] || seeds="$work"
  echo "fuzz: ${targets[$i]} for ${seconds}s"
  if ! "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/${targets[$i]}-" "$work" "$seeds" >"$artifacts/${targets[$i]}.log" 2>&1; then
    echo "fuzz: ${targets[$i]} FAILED; see $artifacts/${targets[$i]}.log" >&2
    tail -n 40 "$artifacts/${targets[$i]}.log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$artifacts/${targets[$i]}.log" || true
  fi
  rm -rf "$work"
done
exit $status
