#!/bin/sh
# Installs the Debian packages the suite needs to build, test, package and
# run (as root, or through sudo): debian-packages-build.txt and
# debian-packages-run.txt, of whose alternatives ("a | b") the first.
set -eu
here=$(dirname "$0")
packages=$(cat "$here/debian-packages-build.txt" "$here/debian-packages-run.txt" |
  grep -v '^#' | sed 's/|.*//' | tr '\n' ' ')
if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  $as_root apt-get update
  DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y --no-install-recommends $missing
fi
