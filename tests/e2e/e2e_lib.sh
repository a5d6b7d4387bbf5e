# Shared helpers of the end-to-end tests: a private home per test, waiting for a condition,
# starting the program and ending everything the test started. Sourced by the test scripts.
set -uo pipefail

E2E_PIDS=()
E2E_HOME=""

fail() {
  echo "FAIL: $*" >&2
  for log in "$E2E_HOME"/*.log; do
    [ -f "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

note() { echo "== $*"; }

# Ends every process the test started (by its id), then removes the private home.
e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill -CONT "$pid" 2>/dev/null; kill "$pid" 2>/dev/null; done
  sleep 0.3
  for pid in "${E2E_PIDS[@]}"; do kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  [ -n "$E2E_HOME" ] && rm -rf "$E2E_HOME"
}
trap e2e_cleanup EXIT

# A private home with its XDG folders (short paths: the runtime folder holds sockets).
make_home() {
  E2E_HOME=$(mktemp -d "${TMPDIR:-/tmp}/tarnel-e2e.XXXXXX") || fail "no temporary folder"
  mkdir -p "$E2E_HOME/config" "$E2E_HOME/data" "$E2E_HOME/state"
  mkdir -m 700 "$E2E_HOME/run"
  export HOME="$E2E_HOME" XDG_CONFIG_HOME="$E2E_HOME/config" XDG_DATA_HOME="$E2E_HOME/data"
  export XDG_STATE_HOME="$E2E_HOME/state" XDG_RUNTIME_DIR="$E2E_HOME/run"
  # The program under a sanitizer build: its leaks are not what these tests look at.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

# wait_for SECONDS COMMAND...: true once COMMAND succeeds, false when the time has passed.
wait_for() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  while [ $SECONDS -lt "$end" ]; do
    "$@" && return 0
    sleep 0.2
  done
  "$@"
}

alive() { kill -0 "$1" 2>/dev/null && [ "$(ps -o stat= -p "$1" | cut -c1)" != Z ]; }
gone() { ! alive "$1"; }

# start_bg NAME COMMAND...: runs COMMAND in the background with its output in NAME.log; the
# process id is in $LAST_PID and is ended at cleanup.
start_bg() {
  local name=$1; shift
  "$@" >"$E2E_HOME/$name.log" 2>&1 &
  LAST_PID=$!
  E2E_PIDS+=("$LAST_PID")
}

# run_fg SECONDS NAME COMMAND...: runs COMMAND to its end (at most SECONDS); its exit code in
# $LAST_RC and its running time in whole seconds in $LAST_SECONDS.
run_fg() {
  local limit=$1 name=$2; shift 2
  local start=$SECONDS
  timeout -k 2 "$limit" "$@" >"$E2E_HOME/$name.log" 2>&1
  LAST_RC=$?
  LAST_SECONDS=$((SECONDS - start))
}

# exit_code_of PID: the exit code of a background process that has ended, in $LAST_RC. It runs
# in this shell, never in a command substitution: only the shell that started the process can
# wait for it, and a subshell's wait gives no code of the process at all.
exit_code_of() {
  wait "$1" 2>/dev/null
  LAST_RC=$?
}
