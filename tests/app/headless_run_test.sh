#!/usr/bin/env bash
# `make play` without a display: one quiz level, its event log, exit 0.
set -u
game="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY "$game" --data-dir "$work/data" --seed 2 >"$work/log" 2>&1
rc=$?
cat "$work/log"
[ "$rc" -eq 0 ] || { echo "exit code $rc"; exit 1; }
for line in "Domanda:" "Risposta:" "Punteggio:" "Vite:" "Fine:"; do
  grep -q "$line" "$work/log" || { echo "missing: $line"; exit 1; }
done
