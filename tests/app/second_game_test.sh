#!/usr/bin/env bash
# A second game on a data folder another game holds says so, exits non-zero and
# touches nothing; once the folder is free the game plays.
set -u
game="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/data"
mkdir -p "$data"
# The first game stands for itself by holding the lock the way a game does.
exec 9>"$data/data-folder.lock"
flock -n 9 || { echo "could not take the lock"; exit 1; }
before=$(ls -A "$data")
env -u DISPLAY -u WAYLAND_DISPLAY "$game" --headless --data-dir "$data" >"$work/log" 2>&1
rc=$?
cat "$work/log"
[ "$rc" -ne 0 ] || { echo "the second game ran"; exit 1; }
grep -q "Cento Cubi è già aperto con questa cartella di dati" "$work/log" || { echo "no message"; exit 1; }
[ "$(ls -A "$data")" = "$before" ] || { echo "the second game touched the folder:"; ls -A "$data"; exit 1; }
exec 9>&-
env -u DISPLAY -u WAYLAND_DISPLAY "$game" --headless --data-dir "$data" >"$work/log" 2>&1 ||
  { cat "$work/log"; echo "the game did not run on a free folder"; exit 1; }
exit 0
