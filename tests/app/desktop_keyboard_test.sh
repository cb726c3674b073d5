#!/usr/bin/env bash
# The game in a real window under a virtual display, played with X key events
# only (no mouse), without signing in: a setting changed in "Impostazioni" is kept after a
# restart; then a quiz level is played to its end with the digits, and the
# pause opens and closes with Esc.
set -u
game="$1"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "no Xvfb or xdotool"; exit 77; }
work=$(mktemp -d)
game_pid=
trap 'kill $game_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

start() {
  : >"$work/log"
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$game" --data-dir "$work/data" --seed 5 >"$work/log" 2>&1 &
  game_pid=$!
  DISPLAY=$display xdotool search --sync --name "Cento Cubi" >/dev/null
  sleep 0.5
}
keys() { DISPLAY=$display xdotool key --delay 150 "$@"; }
# Waits up to $2 seconds (default 10) for the log to show $1.
wait_for() {
  for _ in $(seq $((${2:-10} * 10))); do grep -q "$1" "$work/log" && return 0; sleep 0.1; done
  echo "no \"$1\" in the log"; cat "$work/log"; [ -n "${KEEP_SHOT:-}" ] && DISPLAY=$display import -window root "$KEEP_SHOT"; exit 1
}

# The sign-in scene: the first key selects the social login, two down is "Gioca senza accedere".
guest() {
  wait_for "Facebook is not Logged in!"
  keys Down Down Down Return
  wait_for "Menu: gioco senza accesso"
}
# The menu: the first key selects "Gioca"; "Impostazioni" is second in the left-hand column.
start
wait_for "Impostazioni: musica 80%"
guest
sleep 1.5                   # the menu's first frames
keys Down Left Down Return  # the settings screen, on music "−"
keys Return                 # music 70%
wait_for "Impostazioni: musica 70%"
keys Escape Escape          # closes the screen, then asks whether to leave the game, on "No"
keys Right Return           # "Esci"
for _ in $(seq 50); do kill -0 $game_pid 2>/dev/null || break; sleep 0.1; done
kill -0 $game_pid 2>/dev/null && { echo "Esc on the menu did not quit"; exit 1; }

start
wait_for "Impostazioni: musica 70%"  # kept after the restart
guest
sleep 1.5
keys Return Down Return     # select "Gioca", down to "Quiz libero", press it
wait_for "Vite:"
keys Return Return          # the quiz's start screen: "Gioca"
wait_for "Domanda:"
keys Escape
wait_for "Pausa"
keys Escape
wait_for "Si riprende"
# Answers by digit, Enter for follow-ups and the category wheel, until the level ends.
for _ in $(seq 240); do
  grep -q "Fine:" "$work/log" && break
  keys 1 Return 2
  sleep 0.2
done
wait_for "Risposta:" 1
wait_for "Fine:" 1
cat "$work/log"
