# Cross build for 64-bit Arm Linux with Debian's cross compiler and the arm64
# libraries installed through multiarch (scripts/setup-deps.sh --arm64):
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# Test programs run through qemu-user (the emulator below), so ctest works on
# the build host as it does natively.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# No fused multiply-add where the source has a multiply and an add: results stay
# bit for bit those of the x86-64 build (ISO modes keep this off already; it is
# said here so that a GNU mode cannot turn it on).
set(CMAKE_C_FLAGS_INIT "-ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-ffp-contract=off")

# Headers and libraries of the target: the cross compiler's own folder and the
# multiarch folders of the arm64 -dev packages; programs come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# pkg-config reads the arm64 .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

find_program(QSDX_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(QSDX_QEMU_AARCH64)
  # The arm64 dynamic loader and C library come from the multiarch packages
  # (libc6:arm64, /lib/ld-linux-aarch64.so.1), as on the target; the cross
  # compiler's own copy (-L /usr/aarch64-linux-gnu) hangs at the first thread.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QSDX_QEMU_AARCH64})
endif()
