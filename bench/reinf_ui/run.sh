#!/usr/bin/env bash
# Screens benchmark over a generated month (the package benchmark's month.sql: N purchase-invoice
# items, every invoice with withholding, so every item is an R-2010 row), assessed by the
# package:
# - bench_pagina_r2010: the services-taken page opened and scrolled through;
# - bench_area_trabalho: the whole workspace (area_trabalho.sql adds 20,000 R-4020 rows and
#   5,000 R-2055 producers): the UI thread's longest stall while it opens, goes to every page
#   and runs Apurar and Consultar, and each page's time to its first rows.
#   bench/reinf_ui/run.sh [BUILD_DIR] [ITEMS]      default: build 100000
# Needs the private cluster and the templates (scripts/test.sh prepares them).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${1:-$ROOT/build}"
ITEMS="${2:-100000}"
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
BUILD="$(cd "$BUILD" && pwd)"
cmake --build "$BUILD" --target bench_pagina_r2010 bench_area_trabalho -j2 >/dev/null
"$ROOT/scripts/pg.sh" start >/dev/null
eval "$("$ROOT/scripts/pg.sh" env)"
"$ROOT/scripts/db.sh" templates >/dev/null

DB="bench_pagina_$$"
psql_q() { psql -X -q -v ON_ERROR_STOP=1 "$@"; }
cleanup() { psql_q -d postgres -c "drop database if exists \"$DB\" with (force)" >/dev/null 2>&1 || true; }
trap cleanup EXIT
psql_q -d postgres -c "create database \"$DB\" template orvix_tmpl" >/dev/null
psql_q -d "$DB" -v itens="$ITEMS" -f "$ROOT/bench/package/month.sql" >/dev/null
psql_q -d "$DB" -f "$ROOT/bench/reinf_ui/area_trabalho.sql" >/dev/null
psql_q -d "$DB" -c "call pkg_reinf_apuracao.apurarservicostomados(1)" \
    -c "call pkg_reinf_apuracao.apurarcreditopessoajuridica(1)" \
    -c "analyze orvix_fis.reinf_servicos_tomados, orvix_fis.reinf_4020, orvix_fis.reinf_evento" \
    >/dev/null
CONNINFO="host=$PGHOST port=$PGPORT dbname=$DB user=${PGUSER:-postgres}"

echo "== services-taken page: $ITEMS items"
QT_QPA_PLATFORM=offscreen "$BUILD/bin/bench_pagina_r2010" --conninfo "$CONNINFO" --apuracao 1

echo "== workspace: $ITEMS R-2010 items, $(psql_q -d "$DB" -Atc \
    "select count(*) from orvix_fis.reinf_4020") R-4020 rows, $(psql_q -d "$DB" -Atc \
    "select count(*) from orvix_fis.reinf_2055") R-2055 producers"
QT_QPA_PLATFORM=offscreen "$BUILD/bin/bench_area_trabalho" --conninfo "$CONNINFO" --apuracao 1
