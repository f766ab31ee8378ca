# amd64.cmake -- CMake toolchain file for x86-64 Linux against a sysroot
# (Debian amd64): the handheld's x86-64 build, with Debian 11's C library
# and compilers (make handheld). Its programs run here as they are.
set(BRAX_LINUX_ARCH amd64)
set(BRAX_LINUX_TRIPLET x86_64-linux-gnu)
set(BRAX_LINUX_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-sysroot.cmake)
