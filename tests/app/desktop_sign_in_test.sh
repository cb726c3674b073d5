#!/usr/bin/env bash
# Starts the game on a fresh data folder in a 1280x720 window on a virtual
# display, opens the social login, types a name with accents on an Italian
# keyboard layout through real X key events, presses Enter and expects the menu to greet the signed-in player.
# Then it signs out from the menu and expects the sign-in scene again.
set -u
game="$1"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v setxkbmap >/dev/null || { echo "no Xvfb or xdotool"; exit 77; }
work=$(mktemp -d)
trap 'kill $game_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
display=":$((100 + RANDOM % 800))"
# -noreset: a display resets when its last client leaves, and would drop the layout set below.
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
# An Italian keyboard has keys for "ò" and "è": typed as key presses, not as remapped key codes
# (a busy game can read a remapped code after xdotool has put the mapping back).
DISPLAY=$display setxkbmap it
DISPLAY=$display setxkbmap -query | grep -q "^layout: *it$" || { echo "the Italian layout did not take"; exit 1; }

DISPLAY=$display SDL_AUDIODRIVER=dummy "$game" --data-dir "$work/data" --seed 5 >"$work/log" 2>&1 &
game_pid=$!
DISPLAY=$display xdotool search --sync --name "Cento Cubi" windowmove 0 0 >/dev/null

wait_for() {  # $1: a log text; up to 20 s
  for _ in $(seq 200); do grep -q "$1" "$work/log" && return 0; sleep 0.1; done
  echo "no \"$1\" in the log"; cat "$work/log"; exit 1
}
# The sign-in scene is up once its login component has started the SDK.
wait_for "Facebook is not Logged in!"
sleep 0.3
# Positions: canvas points of 1920x1080 (y down) drawn at 1280x720.
# "Accedi con il profilo social" (960, 450) opens the name dialog, whose field has the focus.
for _ in $(seq 20); do
  DISPLAY=$display xdotool mousemove 640 300 click 1
  for _ in $(seq 10); do grep -q "Accesso: Accedi con il tuo profilo social" "$work/log" && break 2; sleep 0.1; done
done
wait_for "Accesso: Accedi con il tuo profilo social"
sleep 0.2
DISPLAY=$display xdotool type --delay 150 "Nicolò Zoèx"
DISPLAY=$display xdotool key BackSpace Return
wait_for "Facebook is Login!"
wait_for "Menu: accesso come Nicolò Zoè$"
# The menu's "Esci dall'account" (1630, 85), top right, signs out and brings back the sign-in scene.
DISPLAY=$display xdotool mousemove 1087 57 click 1
for _ in $(seq 200); do [ "$(grep -c "Facebook is not Logged in!" "$work/log")" -ge 2 ] && break; sleep 0.1; done
[ "$(grep -c "Facebook is not Logged in!" "$work/log")" -ge 2 ] || { echo "no sign-in scene after signing out"; cat "$work/log"; exit 1; }
cat "$work/log"
