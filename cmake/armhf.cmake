# armhf.cmake -- CMake toolchain file for 32-bit ARM (Debian armhf: ARMv7,
# hard-float VFP): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/armhf.cmake ...
set(BRAX_ARM_ARCH armhf)
set(BRAX_ARM_TRIPLET arm-linux-gnueabihf)
set(BRAX_ARM_PROCESSOR arm)
set(BRAX_ARM_QEMU qemu-arm)
# GCC notes on every std::vector<double> that its argument passing changed
# in GCC 7.1; nothing here mixes code built before and after that.
set(BRAX_ARM_FLAGS -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/arm-linux.cmake)
