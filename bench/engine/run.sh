#!/usr/bin/env bash
# Engine benchmark: events sent and recorded per second through the whole engine (load from
# the database, sign, validate, send, consult, record) against receita-sim with every wait at
# zero, next to the simulator's own single-event batch rate; peak memory of a send of 10,000
# events. Needs the private cluster and the templates (scripts/test.sh prepares them).
# usage: bench/engine/run.sh [BUILD_DIR] [--events N]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${1:-$ROOT/build}"
[ $# -gt 0 ] && shift
EVENTS=1000
[ "${1:-}" = "--events" ] && EVENTS="$2"
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
BUILD="$(cd "$BUILD" && pwd)"
cmake --build "$BUILD" --target bench_engine receitasim_bench -j2 >/dev/null

eval "$("$ROOT/scripts/pg.sh" env)"
export ORVIX_CERTS="${ORVIX_CERTS:-$ROOT/.run/certs}"
export ORVIX_REINF_SCHEMAS="${ORVIX_REINF_SCHEMAS:-$BUILD/bin/Lib/Schemas/Reinf}"
export ORVIX_SOURCE_DIR="$ROOT"

echo "== engine: $EVENTS events"
"$BUILD/bin/bench_engine" --events "$EVENTS"
echo "== simulator alone: single-event batches"
"$BUILD/bin/receitasim_bench" --batches 300 --events 1 | tail -n 3
echo "== engine: peak memory of a send of 10000 events (goal <= 150 MB)"
"$BUILD/bin/bench_engine" --events 10000 | grep -E 'events sent|peak memory'
