#!/usr/bin/env bash
# Instances of the built program meeting, as real processes (offscreen, simulated keyboard):
#   - a second plain start hands over to the first and ends with 0, launching no daemon;
#   - "/Kill" ends the running instance through its exit operation and ends with 0;
#   - "/Kill" with no instance ends at once with 0, creating no lock and launching no daemon;
#   - a lock and socket left by a killed instance do not stop the next start;
#   - a running instance that never answers holds a second start at most about 5 s;
#   - --simulate=STATE with --model and --firmware: the state file is held for the whole run and
#     written at the end with that keyboard (tarnelctl reads it).
# Usage: instances_e2e.sh TARNEL TARNELCTL
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
tarnel_built=$1
tarnelctl=$2
make_home
export QT_QPA_PLATFORM=offscreen

# The program copied into a folder of its own, beside a stand-in daemon that notes each launch.
mkdir "$E2E_HOME/bin"
cp "$tarnel_built" "$E2E_HOME/bin/tarnel" || fail "cannot copy $tarnel_built"
tarnel="$E2E_HOME/bin/tarnel"
export DAEMON_LOG="$E2E_HOME/daemon-launches"
printf '#!/bin/sh\necho launched >>"$DAEMON_LOG"\n' >"$E2E_HOME/bin/Osvrik"
chmod +x "$E2E_HOME/bin/Osvrik"
launches() { [ -f "$DAEMON_LOG" ] && wc -l <"$DAEMON_LOG" || echo 0; }
socket_of() { echo "$XDG_RUNTIME_DIR/tarnel-$1.socket"; }
state="$E2E_HOME/kb.state"

note "/Kill with no instance: ends at once, no lock, no daemon"
run_fg 20 kill-alone "$tarnel" /KILL
[ "$LAST_RC" -eq 0 ] || fail "/Kill alone ended with $LAST_RC"
[ -z "$(ls -A "$XDG_RUNTIME_DIR")" ] || fail "/Kill alone left $(ls "$XDG_RUNTIME_DIR")"
[ "$(launches)" -eq 0 ] || fail "/Kill alone launched the daemon"

note "first instance: lock, socket, one daemon launch"
start_bg first "$tarnel" --simulate="$state" /Start
first=$LAST_PID
wait_for 30 test -S "$(socket_of "$first")" || fail "the first instance never listened"
[ -f "$XDG_RUNTIME_DIR/PD62W15R-1" ] || fail "no instance lock"
wait_for 10 test "$(launches)" -eq 1 || fail "the daemon was not launched once: $(launches)"

note "second plain start hands over and ends with 0"
run_fg 20 second "$tarnel"
[ "$LAST_RC" -eq 0 ] || fail "the second start ended with $LAST_RC"
alive "$first" || fail "the first instance ended on a second start"
[ "$(launches)" -eq 1 ] || fail "the second start launched the daemon"
! grep -q "did not take" "$E2E_HOME/second.log" || fail "the first instance did not answer"
[ "$(find "$XDG_RUNTIME_DIR" -name 'tarnel-*.socket' | wc -l)" -eq 1 ] || fail "a second socket"

note "an instance that never answers holds a second start about 5 s at most"
kill -STOP "$first"
run_fg 30 hung "$tarnel"
kill -CONT "$first"
[ "$LAST_RC" -eq 0 ] || fail "the start beside a hung instance ended with $LAST_RC"
[ "$LAST_SECONDS" -ge 3 ] && [ "$LAST_SECONDS" -le 15 ] ||
  fail "the start beside a hung instance took $LAST_SECONDS s"
alive "$first" || fail "the first instance did not survive its pause"
grep -q "process $first) did not take the request" "$E2E_HOME/hung.log" ||
  fail "the start beside a hung instance did not say so"

note "the state file belongs to the running instance"
TARNEL_LOCK_WAIT_MS=200 run_fg 20 ctl-busy "$tarnelctl" --simulate="$state" info
[ "$LAST_RC" -ne 0 ] || fail "tarnelctl used the state file of the running instance"
grep -q "$first" "$E2E_HOME/ctl-busy.log" || fail "tarnelctl did not name the holder: $(cat "$E2E_HOME/ctl-busy.log")"

note "/Kill ends the running instance through its exit operation"
run_fg 20 kill "$tarnel" /Start /kill
[ "$LAST_RC" -eq 0 ] || fail "/Kill ended with $LAST_RC"
wait_for 20 gone "$first" || fail "the instance did not end on /Kill"
exit_code_of "$first"
rc=$LAST_RC
[ "$rc" -eq 0 ] || fail "the killed instance ended with $rc"
[ ! -e "$(socket_of "$first")" ] || fail "the exit operation left its socket"
[ "$(launches)" -eq 1 ] || fail "/Kill launched the daemon"

note "the simulated keyboard was saved at the end: model B, firmware 0x0101"
rm -f "$state"
start_bg shaped "$tarnel" --simulate="$state" --model b --firmware 0x0101 /Start
shaped=$LAST_PID
wait_for 30 test -S "$(socket_of "$shaped")" || fail "the shaped instance never listened"
run_fg 20 kill-shaped "$tarnel" /Kill
wait_for 20 gone "$shaped" || fail "the shaped instance did not end"
run_fg 20 ctl-info "$tarnelctl" --simulate="$state" info
[ "$LAST_RC" -eq 0 ] || fail "tarnelctl could not read the state: $(cat "$E2E_HOME/ctl-info.log")"
grep -Eq '^Model: +B' "$E2E_HOME/ctl-info.log" || fail "not model B: $(cat "$E2E_HOME/ctl-info.log")"
grep -Eq '^Firmware: +0x0101' "$E2E_HOME/ctl-info.log" || fail "not firmware 0x0101"

note "a lock left by a killed instance does not stop the next start"
start_bg crashed "$tarnel" --simulate="$state" --model a /Start
crashed=$LAST_PID
wait_for 30 test -S "$(socket_of "$crashed")" || fail "the instance to be killed never listened"
grep -q "already holds one" "$E2E_HOME/crashed.log" || fail "--model on a kept keyboard went unsaid"
kill -9 "$crashed"
wait_for 10 gone "$crashed" || fail "kill -9 did not end it"
[ -f "$XDG_RUNTIME_DIR/PD62W15R-1" ] || fail "the killed instance left no lock (nothing tested)"
start_bg next "$tarnel" --simulate="$state" /Start
next=$LAST_PID
wait_for 30 test -S "$(socket_of "$next")" || fail "the next start did not become the instance"
alive "$next" || fail "the next start ended"
run_fg 20 kill-next "$tarnel" /kill
wait_for 20 gone "$next" || fail "the next instance did not end on /Kill"
note "all passed"
