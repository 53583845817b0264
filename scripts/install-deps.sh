#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds and tests with.
# Idempotent: packages already present are skipped, and the package lists are
# refreshed only when something is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang python3
  # tests and benchmarks (the reference queue is used by a benchmark only)
  libgtest-dev libgmock-dev libbenchmark-dev libconcurrentqueue-dev
  # reference task graph (flow graph of continue nodes), used by a benchmark only
  libtbb-dev
  # engine core
  libboost-dev libboost-filesystem-dev libboost-locale-dev libboost-date-time-dev
  libboost-program-options-dev libboost-system-dev
  zlib1g-dev nlohmann-json3-dev libjsoncpp-dev libvulkan-dev libpugixml-dev
  # libFuzzer runtime for the fuzz preset
  libclang-rt-14-dev
  # asset converter
  libyaml-cpp-dev libsquish-dev libastcenc-dev libstb-dev
  # asset converter: source patterns come from outside input, and Boost.Regex
  # bounds a match's work where std::regex can run for ever or overflow the stack
  libboost-regex-dev
  # HLSL compilation and reflection behind the shader-compiler stand-in
  glslang-dev spirv-tools libspirv-cross-c-shared-dev
  # glslang's CMake package files name its validator tool as an imported
  # target, so configuring fails without the package that installs it
  glslang-tools
  # image containers the imaging stand-in writes (TIFF, GIF, JPEG XR)
  libtiff-dev libgif-dev libjxr-dev
  # reference block-compression encoder: its library is linked by
  # bench/assetsmith_bench only
  libnvtt-bin libnvtt-dev
  # rigid-body simulation behind the engine's physics bodies
  libbullet-dev
  # prototype framework: JSON Schema validation of the workload settings
  # (header-only; yaml-cpp and nlohmann JSON are listed above)
  libvalijson-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
