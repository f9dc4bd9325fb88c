#!/usr/bin/env bash
# Runs the speed benchmarks and prints one table: figure, goal, measured, ratio. Every ratio
# compares two rates measured in the same run, so a loaded machine slows both sides alike.
#   bench/run.sh            (BUILD_DIR may be set; SKIP_ENGINE=1 leaves out the 10,000-event send)
# Needs the private cluster and the templates (scripts/test.sh prepares them).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
export BUILD_DIR
LOG="$(mktemp -d)"
trap 'rm -rf "$LOG"' EXIT

rows=()
row() { rows+=("$(printf '%-52s %-14s %-24s %s' "$1" "$2" "$3" "$4")"); }
field() { sed -n "s/^$1 *\([0-9.]*\).*/\1/p" "$2" | head -n 1; }

# P1: events built, signed and validated per second against raw RSA-2048 on one core.
"$ROOT/bench/efdreinf/run.sh" >"$LOG/p1" 2>&1 || cat "$LOG/p1" >&2
raw="$(sed -n 's/^raw RSA-2048 signatures\/s[^:]*: *//p' "$LOG/p1")"
rate="$(sed -n 's/^events built+signed+validated\/s: *//p' "$LOG/p1")"
ratio="$(sed -n 's/^ratio[^:]*: *//p' "$LOG/p1")"
row "P1 events built+signed+validated/s" ">= 0.80x RSA" "$rate/s vs $raw/s" "$ratio"

# P2: each assessment procedure against one INSERT ... SELECT of the same rows, 10k and 100k.
"$ROOT/bench/package/run.sh" 10000 100000 >"$LOG/p2" 2>&1 || cat "$LOG/p2" >&2
while read -r items step rest; do
    case "$step" in
    APURAR*)
        set -- $rest
        row "P2 $step $items items" "<= 3x insert" "$1 s" "$3"
        again="$(grep -A1 "^$items *$step " "$LOG/p2" | tail -n 1 | awk '{print $(NF-2), $NF}')"
        row "P2   re-run, $items items" "<= 3x insert" "${again% *} s" "${again#* }"
        ;;
    esac
done < <(grep -E '^[0-9]+ +APURAR' "$LOG/p2")
for step in APURARSERVICOSTOMADOS APURARCREDITOPESSOAJURIDICA; do
    small="$(awk -v s="$step" '$1 == 10000 && $2 == s {print $3}' "$LOG/p2")"
    large="$(awk -v s="$step" '$1 == 100000 && $2 == s {print $3}' "$LOG/p2")"
    if [ -n "$small" ] && [ -n "$large" ]; then
        row "P2 $step s/item 100k over 10k" "linear (~1)" "$large s / $small s" \
            "$(awk -v a="$large" -v b="$small" 'BEGIN {printf "%.2f", a / (10 * b)}')"
    fi
done

# P3: every wait at zero, batches of 50: the engine's events sent and recorded per second
# against the simulator's own rate for the same batch shape.
cmake --build "$BUILD_DIR" --target bench_lote receitasim_bench >/dev/null
"$ROOT/bench/engine/run-env.sh" "$BUILD_DIR/bin/bench_lote" p3 --events 2000 >"$LOG/p3" 2>&1 ||
    cat "$LOG/p3" >&2
"$ROOT/bench/engine/run-env.sh" "$BUILD_DIR/bin/receitasim_bench" --batches 40 --events 50 \
    >"$LOG/p3sim" 2>&1 || cat "$LOG/p3sim" >&2
engine="$(sed -n 's/.* = \([0-9.]*\) events\/s$/\1/p' "$LOG/p3")"
sim="$(sed -n 's/^end to end: .*( *\([0-9.]*\) events\/s).*/\1/p' "$LOG/p3sim")"
row "P3 engine send rate vs simulator (batches of 50)" ">= 0.8x sim" "${engine:-?}/s vs ${sim:-?}/s" \
    "$([ -n "$engine" ] && [ -n "$sim" ] && awk -v e="$engine" -v s="$sim" 'BEGIN {printf "%.2f", e / s}' || echo -)"

# P4: peak memory of a 10,000-event send through the whole engine.
if [ "${SKIP_ENGINE:-0}" = 1 ]; then
    row "P4 peak memory, 10,000-event send" "<= 150 MB" "not measured" "-"
else
    "$ROOT/bench/engine/run.sh" "$BUILD_DIR" --events 10 >"$LOG/p4" 2>&1 || cat "$LOG/p4" >&2
    mb="$(sed -n 's/^peak memory (max RSS) of the process: *\([0-9]*\).*/\1/p' "$LOG/p4" | tail -n 1)"
    row "P4 peak memory, 10,000-event send" "<= 150 MB" "${mb:-?} MB" \
        "$([ -n "$mb" ] && awk -v m="$mb" 'BEGIN {printf "%.2f", m / 150}' || echo -)"
fi
if [ "${SKIP_ENGINE:-0}" != 1 ]; then
    "$ROOT/bench/engine/run-env.sh" "$BUILD_DIR/bin/bench_lote" p3 --events 10000 >"$LOG/p4lote" 2>&1 ||
        cat "$LOG/p4lote" >&2
    mb="$(sed -n 's/^peak memory (max RSS) of the process: *\([0-9]*\).*/\1/p' "$LOG/p4lote")"
    row "P4 peak memory, 10,000-event batch-mode send" "<= 150 MB" "${mb:-?} MB" \
        "$([ -n "$mb" ] && awk -v m="$mb" 'BEGIN {printf "%.2f", m / 150}' || echo -)"
fi

# P5: a 5,000-event month with the designed waits, batches of 50 against one event per batch
# (timed on a 20-event sample and extrapolated: the whole month would take hours), same end
# states row by row (the whole month one by one, waits at zero).
"$ROOT/bench/engine/run-env.sh" "$BUILD_DIR/bin/bench_lote" p5 --events 5000 --sample 20 \
    >"$LOG/p5" 2>&1 || cat "$LOG/p5" >&2
lote="$(sed -n 's/^batch mode: [0-9]* events in \([0-9.]*\) s.*/\1/p' "$LOG/p5")"
um="$(sed -n 's/^one event per batch, extrapolated from the sample: \([0-9.]*\) s/\1/p' "$LOG/p5")"
iguais="$(sed -n 's/^rows with another end state: \([0-9]*\) .*/\1/p' "$LOG/p5")"
row "P5 batch mode vs one by one (sample x250)" ">= 50x" \
    "${lote:-?} s vs ${um:-?} s, ${iguais:-?} rows differ" \
    "$(sed -n 's/^ratio (one by one \/ batch): //p' "$LOG/p5")"

# P4 page: the services-taken page opened over 100,000 R-2010 items (its first rows painted),
# then every row in while the screen keeps answering, and scrolled through.
"$ROOT/bench/reinf_ui/run.sh" "$BUILD_DIR" 100000 >"$LOG/p4page" 2>&1 || cat "$LOG/p4page" >&2
opened="$(sed -n 's/^page opened[^:]*: *\([0-9.]*\) s.*/\1/p' "$LOG/p4page")"
row "P4 page: R-2010 page opened, 100,000 rows" "< 1 s" "${opened:-?} s" \
    "$([ -n "$opened" ] && awk -v s="$opened" 'BEGIN {printf "%.2f", s / 1}' || echo -)"
whole="$(sed -n 's/^every row in[^:]*: *\([0-9.]*\) s.*/\1/p' "$LOG/p4page")"
stall="$(sed -n 's/^  longest the screen stopped[^:]*: *\([0-9.]*\) s.*/\1/p' "$LOG/p4page")"
row "P4 page: every row in (screen answering)" "-" "${whole:-?} s, stalls <= ${stall:-?} s" "-"
scroll="$(sed -n 's/^scrolled from.*(\([0-9]*\) pages, \([0-9.]*\) ms per page)/\2/p' "$LOG/p4page")"
row "P4 page: scrolled first row to last, per page" "no row widgets" "${scroll:-?} ms" "-"

# The workspace over the same month plus 20,000 R-4020 rows and 5,000 R-2055 producers: the
# UI thread's longest stall while it opens, goes to every page and runs Apurar (R-2010, R-4020)
# and Consultar; the slowest page to show its first rows.
stall="$(sed -n 's/^longest UI stall overall: *\([0-9.]*\) ms.*/\1/p' "$LOG/p4page")"
row "UI workspace: longest UI-thread stall" "< 100 ms" "${stall:-?} ms" \
    "$([ -n "$stall" ] && awk -v s="$stall" 'BEGIN {printf "%.2f", s / 100}' || echo -)"
first="$(sed -n 's/^slowest page to show its first rows: *\([0-9.]*\) s.*/\1/p' "$LOG/p4page")"
row "UI workspace: slowest page's first rows" "< 1 s" "${first:-?} s" \
    "$([ -n "$first" ] && awk -v s="$first" 'BEGIN {printf "%.2f", s / 1}' || echo -)"
failed="$(sed -n 's/^failed actions: \(.*\)/\1/p' "$LOG/p4page")"
row "UI workspace: actions" "none failed" "${failed:-?}" "-"

# W: workstations on one server, each a month of its own company from assess to "EV", two
# more contending for the first one's month (SKIP_WORKSTATIONS=1 leaves them out).
if [ "${SKIP_WORKSTATIONS:-0}" != 1 ]; then
    "$ROOT/bench/workstations/run.sh" 1 5 20 >"$LOG/ws" 2>&1 || cat "$LOG/ws" >&2
    while read -r n _ rate conns locks checks; do
        row "W months/min, $n workstation(s) + 2 contenders" "all EV, no loss" \
            "$rate/min, peak $conns conns $locks locks" "${checks%% (*}"
    done < <(grep -E '^[0-9]+ ' "$LOG/ws")
fi

# L: a large company's month, 40,000 R-2010 and 10,000 R-4020 of 200 establishments, from
# assess to "EV" in batches of 50 with the designed waits (SKIP_LARGE=1 leaves it out).
if [ "${SKIP_LARGE:-0}" != 1 ]; then
    "$ROOT/bench/large/run.sh" >"$LOG/large" 2>&1 || cat "$LOG/large" >&2
    total="$(sed -n 's/^total assess to EV[^:]*: \([0-9.]*\) s.*/\1/p' "$LOG/large")"
    row "L 50,000-event month, assess to EV" "<= 180 s" "${total:-?} s" \
        "$([ -n "$total" ] && awk -v s="$total" 'BEGIN {printf "%.2f", s / 180}' || echo -)"
    for stage in assess close check send consult; do
        line="$(awk -v n="$stage" '$1 == n' "$LOG/large")"
        [ -n "$line" ] || continue
        set -- $line
        row "L   $stage (CPU s: reinf-cli $5, database $6, sim $7)" "-" "$3 s, $4 MB" "-"
    done
    sim="$(sed -n 's/^receita-sim peak RSS: \([0-9]*\) MB/\1/p' "$LOG/large")"
    row "L   receita-sim peak memory" "-" "${sim:-?} MB" "-"
    end="$(sed -n 's/^end: //p' "$LOG/large")"
    row "L   end of the month" "EV, receipts ok" "${end:-?}" "-"
fi

printf '%-52s %-14s %-24s %s\n' figure goal measured ratio
printf '%s\n' "${rows[@]}"
