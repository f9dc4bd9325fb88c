#!/usr/bin/env bash
# Builds and runs the receita-sim benchmark; prints batches and events per second.
# usage: bench/simulator/run.sh [BUILD_DIR] [--batches N] [--events N]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${1:-$ROOT/build}"
[ $# -gt 0 ] && shift
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" --target receitasim_bench -j2 >/dev/null

if [ -z "${ORVIX_CERTS:-}" ]; then
  ORVIX_CERTS="$ROOT/.run/certs"
  "$ROOT/scripts/make-test-certs.sh" "$ORVIX_CERTS"
fi
export ORVIX_CERTS
export ORVIX_REINF_SCHEMAS="${ORVIX_REINF_SCHEMAS:-$ROOT/schemas/reinf}"

echo "== single-event batches"
"$BUILD/bin/receitasim_bench" --batches 300 --events 1 "$@"
echo "== batches of 50 events"
"$BUILD/bin/receitasim_bench" --batches 20 --events 50 "$@"
