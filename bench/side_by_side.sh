# Sourced by the side-by-side scripts here, after they set root and build: their release build,
# a work folder removed at the end, the test suite's HTTPS server on 127.0.0.1 with its own
# authority, and the median of numbers.

# prepare_bench TARGET...: configures build (Release, no window, no tests), builds the targets,
# and makes the work folder `work`, removed with the server (if any) when the script exits.
prepare_bench() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZV_BUILD_GUI=OFF \
    -DZV_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j 6 --target "$@" >/dev/null
  work=$(mktemp -d "${TMPDIR:-/tmp}/zv-bench-XXXXXX")
  server_pid=
  trap cleanup EXIT
}
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}

# start_https_host ROOT WORK: serves ROOT, with the server's files in WORK/server, on the port
# ZV_BENCH_PORT when it is set (else one the system picks); sets server_pid, base
# (https://127.0.0.1:PORT) and ca (the authority to trust).
start_https_host() {
  local root_dir=$1 work_dir=$2
  mkdir -p "$work_dir/server"
  python3 "$(dirname "${BASH_SOURCE[0]}")/../tests/support/https_server.py" --dir "$work_dir/server" \
    --root "$root_dir" --port "${ZV_BENCH_PORT:-0}" >"$work_dir/server.out" &
  server_pid=$!
  for _ in $(seq 300); do
    grep -q '^PORT ' "$work_dir/server.out" 2>/dev/null && break
    sleep 0.1
  done
  base="https://127.0.0.1:$(awk '/^PORT / { print $2 }' "$work_dir/server.out")"
  ca="$work_dir/server/ca.pem"
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The lowest and the highest of the numbers on standard input, one a line, as "LOW-HIGH".
spread() { sort -n | awk 'NR == 1 { low = $1 } { high = $1 } END { print low "-" high }'; }
