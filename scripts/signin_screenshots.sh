#!/usr/bin/env bash
# Pictures of the sign-in scene with the name dialog open and of the ranking,
# taken by the game itself (--screenshot) in a 1280x720 window on a virtual
# display, driven by real X events. Usage:
#   scripts/signin_screenshots.sh build/bin/centocubi OUT_DIR
# Writes OUT_DIR/accesso_scena.png (the sign-in scene), OUT_DIR/accesso.png
# (its name dialog), OUT_DIR/menu.png (the menu, signed in) and
# OUT_DIR/classifica.png (the ranking) and OUT_DIR/classifica_veloce.png (the quick ranking).
set -eu
game="$1"
out="$2"
mkdir -p "$out"
work=$(mktemp -d)
game_pid=""
trap 'kill $game_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
display=":$((100 + RANDOM % 800))"
# -noreset: a display resets when its last client leaves, and would drop the layout set below.
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display setxkbmap it
export DISPLAY=$display SDL_AUDIODRIVER=dummy

wait_for() {  # $1: a log text; up to 30 s
  for _ in $(seq 300); do grep -q "$1" "$work/log" && return 0; sleep 0.1; done
  echo "no \"$1\" in the log"; cat "$work/log"; exit 1
}
start() {  # the game with these extra arguments, its window at the top left
  : >"$work/log"
  "$game" --data-dir "$work/data" --seed 5 "$@" >"$work/log" 2>&1 &
  game_pid=$!
  xdotool search --sync --name "Cento Cubi" windowmove 0 0 >/dev/null
}
open_dialog() {  # "Accedi con il profilo social", canvas (960, 450) of 1920x1080
  wait_for "Facebook is not Logged in!"
  sleep 0.3
  for _ in $(seq 20); do
    xdotool mousemove 640 300 click 1
    for _ in $(seq 10); do grep -q "Accesso: Accedi con il tuo profilo social" "$work/log" && return 0; sleep 0.1; done
  done
  wait_for "Accesso: Accedi con il tuo profilo social"
}

# 0. The sign-in scene of a fresh start, as it comes.
start --screenshot "$out/accesso_scena.png" --frames 240
wait "$game_pid" || true
game_pid=""

# 1. The name dialog with a name half typed: the picture comes at frame 900.
start --screenshot "$out/accesso.png" --frames 900
open_dialog
sleep 0.2
xdotool type --delay 150 "Nicolò"
wait "$game_pid" || true
game_pid=""

# 2. Signs in as "Nicolò Zoè" and leaves from the menu.
start
open_dialog
xdotool type --delay 150 "Nicolò Zoè"
xdotool key Return
wait_for "Menu: accesso come Nicolò Zoè$"
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""

# 3. Other players' records, and 4180 points for ours: its place falls among them.
db="$work/data/cloud.sqlite3"
names=(Giulia Marco Sofia Luca Chiara Matteo Aurora Davide Alice Simone Ginevra Pietro Beatrice Tommaso Greta)
{
  echo "BEGIN;"
  for i in $(seq 0 119); do
    name="${names[$((i % ${#names[@]}))]} $((i + 1))"
    echo "INSERT INTO tree(record, rest, kind, num, txt) VALUES ('p$i', 'nome', 3, NULL, '$name');"
    echo "INSERT INTO tree(record, rest, kind, num, txt) VALUES ('p$i', 'punteggio', 1, $((5000 - 37 * i)), NULL);"
    echo "INSERT INTO tree(record, rest, kind, num, txt) VALUES ('p$i', 'cubi', 1, $(((i * 7) % 100)), NULL);"
  done
  echo "UPDATE tree SET num = 4180 WHERE rest = 'punteggio' AND record = (SELECT record FROM tree WHERE rest = 'nome' AND txt = 'Nicolò Zoè');"
  echo "COMMIT;"
} | sqlite3 "$db"

# The menu of the remembered player: who is playing, beside the account button.
start --screenshot "$out/menu.png" --frames 240
wait "$game_pid" || true
game_pid=""

# 4. The remembered player boots into the menu and opens "Classifica", canvas (960, 625).
start --screenshot "$out/classifica.png" --frames 900
wait_for "Menu: accesso come Nicolò Zoè$"
sleep 0.5
xdotool mousemove 640 417 click 1
wait "$game_pid" || true
game_pid=""
# 5. "Classifica veloce" from the menu, canvas (260, 875): the two best with their figures.
start --screenshot "$out/classifica_veloce.png" --frames 900
wait_for "Menu: accesso come Nicolò Zoè$"
sleep 0.5
xdotool mousemove 173 583 click 1
wait "$game_pid" || true
game_pid=""
ls -l "$out"
