#!/usr/bin/env bash
# Services-taken page benchmark: a generated month of N purchase-invoice items (the package
# benchmark's month.sql, every invoice with withholding, so every item is an R-2010 row),
# assessed by the package, then the page opened and scrolled through by bench_pagina_r2010.
#   bench/reinf_ui/run.sh [BUILD_DIR] [ITEMS]      default: build 100000
# Needs the private cluster and the templates (scripts/test.sh prepares them).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${1:-$ROOT/build}"
ITEMS="${2:-100000}"
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
BUILD="$(cd "$BUILD" && pwd)"
cmake --build "$BUILD" --target bench_pagina_r2010 -j2 >/dev/null
"$ROOT/scripts/pg.sh" start >/dev/null
eval "$("$ROOT/scripts/pg.sh" env)"
"$ROOT/scripts/db.sh" templates >/dev/null

DB="bench_pagina_$$"
psql_q() { psql -X -q -v ON_ERROR_STOP=1 "$@"; }
cleanup() { psql_q -d postgres -c "drop database if exists \"$DB\" with (force)" >/dev/null 2>&1 || true; }
trap cleanup EXIT
psql_q -d postgres -c "create database \"$DB\" template orvix_tmpl" >/dev/null
psql_q -d "$DB" -v itens="$ITEMS" -f "$ROOT/bench/package/month.sql" >/dev/null
psql_q -d "$DB" -c "call pkg_reinf_apuracao.apurarservicostomados(1)" \
    -c "analyze orvix_fis.reinf_servicos_tomados, orvix_fis.reinf_evento" >/dev/null

echo "== services-taken page: $ITEMS items"
QT_QPA_PLATFORM=offscreen "$BUILD/bin/bench_pagina_r2010" \
    --conninfo "host=$PGHOST port=$PGPORT dbname=$DB user=${PGUSER:-postgres}" --apuracao 1
