# Shared by the scripts that run the fuzz targets (scripts/fuzz.sh, bench/fuzz_campaign.sh): the
# targets with their committed corpora, the fuzzing tree and the options every run takes.
# Sourced after scripts/common.sh.

FUZZ_DIR=$BUILD_ROOT/fuzz
# Archives may declare outputs of gigabytes: such allocations stay virtual and are allowed, memory
# actually used is not.
FUZZ_TIMEOUT=10
FUZZ_OPTIONS=(-timeout=$FUZZ_TIMEOUT -rss_limit_mb=2048 -malloc_limit_mb=4096)

# The targets, one per folder of fuzz/corpus.
fuzz_targets() {
  local dir
  for dir in "$PROJECT_ROOT"/fuzz/corpus/*/; do basename "$dir"; done
}

fuzz_list_targets() {
  echo "fuzz targets (one per folder of fuzz/corpus):"
  fuzz_targets | sed 's/^/  /'
}

# fuzz_corpus TARGET: its committed seeds.
fuzz_corpus() { echo "$PROJECT_ROOT/fuzz/corpus/$1"; }

# fuzz_program TARGET: its libFuzzer program in the fuzzing tree.
fuzz_program() { echo "$FUZZ_DIR/fuzz/fuzz_$1"; }

# fuzz_check_target TARGET: exits with the list when there is no such target.
fuzz_check_target() {
  if [ ! -d "$(fuzz_corpus "$1")" ]; then
    echo "$(basename "$0"): unknown fuzz target '$1'" >&2
    fuzz_list_targets >&2
    exit 2
  fi
}

# fuzz_build TARGET...: the programs, in the tree scripts/build.sh makes (clang with its sanitizer
# and fuzzer runtimes come with the project's packages).
fuzz_build() {
  bash "$PROJECT_ROOT/scripts/bootstrap.sh"
  if [ ! -f "$FUZZ_DIR/build.ninja" ]; then
    cmake -S "$PROJECT_ROOT" -B "$FUZZ_DIR" -G Ninja "${FUZZ_CMAKE_ARGS[@]}" >/dev/null
  fi
  cmake --build "$FUZZ_DIR" --target "${@/#/fuzz_}"
}
