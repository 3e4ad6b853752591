#!/bin/sh
# Builds the suite and runs every test (window tests offscreen; the X11
# tests start their own Xvfb).
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-packages.sh
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-tests
cd build-tests
ctest --output-on-failure --timeout 300
