#!/usr/bin/env bash
# --journey and --journey-blocks in a window, as without one: no --demo
# needed, a short journey of one block is played by the scripted player to
# its end, and the game closes with status 0.
set -u
game="$1"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "no Xvfb or xdotool"; exit 77; }
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# Under LeakSanitizer, SDL (its audio and video) and the GL driver it loads and
# unloads leave blocks of their own behind at exit; the journey is what is tested here.
DISPLAY=$display SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  timeout 150 "$game" --journey --journey-blocks 1 --seed 3 \
  --data-dir "$work/data" >"$work/log" 2>&1
rc=$?
cat "$work/log"
[ "$rc" -eq 0 ] || { echo "exit code $rc"; exit 1; }
grep -q "Blocco 1: .* domande" "$work/log" || { echo "missing: the level's line"; exit 1; }
grep -qx "\[info\] Blocco 1 preso" "$work/log" || { echo "missing: Blocco 1 preso"; exit 1; }
grep -q "Viaggio finito: 1 blocchi presi" "$work/log" || { echo "missing: the journey's last line"; exit 1; }
