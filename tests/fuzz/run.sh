#!/bin/bash
# Builds the fuzzing programs with clang (sanitizers on, Qt's assertions live) and runs each
# one for a bounded time on its seed corpus. Usage: tests/fuzz/run.sh [seconds per program]
# (default 10). Nothing is built or run when clang++ is missing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
SECONDS_EACH="${1:-10}"
BUILD="${TALMERO_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
CLANGXX="$(command -v clang++ || true)"
if [ -z "$CLANGXX" ]; then
  echo "clang++ assente: fuzzing non eseguito"
  exit 0
fi
CLANGC="$(command -v clang || echo cc)"
mkdir -p "$BUILD"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  # Debug keeps Qt's assertions in; -O1 keeps the runs quick.
  cmake -S "$ROOT" -B "$BUILD" -DTALMERO_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER="$CLANGXX" -DCMAKE_C_COMPILER="$CLANGC" \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >"$BUILD/configure.log" 2>&1 \
    || { cat "$BUILD/configure.log" >&2; exit 1; }
fi
cmake --build "$BUILD" --target fuzzers -j"$(nproc 2>/dev/null || echo 4)" >"$BUILD/build.log" 2>&1 \
  || { tail -60 "$BUILD/build.log" >&2; echo "Compilazione dei programmi di fuzzing non riuscita" >&2; exit 1; }

SEEDS="$ROOT/tests/fuzz/seeds"
WORK="$BUILD/corpus"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
# The readers that take a file get it on a memory disk when there is one.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
status=0
for f in fuzz_acqrecord fuzz_tracciato fuzz_inifile fuzz_ferlo fuzz_udl fuzz_reportexpr fuzz_importbadge; do
  mkdir -p "$WORK/$f" "$BUILD/artifacts/$f"
  echo "== $f (${SECONDS_EACH}s)"
  # New inputs go to the work corpus; the seeds in the tree stay as they are.
  if ! "$BUILD/tests/fuzz/$f" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
       -max_len=8192 -print_final_stats=0 -artifact_prefix="$BUILD/artifacts/$f/" \
       "$WORK/$f" "$SEEDS/$f" >"$BUILD/$f.log" 2>&1; then
    tail -80 "$BUILD/$f.log" >&2
    echo "FUZZING: $f ha trovato un errore (file in $BUILD/artifacts/$f/)" >&2
    status=1
  else
    grep -E "^Done [0-9]+ runs" "$BUILD/$f.log" | tail -1 || true
  fi
done
exit $status
