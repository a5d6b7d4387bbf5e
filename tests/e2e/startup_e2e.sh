#!/usr/bin/env bash
# How the built program ends when it cannot run, each with a message that names the cause and a
# code of its own (never a crash, never a silent 0):
#   bad words: 2; --help and --version: 0 without a display; no display at all: 1 naming
#   $DISPLAY; a display that cannot be reached: 1 naming the windowing system; a data root
#   without the skin's pictures (the executable's own Skins/ folder is used first): 3 naming the
#   file.
# Usage: startup_e2e.sh TARNEL
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
tarnel=$1
make_home
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

expect() {  # expect CODE TEXT NAME: the last run ended with CODE and said TEXT
  [ "$LAST_RC" -eq "$1" ] || fail "$3: ended with $LAST_RC, not $1: $(cat "$E2E_HOME/$3.log")"
  grep -q -- "$2" "$E2E_HOME/$3.log" || fail "$3: no '$2' in: $(cat "$E2E_HOME/$3.log")"
}

note "bad words name the word and end with 2"
run_fg 20 bogus "$tarnel" --bogus
expect 2 "unknown option '--bogus'" bogus
run_fg 20 model "$tarnel" --simulate --model c
expect 2 "'c'" model

note "--help and --version need no display"
run_fg 20 help "$tarnel" --help
expect 0 "SIGUSR1" help
run_fg 20 version "$tarnel" --version
expect 0 "^tarnel " version

note "no display: one line naming the variables, code 1"
run_fg 20 nodisplay "$tarnel" --simulate
expect 1 'DISPLAY' nodisplay
[ -z "$(find "$XDG_RUNTIME_DIR" -name 'tarnel-*.socket')" ] || fail "a socket was left behind"

note "a display that cannot be reached: the windowing system is named, code 1"
DISPLAY=:99999 run_fg 30 deadx "$tarnel" --simulate
expect 1 "windowing system is unavailable" deadx

note "a data root without the skin's pictures: the file is named, code 3"
mkdir -p "$E2E_HOME/bin/Skins"
cp "$tarnel" "$E2E_HOME/bin/tarnel" || fail "cannot copy $tarnel"
QT_QPA_PLATFORM=offscreen run_fg 30 noskin "$E2E_HOME/bin/tarnel" --simulate /Start
expect 3 "$E2E_HOME/bin/Skins/" noskin
note "all passed"
