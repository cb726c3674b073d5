#!/usr/bin/env bash
# The world in a real window under a virtual display, walked with real key
# events: asked for on the command line, past the sign-in, "w" held walks the character from the start into block 1, its prompt
# comes, Return enters the block's level and its first question is logged.
set -u
game="$1"
shots="${2:-}"  # a folder for screenshots of the world and of the prompt, if given
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "no Xvfb or xdotool"; exit 77; }
work=$(mktemp -d)
trap 'kill $game_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

DISPLAY=$display SDL_AUDIODRIVER=dummy "$game" --data-dir "$work/data" --seed 5 --scene Mondo >"$work/log" 2>&1 &
game_pid=$!
window=$(DISPLAY=$display xdotool search --sync --name "Cento Cubi" | head -1)
DISPLAY=$display xdotool windowmove "$window" 0 0 windowfocus --sync "$window" >/dev/null 2>&1

wait_for() {  # text, seconds
  for _ in $(seq $(($2 * 10))); do grep -q "$1" "$work/log" && return 0; sleep 0.1; done
  echo "no \"$1\" in the log"; cat "$work/log"; exit 1
}
# No account is remembered: the sign-in scene comes, and --scene Mondo goes on from it to the world.
wait_for "Facebook is not Logged in!" 20
shot() { [ -n "$shots" ] && command -v import >/dev/null && DISPLAY=$display import -window root "$shots/$1.png"; }
sleep 4  # the world
shot world
DISPLAY=$display xdotool keydown w
wait_for "Blocco 1 — Premi Invio per giocare" 20
DISPLAY=$display xdotool keyup w
sleep 0.5
shot prompt
DISPLAY=$display xdotool key Return
wait_for "Domanda:" 20
shot level
cat "$work/log"
