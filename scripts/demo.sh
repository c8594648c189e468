#!/usr/bin/env bash
# Builds everything and runs the main job: the example program against the SDK.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup-deps.sh
out=${QSDX_OUT:-$top/build-demo}
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQSDX_BUILD_TESTS=OFF >/dev/null
cmake --build "$out" -j "$(nproc)"
"$out/examples/hello/hello"
