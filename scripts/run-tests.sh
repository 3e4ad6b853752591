#!/bin/sh
# Builds the suite with its tests and benchmarks, warnings as errors, and runs
# every test (window tests offscreen; the X11 and end-to-end tests start their
# own Xvfb). Shares the build tree with the demo command.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEXAMSUITE_WERROR=ON \
  -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=ON
cmake --build build
cd build
ctest --output-on-failure --timeout 300
