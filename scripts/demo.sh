#!/usr/bin/env bash
# The main job: builds everything, starts the simulated sensor (qsdx-sim) on
# 127.0.0.2 with a moving object, and runs the laser_scan example against it
# from a temporary working folder that holds the device list. Exit code 0
# when the example scanned and wrote its point files (kept in the build folder).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
out=${QSDX_OUT:-$top/build-demo}
if [ "${1:-}" != "--inside" ]; then
  bash scripts/setup-deps.sh
  cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQSDX_BUILD_TESTS=OFF >/dev/null
  cmake --build "$out" -j "$(nproc)"
  # The run itself goes inside a network namespace of its own with only
  # loopback when the machine allows one: nothing it does can reach a network.
  if command -v unshare >/dev/null && unshare -rn true 2>/dev/null; then
    exec unshare -rn -- bash "$0" --inside
  fi
else
  ip link set lo up 2>/dev/null || true
fi

sensor_ip=127.0.0.2
work=$(mktemp -d /tmp/qsdx-demo-XXXXXX)
sim_pid=
cleanup() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

"$out/sim/qsdx-sim" --ip "$sensor_ip" --moving-object --fps 200 --no-log >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 1 50); do
    grep -q "listening" "$work/sim.log" 2>/dev/null && break
    if ! kill -0 "$sim_pid" 2>/dev/null; then
        echo "demo: qsdx-sim did not start:" >&2
        cat "$work/sim.log" >&2
        exit 1
    fi
    sleep 0.1
done
cat "$work/sim.log"

printf '[Global]\nDeviceCount=1\nDevice0=%s\n' "$sensor_ip" >"$work/DeviceList.ini"
# The scan is kept beside the build: as ASCII "x y z" lines, and as a PLY file
# that point-cloud viewers open.
scan_xyz="$out/scan.xyz"; scan_ply="$out/scan.ply"
status=0
(cd "$work" && timeout 50 "$out/examples/laser_scan/laser_scan" "$scan_xyz" 100 0.5) || status=$?
if [ "$status" -eq 0 ]; then
    (cd "$work" && timeout 50 "$out/examples/laser_scan/laser_scan" --ply "$scan_ply" 100 0.5 >/dev/null) || status=$?
fi
if [ "$status" -eq 0 ]; then
    echo "demo: $(wc -l <"$scan_xyz") points in $scan_xyz; first lines:"
    head -n 3 "$scan_xyz"
    echo "demo: the same scan as a PLY file: $scan_ply"
else
    echo "demo: laser_scan failed ($status)" >&2
fi
exit "$status"
