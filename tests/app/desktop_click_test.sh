#!/usr/bin/env bash
# Starts the game in a 1280x720 window on a virtual display and plays it with
# the mouse: "Gioca senza accedere" on the sign-in scene, "Quiz libero" in the menu, "Gioca" on the quiz's start screen, then the
# first answer slot; the quiz must judge that answer.
set -u
game="$1"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "no Xvfb or xdotool"; exit 77; }
work=$(mktemp -d)
trap 'kill $game_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

DISPLAY=$display SDL_AUDIODRIVER=dummy "$game" --data-dir "$work/data" --seed 5 >"$work/log" 2>&1 &
game_pid=$!
DISPLAY=$display xdotool search --sync --name "Cento Cubi" windowmove 0 0 >/dev/null

# Clicks at x y (window pixels) until the log shows $3, for up to 20 s.
click_until() {
  for _ in $(seq 20); do
    DISPLAY=$display xdotool mousemove "$1" "$2" click 1
    for _ in $(seq 10); do grep -q "$3" "$work/log" && return 0; sleep 0.1; done
  done
  echo "no \"$3\" after clicking at $1,$2"; cat "$work/log"; exit 1
}
# Positions: canvas points of 1920x1080 (y down) drawn at 1280x720.
click_until 640 500 "Menu: gioco senza accesso"  # the sign-in scene's "Gioca senza accedere" (960, 750)
click_until 640 459 "Vite:"      # the menu's "Quiz libero" (960, 688): the quiz scene shows its player
click_until 640 605 "Domanda:"   # the start screen's "Gioca" (960, 907): a question comes
click_until 340 485 "Risposta:"  # the first answer slot (510, 727): the answer is judged
cat "$work/log"
