#!/usr/bin/env bash
# Starts a program on a private X server, waits for its first window and
# prints what the desktop sees of it:
#   title <the window's title>
#   icon yes|no          (whether the window carries an icon)
# then ends the program. With SHOT=<file.xwd> it saves a picture of the screen.
# usage: firstwindow.sh PROGRAM [SECONDS]
set -u
if [ -z "${FIRSTWINDOW_ON_XVFB:-}" ]; then
  exec env FIRSTWINDOW_ON_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
program=$1
seconds=${2:-60}
export QT_QPA_PLATFORM=xcb
"$program" &
pid=$!
found=""
for _ in $(seq 1 $((seconds * 5))); do
  for w in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    if xwininfo -id "$w" 2>/dev/null | grep -q "Map State: IsViewable"; then
      name=$(xprop -id "$w" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
      if [ -n "$name" ]; then
        found=$w
        break 2
      fi
    fi
  done
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if [ -n "$found" ]; then
  sleep 1 # let it paint
  echo "title $name"
  if xprop -id "$found" _NET_WM_ICON 2>/dev/null | grep -q "^_NET_WM_ICON(CARDINAL) = "; then
    echo "icon yes"
  else
    echo "icon no"
  fi
  if [ -n "${SHOT:-}" ]; then
    xwd -root -silent > "$SHOT"
  fi
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ -n "$found" ]
