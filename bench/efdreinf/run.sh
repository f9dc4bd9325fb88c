#!/usr/bin/env bash
# Prints the EFD-Reinf library's figures: signing rate against raw RSA-2048 on one core, and
# peak memory when signing 10,000 events in a row.
# usage: bench/efdreinf/run.sh   (BUILD_DIR, ORVIX_CERTS, ORVIX_REINF_SCHEMAS may be set)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
CERTS="${ORVIX_CERTS:-$ROOT/.run/certs}"
SCHEMAS="${ORVIX_REINF_SCHEMAS:-$ROOT/schemas/reinf}"

[ -f "$CERTS/client.pfx" ] || "$ROOT/scripts/make-test-certs.sh" "$CERTS" >/dev/null
if [ ! -f "$BUILD_DIR/build.ninja" ] && [ ! -f "$BUILD_DIR/Makefile" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD_DIR" --target efdreinf_bench -j2 >/dev/null
BENCH="$BUILD_DIR/bin/efdreinf_bench"

# One core: the figures compare the pipeline with raw RSA on the same core.
PIN=()
command -v taskset >/dev/null && PIN=(taskset -c 0)

echo "== EFD-Reinf library, layout 2.01.02, all fourteen event types in turn"
"${PIN[@]}" "$BENCH" rate "$CERTS/client.pfx" "$CERTS/pfx-password" "$SCHEMAS" 3
"${PIN[@]}" "$BENCH" memory "$CERTS/client.pfx" "$CERTS/pfx-password" "$SCHEMAS" 10000
