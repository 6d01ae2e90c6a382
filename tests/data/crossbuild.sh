#!/usr/bin/env bash
# A data file written by one build opens in the other, both ways, with the
# program's own key and with a data password. $1, $2: the cipherfile programs
# of the two builds.
set -euo pipefail
HERE=$1
OTHER=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
status=0
for password in "" "家庭 'pass' %"; do
  for way in "$HERE $OTHER" "$OTHER $HERE"; do
    set -- $way
    folder=$(mktemp -d -p "$WORK")
    if "$1" write "$folder" "$password" && "$2" read "$folder" "$password"; then
      echo "ok: written by $1, read by $2, password '${password}'"
    else
      echo "FAILED: written by $1, read by $2, password '${password}'"
      status=1
    fi
  done
done
exit $status
