#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs each one for
# SECONDS (default 5) over its seeds in fuzz/corpus/<target>. What a run learns stays in
# build-fuzz/corpus/; a crash leaves its input in build-fuzz/ and fails the script.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
DURATION="${1:-5}"
shift || true
BUILD="${ORVIX_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DORVIX_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
fi
cmake --build "$BUILD" -j "$(nproc)" >/dev/null

# The certificate targets use the test certificates, made (per machine, never committed) now.
scripts/make-test-certs.sh >/dev/null
export ORVIX_FUZZ_PFX="$ROOT/.run/certs/client.pfx"
ORVIX_FUZZ_PFX_PASSWORD="$(cat "$ROOT/.run/certs/pfx-password")"
export ORVIX_FUZZ_PFX_PASSWORD
generated="$BUILD/seeds/certificate"
mkdir -p "$generated"
cp "$ROOT"/.run/certs/*.pfx "$generated/"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi
status=0
asan_options="${ASAN_OPTIONS-}"
for name in "${targets[@]}"; do
  work="$BUILD/corpus/$name"
  log="$BUILD/fuzz_$name.log"
  mkdir -p "$work"
  # OpenSSL's providers stay loaded for the process's life: only leaks of a run count there.
  case "$name" in
    event_xml | certificate) export ASAN_OPTIONS="${asan_options:+$asan_options:}leak_check_at_exit=0" ;;
    *) export ASAN_OPTIONS="$asan_options" ;;
  esac
  if "$BUILD/bin/fuzz_$name" -max_total_time="$DURATION" -artifact_prefix="$BUILD/crash-$name-" \
      "$work" "fuzz/corpus/$name" $( [ -d "$BUILD/seeds/$name" ] && echo "$BUILD/seeds/$name") \
      >"$log" 2>&1; then
    echo "fuzz_$name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" | tail -1)"
  else
    echo "fuzz_$name: FAILED (log $log)" >&2
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" >&2 || tail -20 "$log" >&2
    status=1
  fi
done
exit $status
