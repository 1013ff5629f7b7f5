#!/usr/bin/env bash
# Takes login.png and main.png of this folder from the real program on a virtual screen: starts
# Quillmark from the release build (./run.sh makes it and its database), logs in as the shipped
# administrator with the empty password and captures each window. Needs xvfb, xdotool, imagemagick.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
app="$here/../../build/release/bin/Quillmark"
display=":$((RANDOM % 400 + 100))"
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb_pid=$!
program_pid=
trap 'kill $program_pid $xvfb_pid 2>/dev/null || true' EXIT
export DISPLAY="$display"
sleep 1
"$app" >/dev/null 2>&1 &
program_pid=$!
login=$(xdotool search --sync --onlyvisible --name '用户登录' | head -1)
sleep 1
import -window "$login" "$here/login.png"
xdotool windowfocus --sync "$login"
xdotool key Return
main=$(xdotool search --sync --onlyvisible --name '^Quillmark$' | head -1)
sleep 1
import -window "$main" "$here/main.png"
