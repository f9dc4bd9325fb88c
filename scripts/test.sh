#!/usr/bin/env bash
# Runs every test: installs what is missing, builds, starts the private PostgreSQL cluster,
# makes the test certificates and database templates, then runs CTest.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

scripts/install-deps.sh
scripts/build.sh

was_running=no
scripts/pg.sh status && was_running=yes
scripts/pg.sh start --fast
[ "$(scripts/pg.sh durability)" = off ] && echo "test.sh: the test cluster runs without durability (fsync, synchronous_commit, full_page_writes off); scripts/run.sh turns it back on"
[ "$was_running" = yes ] || trap 'scripts/pg.sh stop' EXIT

scripts/make-test-certs.sh
scripts/db.sh templates
eval "$(scripts/pg.sh env)"
export ORVIX_CERTS="$ROOT/.run/certs"
export ORVIX_REINF_SCHEMAS="${ORVIX_REINF_SCHEMAS:-$ROOT/build/bin/Lib/Schemas/Reinf}"
export ORVIX_SOURCE_DIR="$ROOT"
export QT_QPA_PLATFORM=offscreen

ctest --test-dir build --output-on-failure -j 2 "$@"
