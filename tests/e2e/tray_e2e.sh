#!/usr/bin/env bash
# The built program on a real X server with a real tray: Xvfb, the trayer panel as the XEmbed tray
# host and xdotool as the user's hands. The program runs on the simulated keyboard with /Start:
#   its icon appears in the panel and the window stays hidden; a right click shows the menu;
#   a double click shows the window; SIGUSR1 (unplug) hides it and changes the icon, a double click
#   then tells that no keyboard was found; SIGUSR2 (plug)
#   changes it back without showing the window; a second start brings the window up and ends
#   with 0; "tarnel /Kill" ends the program, whose icon leaves the panel.
# Screenshots of the whole screen are saved into SHOT_DIR at each step.
# Usage: tray_e2e.sh TARNEL SHOT_DIR. Exit 77 (skipped) when the X tools are not installed.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
tarnel=$1
shots=$2
for tool in Xvfb trayer xdotool xwininfo import; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps all)"; exit 77; }
done
make_home
mkdir -p "$shots"
rm -f "$shots"/e2e_*.png  # only this run's pictures
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# A free display number, chosen by the server itself.
exec 6>"$E2E_HOME/display"
start_bg xvfb Xvfb -displayfd 6 -screen 0 1600x900x24 -nolisten tcp
exec 6>&-
wait_for 20 test -s "$E2E_HOME/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$E2E_HOME/display")"
wait_for 20 xwininfo -root >/dev/null 2>&1 || fail "the X server $DISPLAY does not answer"
start_bg trayer trayer --edge top --align right --widthtype request --height 32 \
  --SetDockType true --transparent false --tint 0x303030
has_panel() { xwininfo -root -tree | grep -q '("panel" "trayer")'; }
wait_for 20 has_panel || fail "no tray panel"

step=0
shot() {
  step=$((step + 1))
  import -window root "$shots/e2e_$(printf %02d $step)_$1.png" 2>/dev/null || note "no screenshot of $1"
}
# The program's window inside the panel: the tray icon.
icon_id() {
  local panel
  panel=$(xwininfo -root -tree | awk '/\("panel" "trayer"\)/ {print $1; exit}')
  [ -n "$panel" ] && xwininfo -id "$panel" -tree | awk '/\("tarnel" "tarnel"\)/ {print $1; exit}'
}
has_icon() { [ -n "$(icon_id)" ]; }
icon_picture() { import -window "$(icon_id)" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
window_shown() { xdotool search --onlyvisible --name "Tarnel keyboard settings" >/dev/null 2>&1; }
window_hidden() { ! window_shown; }
visible_windows() { xdotool search --onlyvisible --class tarnel 2>/dev/null | sort; }

note "start in the tray: the icon enters the panel, the window stays hidden"
start_bg tarnel "$tarnel" --simulate="$E2E_HOME/kb.state" /Start
program=$LAST_PID
wait_for 30 has_icon || fail "no tray icon in the panel"
sleep 1  # the first connection is handled
alive "$program" || fail "the program ended"
window_hidden || fail "/Start showed the window"
icon=$(icon_id)
shot icon

note "a right click on the icon shows its menu"
before=$(visible_windows)
xdotool mousemove --window "$icon" 10 10 click 3
# A window of the program that was not shown before (the menu, a message box).
menu_open() { [ -n "$(comm -13 <(echo "$before") <(visible_windows))" ]; }
wait_for 10 menu_open || fail "no menu after a right click"
shot menu
xdotool key Escape
menu_closed() { ! menu_open; }
wait_for 10 menu_closed || fail "the menu did not close on Escape"

note "a double click shows the window"
xdotool mousemove --window "$icon" 10 10 click --repeat 2 --delay 80 1
wait_for 10 window_shown || fail "no window after a double click"
# Shown, so the program has handled the connection, and with it the connected icon before.
connected_icon=$(icon_picture)
shot window

note "unplugging (SIGUSR1) hides the window and changes the icon"
kill -USR1 "$program"
wait_for 10 window_hidden || fail "the window stayed after the keyboard was unplugged"
changed() { [ "$(icon_picture)" != "$connected_icon" ]; }
wait_for 10 changed || fail "the icon did not change on unplugging"
shot unplugged

note "a double click without the keyboard tells that none was found"
before=$(visible_windows)
xdotool mousemove --window "$icon" 10 10 click --repeat 2 --delay 80 1
wait_for 10 menu_open || fail "no message after a double click without the keyboard"
window_hidden || fail "the window showed without the keyboard"
shot no_keyboard_message
xdotool key Return
wait_for 10 menu_closed || fail "the message did not close on Return"

note "plugging back (SIGUSR2) restores the icon without showing the window"
kill -USR2 "$program"
restored() { [ "$(icon_picture)" = "$connected_icon" ]; }
wait_for 15 restored || fail "the icon did not come back on plugging"
sleep 1
window_hidden || fail "plugging back showed the window"
shot plugged

note "a second start brings the window up and ends with 0"
run_fg 20 second "$tarnel"
[ "$LAST_RC" -eq 0 ] || fail "the second start ended with $LAST_RC"
wait_for 10 window_shown || fail "the second start did not bring the window up"
alive "$program" || fail "the first program ended on a second start"
shot second_start

note "tarnel /Kill ends the program and its icon leaves the panel"
run_fg 20 kill "$tarnel" /Kill
[ "$LAST_RC" -eq 0 ] || fail "/Kill ended with $LAST_RC"
wait_for 20 gone "$program" || fail "the program did not end on /Kill"
exit_code_of "$program"
rc=$LAST_RC
[ "$rc" -eq 0 ] || fail "the program ended with $rc"
no_icon() { ! has_icon; }
wait_for 10 no_icon || fail "the icon stayed in the panel"
shot killed
note "all passed; screenshots in $shots"
