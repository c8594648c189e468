#!/usr/bin/env bash
# Runs one example against simulated sensors:
#   run-example.sh <qsdx-sim> <number of sensors> <program> [arguments...]
# The sensors listen on 127.0.N.2, 127.0.N.3, ... (N = QSDX_EXAMPLE_NET, default
# 0, so that examples can run side by side); the program runs in a fresh
# working folder whose DeviceList.ini names them (an empty list for none, so
# that the search asks no one and broadcasts nothing). Run it inside a network
# namespace with only loopback. Exit code: the program's.
set -euo pipefail
sim=$(readlink -f "$1"); sensors=$2; program=$(readlink -f "$3"); shift 3
work=$(mktemp -d /tmp/qsdx-example-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

{ echo "[Global]"; echo "DeviceCount=$sensors"; } >"$work/DeviceList.ini"
for ((i = 0; i < sensors; ++i)); do
  ip=127.0.${QSDX_EXAMPLE_NET:-0}.$((i + 2))
  "$sim" --ip "$ip" --no-log >"$work/sim$i.log" 2>&1 &
  pids+=($!)
  echo "Device$i=$ip" >>"$work/DeviceList.ini"
done
for ((i = 0; i < sensors; ++i)); do
  for _ in $(seq 1 100); do
    grep -q "listening" "$work/sim$i.log" 2>/dev/null && break
    if ! kill -0 "${pids[$i]}" 2>/dev/null; then echo "qsdx-sim $i did not start:" >&2; cat "$work/sim$i.log" >&2; exit 1; fi
    sleep 0.05
  done
done
status=0
(cd "$work" && "$program" "$@") || status=$?
[ "$status" -eq 0 ] || { echo "example failed ($status); qsdx-sim said:" >&2; cat "$work"/sim*.log >&2 2>/dev/null || true; }
exit "$status"
