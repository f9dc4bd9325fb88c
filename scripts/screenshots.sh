#!/usr/bin/env bash
# Writes a PNG of every form into DIR, drawn offscreen over a fresh copy of the demo database.
#   scripts/screenshots.sh DIR
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ $# -ne 1 ]; then
  echo "usage: scripts/screenshots.sh DIR" >&2
  exit 1
fi
mkdir -p "$1"
DIR="$(cd "$1" && pwd)"
cd "$ROOT"

scripts/install-deps.sh
scripts/build.sh --target tst_screenshots

was_running=no
scripts/pg.sh status >/dev/null && was_running=yes
scripts/pg.sh start
[ "$was_running" = yes ] || trap 'scripts/pg.sh stop' EXIT
# the demo template carries the test certificate, so the certificates come first
scripts/make-test-certs.sh >/dev/null
scripts/db.sh templates
eval "$(scripts/pg.sh env)"
# some pictures show months sent to the simulator, which needs the certificates and schemas
export ORVIX_CERTS="$ROOT/.run/certs" ORVIX_REINF_SCHEMAS="$ROOT/build/bin/Lib/Schemas/Reinf"

# The screenshots test copies the demo template into a database of its own and drops it after.
QT_QPA_PLATFORM=offscreen ORVIX_SCREENSHOTS="$DIR" \
  build/bin/tst_screenshots --gtest_brief=1
ls "$DIR"
