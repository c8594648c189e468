#!/usr/bin/env bash
# Builds the SDK and passes its whole test suite: a normal build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build, the network-namespace
# tests (as root), the installed package used from outside the tree, and the
# check that the shared library exports only its C functions.
#
# As root the suite runs inside `unshare -n`: a fresh network namespace with
# only loopback, so that no test can reach the host's own network. The
# namespace tests run only where a namespace can be made: user 0 inside
# `unshare -r` or an unprivileged container cannot, and they are skipped there
# with the reason.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
out=${QSDX_OUT:-$top/build-ci}
jobs=${QSDX_JOBS:-$(nproc)}

if [ "${1:-}" != "--inside" ]; then
  bash scripts/setup-deps.sh
  if [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null && unshare -n true 2>/dev/null; then
    exec unshare -n -- bash "$0" --inside
  fi
fi
if [ "$(id -u)" -eq 0 ]; then
  ip link set lo up 2>/dev/null || true
fi

# Why the namespace tests cannot run here; empty when they can (one is made and removed).
netns_why() {
  if [ "$(id -u)" -ne 0 ]; then echo "they need root"; return; fi
  if ! command -v ip >/dev/null; then echo "the ip tool is missing"; return; fi
  local probe="qsdx-probe-$$" out
  if out=$(ip netns add "$probe" 2>&1); then
    ip netns del "$probe" 2>/dev/null || true
    return
  fi
  echo "no network namespace can be made here (${out//$'\n'/ })"
}
netns_skip=$(netns_why)

start=$(date +%s)
step() { printf '\n=== %s (%ds)\n' "$*" $(( $(date +%s) - start )); }

# A tree whose stage is over is removed where the disk is short (under
# QSDX_PRUNE_BELOW_GB free, 30 by default; QSDX_PRUNE=1 always, 0 never), so that
# a fresh machine holds one build tree at a time rather than five.
prune() { # name
  local name=$1 avail_gb
  case "${QSDX_PRUNE:-auto}" in
    0) return ;;
    1) ;;
    *) avail_gb=$(( $(df -Pk "$out" | awk 'NR==2 {print $4}') / 1048576 ))
       [ "$avail_gb" -lt "${QSDX_PRUNE_BELOW_GB:-30}" ] || return 0 ;;
  esac
  step "remove the finished tree: $name"
  rm -rf "${out:?}/$name"
}

build() { # name, cmake options...
  local name=$1; shift
  step "configure and build: $name"
  cmake -S . -B "$out/$name" -G Ninja -DQSDX_WERROR=ON "$@" >/dev/null
  cmake --build "$out/$name" -j "$jobs"
}

run_tests() { # name
  local name=$1
  step "unit tests: $name"
  ctest --test-dir "$out/$name" -L unit -j "$jobs" --output-on-failure --timeout 300
  if [ -z "$netns_skip" ]; then
    step "namespace tests: $name"
    ctest --test-dir "$out/$name" -L netns --output-on-failure --timeout 300 --no-tests=ignore
  else
    step "namespace tests skipped: $netns_skip"
  fi
}

build normal -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_tests normal

# The examples, each against its own simulated sensors on loopback, only where
# nothing can leave the machine: inside this script's namespace as root, else
# in one of their own.
step "examples against the simulated sensor"
if [ "$(id -u)" -eq 0 ]; then
  ctest --test-dir "$out/normal" -L example -j "$jobs" --output-on-failure --timeout 300
elif unshare -rn true 2>/dev/null; then
  unshare -rn bash -c "ip link set lo up; ctest --test-dir '$out/normal' -L example -j $jobs --output-on-failure --timeout 300"
else
  echo "examples skipped: no network namespace of their own"
fi

step "exported symbols"
bad=$(nm -D --defined-only "$out/normal/libQsDxSDK.so" | awk '{print $3}' \
      | grep -Ev '^(QsDx_|QSDX_|_Z[0-9]+QsDx_)' | grep -Ev '^(_init|_fini|_edata|_end|__bss_start)$' || true)
if [ -n "$bad" ]; then
  echo "libQsDxSDK.so exports more than its C functions:"; echo "$bad" | head -20; exit 1
fi

step "install, move and use the package from outside the tree"
# Installed into a fresh prefix and then moved: the consumers find the moved
# tree, and run from it without LD_LIBRARY_PATH.
prefix="$out/prefix"; moved="$out/prefix-moved"
rm -rf "$prefix" "$moved" "$out/outside" "$out/outside-hello" "$out/outside-pc"
cmake --install "$out/normal" --prefix "$prefix" >/dev/null
mv "$prefix" "$moved"
unset LD_LIBRARY_PATH
cmake -S tests/package -B "$out/outside" -G Ninja -DCMAKE_PREFIX_PATH="$moved" >/dev/null
cmake --build "$out/outside" >/dev/null
for check in package_check package_check_cxx package_family_c package_family_cxx; do
  "$out/outside/$check"
done
# With pkg-config: the umbrella and one family header alone, as C and as C++.
mkdir -p "$out/outside-pc"
pc_flags=$(PKG_CONFIG_PATH="$moved/lib/pkgconfig" pkg-config --cflags --libs qsdxsdk)
pc_rpath=-Wl,-rpath,"$(PKG_CONFIG_PATH="$moved/lib/pkgconfig" pkg-config --variable=libdir qsdxsdk)"
cc -std=c99 -Wall -Werror tests/package/main.c -o "$out/outside-pc/package_check_pc" $pc_flags "$pc_rpath"
c++ -std=c++17 -Wall -Werror tests/package/main.cpp -o "$out/outside-pc/package_check_cxx_pc" $pc_flags "$pc_rpath"
cc -std=c99 -Wall -Werror tests/package/family.c -o "$out/outside-pc/package_family_c_pc" $pc_flags "$pc_rpath"
c++ -std=c++17 -Wall -Werror -Itests/package tests/package/family.cpp -o "$out/outside-pc/package_family_cxx_pc" \
  $pc_flags "$pc_rpath"
for check in package_check_pc package_check_cxx_pc package_family_c_pc package_family_cxx_pc; do
  "$out/outside-pc/$check"
done
if [ -f examples/hello/CMakeLists.txt ]; then
  cmake -S examples/hello -B "$out/outside-hello" -G Ninja -DCMAKE_PREFIX_PATH="$moved" >/dev/null
  cmake --build "$out/outside-hello" >/dev/null
  "$out/outside-hello/hello"
fi
# The simulated sensor comes with the package and runs from the moved tree.
"$moved/bin/qsdx-sim" --list-profiles >/dev/null
# The package holds only what a consumer needs.
if ls "$moved/lib"/libQsKernel* >/dev/null 2>&1; then
  echo "the stand-in kernel is installed under the platform kernel's library name"; exit 1
fi
prune normal

# The 64-bit Arm build: Debian's cross compiler and the arm64 libraries, its
# unit suite run through qemu-user (the toolchain file's emulator), the
# namespace tests native only. Among them, the point parser's tables must give
# the same bytes as on x86-64 (PlainPathDigest).
build arm64 -DCMAKE_TOOLCHAIN_FILE="$top/cmake/aarch64-linux-gnu.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQSDX_BUILD_BENCH=OFF
step "unit tests: arm64 under qemu-user"
ctest --test-dir "$out/arm64" -L unit -j "$jobs" --output-on-failure --timeout 300
prune arm64

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
build sanitize -DCMAKE_BUILD_TYPE=Debug -DQSDX_SANITIZE=ON -DQSDX_BUILD_BENCH=OFF
run_tests sanitize
prune sanitize

# ThreadSanitizer over the unit tests: the command transfer, the device
# object's workers and the application workers above all.
unset ASAN_OPTIONS UBSAN_OPTIONS
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
build tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQSDX_TSAN=ON -DQSDX_BUILD_BENCH=OFF -DQSDX_BUILD_EXAMPLES=OFF
step "unit tests: tsan"
ctest --test-dir "$out/tsan" -L unit -j "$jobs" --output-on-failure --timeout 300
unset TSAN_OPTIONS
prune tsan

step "fuzz targets"
fuzz_seconds=${QSDX_FUZZ_SECONDS:-30}
CC=clang CXX=clang++ cmake -S . -B "$out/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQSDX_FUZZ=ON \
  -DQSDX_BUILD_TESTS=OFF -DQSDX_BUILD_BENCH=OFF -DQSDX_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$out/fuzz" -j "$jobs"
# Fresh seeds from the project's own encoders, beside the committed corpus.
rm -rf "$out/fuzz/seeds"
"$out/fuzz/tests/fuzz/qsdx_seed_maker" "$out/fuzz/seeds"
# The targets run side by side (each is one thread), at most $jobs at a time; each keeps what it finds
# (crash-*, timeout-*, leak-*) in a folder of its own.
step "fuzz every target for ${fuzz_seconds}s, side by side"
names=()
for target in "$out"/fuzz/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target"); name=${name#fuzz_}
  names+=("$name")
  work="$out/fuzz/corpus-$name"; art="$out/fuzz/found-$name"
  rm -rf "$work" "$art"; mkdir -p "$work" "$art"
  dirs=("$work")
  for seeds in "$top/tests/fuzz/corpus/$name" "$out/fuzz/seeds/$name"; do
    [ -d "$seeds" ] && dirs+=("$seeds")
  done
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  (cd "$out/fuzz" && "$target" -max_total_time="$fuzz_seconds" -max_len=65536 -timeout=10 \
     -artifact_prefix="$art/" -print_final_stats=1 "${dirs[@]}" >"$out/fuzz/log-$name.txt" 2>&1) &
done
wait || true
failed=0
for name in "${names[@]}"; do
  echo "--- fuzz $name"; tail -n 12 "$out/fuzz/log-$name.txt"
  # libFuzzer leaves crash-*/timeout-*/leak-* files behind when it finds something.
  if ls "$out/fuzz/found-$name"/crash-* "$out/fuzz/found-$name"/timeout-* "$out/fuzz/found-$name"/leak-* >/dev/null 2>&1; then
    echo "fuzz target $name found a failing input:"; ls "$out/fuzz/found-$name"
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1

step "all passed"
