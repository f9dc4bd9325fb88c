#!/usr/bin/env bash
# Runs a benchmark program of the engine with the environment its fixtures need (the private
# cluster, certificates, schemas).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"
eval "$("$ROOT/scripts/pg.sh" env)"
export ORVIX_CERTS="${ORVIX_CERTS:-$ROOT/.run/certs}"
export ORVIX_REINF_SCHEMAS="${ORVIX_REINF_SCHEMAS:-$BUILD/bin/Lib/Schemas/Reinf}"
export ORVIX_SOURCE_DIR="$ROOT"
exec "$@"
