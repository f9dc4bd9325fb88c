# Shared helpers of the PostgreSQL scripts (sourced, not run). Expects ROOT to be set.
# When root runs them, servers run as the "postgres" user (PostgreSQL refuses to run as root);
# a checkout that user cannot reach keeps its clusters under /tmp instead.
PGBIN=/usr/lib/postgresql/15/bin
STATE="$ROOT/.run"
mkdir -p "$STATE"

as_server() {
  if [ "$(id -u)" -eq 0 ]; then (cd / && runuser -u postgres -- "$@"); else "$@"; fi
}

# Writes stdin to FILE as the server's user (files inside a data directory).
server_write() { as_server sh -c 'umask 077; cat > "$1"' sh "$1"; }

need_pg15() {
  [ -x "$PGBIN/initdb" ] || { echo "$(basename "$0"): PostgreSQL 15 is not installed (run scripts/install-deps.sh)" >&2; exit 1; }
}

# pick_dir NAME: the directory of cluster NAME, chosen once and remembered in .run/NAME.dir.
pick_dir() {
  local name=$1 file="$STATE/$1.dir" dir key
  if [ -f "$file" ]; then cat "$file"; return; fi
  dir="$STATE/$name"
  key=$(printf '%s' "$ROOT" | md5sum | cut -c1-10)
  if [ "$(id -u)" -eq 0 ]; then
    mkdir -p "$dir"; chown postgres: "$dir" 2>/dev/null || true
    if ! (cd / && runuser -u postgres -- test -w "$dir"); then dir="/tmp/orvix-$name-$key"; fi
  fi
  # unix socket paths are limited to 107 bytes
  if [ ${#dir} -gt 80 ]; then dir="/tmp/orvix-$name-$key"; fi
  echo "$dir" > "$file"
  echo "$dir"
}

make_dir() {  # DIR: created and owned by the server's user
  mkdir -p "$1"
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$1"; fi
}

port_in_use() { (exec 3<>/dev/tcp/127.0.0.1/"$1") 2>/dev/null; }

free_port() {  # FIRST [SKIP...]: the first port from FIRST nobody listens on, skipping SKIP
  local port=$1; shift
  while port_in_use "$port" || [[ " $* " == *" $port "* ]]; do port=$((port + 1)); done
  echo "$port"
}

pg_running() { [ -f "$1/postmaster.pid" ] && as_server "$PGBIN/pg_ctl" -D "$1" status >/dev/null 2>&1; }

# cluster_dir NAME: ORVIX_PG_DIR when set (tests keep their clusters apart), else pick_dir NAME.
cluster_dir() { if [ -n "${ORVIX_PG_DIR:-}" ]; then echo "$ORVIX_PG_DIR"; else pick_dir "$1"; fi; }

# wait_ready PORT [SECONDS]: until the server on 127.0.0.1:PORT accepts connections
wait_ready() {
  local deadline=$((SECONDS + ${2:-60}))
  until "$PGBIN/pg_isready" -q -h 127.0.0.1 -p "$1"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}
