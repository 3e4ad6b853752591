#!/bin/sh
# Builds the suite and starts the exam client on the demo data in build/dist.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
cd build/dist
if [ -x ./examclient ]; then
  exec ./examclient
fi
echo "Program directory ready: $(pwd)"
ls
