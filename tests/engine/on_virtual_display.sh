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
DISPLAY=$display SDL_AUDIODRIVER=dummy "$@"
