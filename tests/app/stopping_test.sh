#!/usr/bin/env bash
# What the game cannot go on from ends it with its reason and exit status 1,
# never an abort: an installation key that is not a file (left where it is,
# it may be the player's), and a scripted journey that gives up on the way.
set -u
game="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

for kind in folder fifo dangling looping devzero; do
  d="$work/$kind"
  mkdir -p "$d"
  key="$d/installation.key"
  case $kind in
    folder) mkdir "$key" ;;
    fifo) mkfifo "$key" ;;
    dangling) ln -s "$d/nowhere" "$key" ;;
    looping) ln -s "$key" "$key" ;;
    devzero) ln -s /dev/zero "$key" ;;
  esac
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$game" --headless --data-dir "$d" >"$d.out" 2>"$d.err"
  rc=$?
  [ "$rc" -eq 1 ] || { cat "$d.err"; fail "$kind: exit status $rc, not 1"; }
  grep -q "^centocubi: cannot read the installation key $key: .*move it out of the way" "$d.err" ||
    { cat "$d.err"; fail "$kind: no clear message"; }
  { [ -e "$key" ] || [ -L "$key" ]; } || fail "$kind: the key's file is gone"
done

# A journey whose character stands where no block can be reached in time.
d="$work/journey"
mkdir -p "$d/save"
echo '{"PrimoLogin":1}' >"$d/save/PrimoLogin.json"
echo '{"X":700}' >"$d/save/PosizioneX.json"
echo '{"Y":0}' >"$d/save/PosizioneY.json"
echo '{"Z":700}' >"$d/save/PosizioneZ.json"
echo '{"PunteggioSalvato":0}' >"$d/save/VariabilePunteggio.json"
for n in $(seq 0 100); do echo "{\"Presenza\":$([ "$n" -le 1 ] && echo 1 || echo 0)}" >"$d/save/Blocco$n.json"; done
echo '{"Avvio":6}' >"$d/preferences.json"
env -u DISPLAY -u WAYLAND_DISPLAY timeout 100 "$game" --headless --journey --seed 1 --data-dir "$d" >"$d.out" 2>"$d.err"
rc=$?
grep -q "Viaggio: il Blocco 1 non si raggiunge" "$d.err" || { tail "$d.out" "$d.err"; fail "the journey did not give up"; }
[ "$rc" -eq 1 ] || fail "a journey that did not end: exit status $rc, not 1"
grep -q "the journey did not end" "$d.err" || { cat "$d.err"; fail "no reason on the error stream"; }
exit 0
