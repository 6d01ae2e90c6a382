#!/usr/bin/env bash
# Unpacks SQLCipher 4.6.1 (Debian's bookworm-backports) into the folder $1, for
# the second configuration that builds and tests the program against the
# SQLCipher 4.x of newer distributions. The packages are only unpacked there
# (dpkg -x): nothing is installed over the system's SQLCipher 3.4.1.
set -euo pipefail

DEST=$(realpath -m "$1")
VERSION=4.6.1-2~bpo12+1
if [ -f "$DEST/usr/include/sqlcipher/sqlite3.h" ]; then
  exit 0
fi

# The Debian mirror the system already uses, with the backports suite.
MIRROR=$( (grep -rhoE '^(URIs:|deb) +https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null || true) \
  | grep -oE 'https?://[^ ]+' | head -n1 || true)
if [ -z "$MIRROR" ]; then
  echo "sqlcipher4.sh: no Debian mirror found in the apt sources" >&2
  exit 1
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/lists/partial" "$WORK/archives/partial"
echo "deb $MIRROR bookworm-backports main" > "$WORK/sources.list"
OPTS=(-o "Dir::Etc::SourceList=$WORK/sources.list" -o Dir::Etc::SourceParts=/dev/null
      -o "Dir::State::Lists=$WORK/lists" -o "Dir::Cache::Archives=$WORK/archives")
apt-get "${OPTS[@]}" update -qq
(cd "$WORK" && apt-get "${OPTS[@]}" download "libsqlcipher-dev=$VERSION" "libsqlcipher1=$VERSION")
mkdir -p "$DEST"
for deb in "$WORK"/*.deb; do
  dpkg -x "$deb" "$DEST"
done
echo "SQLCipher $VERSION unpacked into $DEST"
