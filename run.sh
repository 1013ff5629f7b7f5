#!/usr/bin/env bash
# Installs what is missing, builds the release preset, makes the shipped database on the first run
# and starts Quillmark (under Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
bash deps/install.sh
cmake --preset release >/dev/null
cmake --build --preset release
appdir=build/release/bin
if [ ! -f "$appdir/Invoice.mdb" ] && [ -x "$appdir/quillmark-setup" ]; then
  "$appdir/quillmark-setup" --dir "$appdir"
fi
if [ ! -x "$appdir/Quillmark" ]; then
  echo "The database is ready in $appdir; the Quillmark program is not built yet."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: Quillmark runs on a virtual display (Xvfb) and shows no window; set DISPLAY to see it on a real screen. Press Ctrl+C to stop it."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$appdir/Quillmark"
fi
exec "$appdir/Quillmark"
