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

# Threaded code also runs under ThreadSanitizer: the lock-free task
# machinery; the Direct3D 12 back end with its shader compiler (shaders and
# pipeline states built on worker threads, constant streams shared between
# threads); the Direct3D 11 tree's core (symbol table and timer bookkeeping)
# and device layer (shader caches, view caches and texture loading used
# from several threads); both SDK builds' shader caches written by content
# workers and the SDK's binding sets updated on several threads; the
# shadow-map pool's transitions handed out on worker threads; and the
# particle buffer's lock-free allocation.
if [ "$preset" = dev ] && [ "${SKIP_TSAN:-0}" != 1 ]; then
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j "$jobs" --target zel_concurrent_tests zel_dx_tests platform_dxc_tests zel_d3d11_core_tests zel_d3d11_tests vq_gfx_mesh_tests vq_gfx_dx12_tests zel_rendering_tests
  ctest --preset tsan -j "$jobs" --timeout 600 -R '^(LockFreeQueue|LockFreeQueueWithoutRecord|HazardRecord|ThreadAwareTaskSink|LightBinarySemaphore|Dispatching|TaskExecuter|ConcurrencyToolsSetting|TaskGraphFrames)\.'
  build/tsan/engine/zel/dx/zel_dx_tests --gtest_brief=1
  build/tsan/platform/dxc/platform_dxc_tests --gtest_brief=1
  build/tsan/engine_d3d11/core/zel_d3d11_core_tests --gtest_brief=1
  build/tsan/engine_d3d11/d3d11/zel_d3d11_tests --gtest_brief=1
  build/tsan/sdk_mesh/vq_gfx_project/vq_gfx/vq_gfx_mesh_tests --gtest_brief=1
  build/tsan/sdk/vq_gfx_project/vq_gfx/dx12/vq_gfx_dx12_tests --gtest_brief=1 \
    --gtest_filter='binding_set_test.sets_update_on_several_threads_at_once:shader_compiler_test.reflection_is_kept_beside_the_entry_and_read_back_whole'
  build/tsan/engine/zel/graphics/rendering/zel_rendering_tests --gtest_brief=1 --gtest_filter='ShadowPool.*:ParticleSimulationBufferThreads.*'
fi
