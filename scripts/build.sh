#!/usr/bin/env bash
# Configures (once) and builds the named build trees: x64, x86, native, and fuzz (every fuzz program
# built with clang and libFuzzer, as scripts/fuzz.sh runs them). Default: x64, x86 and native.
# fuzz-check builds the fuzz programs with clang unoptimised and without the sanitizers, in a tree of
# its own: the test run's check that clang takes the code and links them, at half the fuzz tree's
# processor time (the programs are not run there; their corpora run as tests of the native build).
# x86-bitness builds of the x86 tree only what its bitness set runs (scripts/x86-scope.sh) and the
# libraries whose export and import tables are checked: all the emulated machine's run needs.
set -euo pipefail
source "$(dirname "$0")/common.sh"

builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(x64 x86 native)

for build in "${builds[@]}"; do
  dir=$BUILD_ROOT/${build%-bitness}
  case $build in
    x64) args=(-DCMAKE_TOOLCHAIN_FILE="$PROJECT_ROOT/cmake/toolchain-mingw-x64.cmake")
         bash "$PROJECT_ROOT/scripts/build-liblzma.sh" x86_64-w64-mingw32 ;;
    # The x86 tests run in the emulated machine, which has Debian's Python where the tests'
    # peers need one (this machine's first Python may be another, at a path the guest lacks).
    x86 | x86-bitness) args=(-DCMAKE_TOOLCHAIN_FILE="$PROJECT_ROOT/cmake/toolchain-mingw-x86.cmake"
               -DPython3_EXECUTABLE=/usr/bin/python3)
         bash "$PROJECT_ROOT/scripts/build-liblzma.sh" i686-w64-mingw32 ;;
    native) args=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++) ;;
    fuzz) args=("${FUZZ_CMAKE_ARGS[@]}") ;;
    fuzz-check) args=("${FUZZ_CMAKE_ARGS[@]}" -DPROJECT_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Debug
                      -DCMAKE_C_FLAGS_DEBUG=-O0 -DCMAKE_CXX_FLAGS_DEBUG=-O0) ;;
    *) echo "build.sh: unknown build '$build'" >&2; exit 2 ;;
  esac
  case $build in x64) bash "$PROJECT_ROOT/scripts/build-libbz2.sh" x86_64-w64-mingw32 ;; x86*) bash "$PROJECT_ROOT/scripts/build-libbz2.sh" i686-w64-mingw32 ;; esac
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$PROJECT_ROOT" -B "$dir" -G Ninja "${args[@]}" >/dev/null
  fi
  echo "== build $build"
  if [ "$build" = fuzz ] || [ "$build" = fuzz-check ]; then
    # The fuzz programs alone: the tests and tools of the tree are the native build's.
    cmake --build "$dir" --target fuzz_targets
  elif [ "$build" = x86-bitness ]; then
    source "$PROJECT_ROOT/scripts/x86-scope.sh"
    programs=$(python3 "$PROJECT_ROOT/scripts/test_programs.py" "$dir" -R "$bitness_set" &&
               python3 "$PROJECT_ROOT/scripts/test_programs.py" "$dir" -L "exports|imports")
    [ -n "$programs" ] || { echo "build.sh: the x86 bitness set names no program" >&2; exit 1; }
    mapfile -t outputs <<<"$programs"
    cmake --build "$dir" -- "${outputs[@]}"
  else
    cmake --build "$dir"
  fi
done
