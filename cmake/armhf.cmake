# armhf.cmake -- CMake toolchain file for 32-bit ARM (Debian armhf: ARMv7,
# hard-float VFP): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/armhf.cmake ...
set(BRAX_LINUX_ARCH armhf)
set(BRAX_LINUX_TRIPLET arm-linux-gnueabihf)
set(BRAX_LINUX_PROCESSOR arm)
set(BRAX_LINUX_QEMU qemu-arm)
# GCC notes on every std::vector<double> that its argument passing changed
# in GCC 7.1; nothing here mixes code built before and after that.
set(BRAX_LINUX_FLAGS -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/linux-sysroot.cmake)
