#!/usr/bin/env bash
# A short journey without a display: three blocks left, the scripted player
# walks to each one through the physics world, wins its level, takes it; the
# end of the journey brings the menu back and the game exits 0. The same seed
# on a fresh data folder plays the same journey.
set -u
game="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY "$game" --headless --journey --journey-blocks 3 --seed 7 \
    --data-dir "$work/$1" >"$work/$1.log" 2>&1
}
run a; rc=$?
cat "$work/a.log"
[ "$rc" -eq 0 ] || { echo "exit code $rc"; exit 1; }
for n in 1 2 3; do
  grep -qx "\[info\] Blocco $n preso" "$work/a.log" || { echo "missing: Blocco $n preso"; exit 1; }
done
[ "$(grep -c ' preso$' "$work/a.log")" -eq 3 ] || { echo "not three blocks taken"; exit 1; }
grep -q "Fine del viaggio" "$work/a.log" || { echo "missing: the end of the journey"; exit 1; }
grep -q "Viaggio finito: 3 blocchi presi" "$work/a.log" || { echo "missing: the journey's last line"; exit 1; }
run b || { echo "the second run failed"; exit 1; }
cmp -s "$work/a.log" "$work/b.log" || { echo "the same seed played another journey"; diff "$work/a.log" "$work/b.log"; exit 1; }
