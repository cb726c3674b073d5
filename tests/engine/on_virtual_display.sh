#!/usr/bin/env bash
# Runs a program on a virtual display of its own (1280x720); exit 77 (skipped)
# without Xvfb. The display number is picked at random so runs side by side do
# not clash.
set -u
command -v Xvfb >/dev/null || { echo "no Xvfb"; exit 77; }
display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
# The GL driver and the display's client libraries keep allocations of their own
# to the end (loaded and unloaded at run time, so they cannot be named in a
# suppression): leak checks stay with the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
DISPLAY=$display SDL_AUDIODRIVER=dummy "$@"
