# arm64.cmake -- CMake toolchain file for 64-bit ARM (Debian arm64,
# AArch64): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/arm64.cmake ...
set(BRAX_LINUX_ARCH arm64)
set(BRAX_LINUX_TRIPLET aarch64-linux-gnu)
set(BRAX_LINUX_PROCESSOR aarch64)
set(BRAX_LINUX_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-sysroot.cmake)
