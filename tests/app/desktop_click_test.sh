#!/usr/bin/env bash
# Starts the game in a 1280x720 window on a virtual display, clicks the first
# answer slot with the mouse and expects the quiz to judge that answer.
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
# The menu's "Gioca" (canvas 960, 500 of 1920x1080, y down), then the quiz's own
# start button (960, 810), as drawn at 1280x720.
DISPLAY=$display xdotool search --sync --name "Cento Cubi" windowmove 0 0
sleep 0.5
DISPLAY=$display xdotool mousemove 640 333 click 1
sleep 1.2
DISPLAY=$display xdotool mousemove 640 540 click 1
for _ in $(seq 100); do grep -q "Domanda:" "$work/log" && break; sleep 0.1; done
grep -q "Domanda:" "$work/log" || { echo "no question shown"; cat "$work/log"; exit 1; }

# The first slot's centre: canvas (540, 420) of 1920x1080, drawn at 1280x720.
DISPLAY=$display xdotool mousemove 373 437 click 1
for _ in $(seq 50); do grep -q "Risposta:" "$work/log" && break; sleep 0.1; done
cat "$work/log"
grep -q "Risposta:" "$work/log" || { echo "the click was not judged"; exit 1; }
