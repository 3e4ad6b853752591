#!/bin/sh
# Builds the programs and starts the exam client on the demo data in
# build/dist. Only what the programs need is built; the test command adds the
# tests and benchmarks to the same build tree.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEXAMSUITE_WERROR=ON \
  -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF
cmake --build build
cd build/dist
exec ./examclient
