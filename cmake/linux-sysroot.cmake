# linux-sysroot.cmake -- the part of the Linux toolchain files that build
# against a sysroot, shared by all of them: cmake/armhf.cmake and
# cmake/arm64.cmake (the ARM builds and the handheld's), cmake/amd64.cmake
# (the handheld's x86-64 build). Each sets BRAX_LINUX_ARCH (the Debian
# architecture), BRAX_LINUX_TRIPLET, BRAX_LINUX_PROCESSOR, maybe
# BRAX_LINUX_QEMU (the qemu-user that runs its programs here; none for
# x86-64, which runs them itself) and BRAX_LINUX_FLAGS (extra compiler
# options), and includes it.
#
# The compilers are Debian's cross compilers (crossbuild-essential-ARCH),
# which keep their own C and C++ headers and libraries. Everything else,
# SDL 1.2, SDL_image, SDL_mixer, libpng, Ogg/Vorbis and GoogleTest, comes
# from the sysroot that tools/sysroot.sh unpacks, BRAX_SYSROOT (the
# presets give build-arm/sysroot-ARCH of the source tree).
# A sysroot that brings compilers of its own (the old-glibc one of the
# handheld build, below) is used with those instead.
# ARM programs built here run under qemu-user with that sysroot as their
# library root, so CTest and build steps can run them on this machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${BRAX_LINUX_PROCESSOR})
set(CMAKE_LIBRARY_ARCHITECTURE ${BRAX_LINUX_TRIPLET})

if(NOT BRAX_SYSROOT)
  message(FATAL_ERROR "cmake/${BRAX_LINUX_ARCH}.cmake needs BRAX_SYSROOT, the sysroot's folder: "
                      "configure with a preset (make arm and make handheld do)")
endif()
get_filename_component(BRAX_SYSROOT "${BRAX_SYSROOT}" ABSOLUTE)
set(BRAX_SYSROOT "${BRAX_SYSROOT}" CACHE PATH "the ${BRAX_LINUX_ARCH} sysroot (tools/sysroot.sh)")
if(NOT EXISTS "${BRAX_SYSROOT}/.packages")
  message(FATAL_ERROR "no ${BRAX_LINUX_ARCH} sysroot at ${BRAX_SYSROOT}: make it with "
                      "tools/sysroot.sh ${BRAX_LINUX_ARCH} ${BRAX_SYSROOT} (make arm and make handheld do)")
endif()
# try_compile projects read this file again and need the sysroot too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRAX_SYSROOT)

set(_lib "${BRAX_SYSROOT}/usr/lib/${BRAX_LINUX_TRIPLET}")
set(_cross "${BRAX_SYSROOT}/cross/usr/bin")
if(EXISTS "${_cross}/${BRAX_LINUX_TRIPLET}-g++")
  # A sysroot of the C library alone with its own release's compilers
  # (tools/sysroot.sh -k libc; the handheld builds' Debian 11): that
  # GCC and the sysroot's glibc headers, start files and link stubs, so
  # that programs need no newer glibc than the sysroot's. Libraries other
  # than the C and C++ ones come from elsewhere (the game's BRAX_THIRDPARTY).
  set(CMAKE_C_COMPILER "${_cross}/${BRAX_LINUX_TRIPLET}-gcc")
  set(CMAKE_CXX_COMPILER "${_cross}/${BRAX_LINUX_TRIPLET}-g++")
  # --sysroot in the flags as well: some builds run the compiler
  # themselves with just CMAKE_C_FLAGS (libpng's pnglibconf step), and
  # without it GCC would read the machine's own /usr/include.
  set(CMAKE_SYSROOT "${BRAX_SYSROOT}")
  set(CMAKE_C_FLAGS_INIT "${BRAX_LINUX_FLAGS} --sysroot=${BRAX_SYSROOT}")
  set(CMAKE_CXX_FLAGS_INIT "${BRAX_LINUX_FLAGS} --sysroot=${BRAX_SYSROOT}")
  set(ENV{PKG_CONFIG_LIBDIR} "${_lib}/pkgconfig")
else()
  # Debian's cross compilers (crossbuild-essential-ARCH), which keep their
  # own C and C++ headers and libraries, and everything else from the
  # sysroot.
  set(CMAKE_C_COMPILER ${BRAX_LINUX_TRIPLET}-gcc)
  set(CMAKE_CXX_COMPILER ${BRAX_LINUX_TRIPLET}-g++)
  set(_include "-isystem ${BRAX_SYSROOT}/usr/include/${BRAX_LINUX_TRIPLET} -isystem ${BRAX_SYSROOT}/usr/include")
  set(CMAKE_C_FLAGS_INIT "${BRAX_LINUX_FLAGS} ${_include}")
  set(CMAKE_CXX_FLAGS_INIT "${BRAX_LINUX_FLAGS} ${_include}")
  foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT
      "-L${_lib} -Wl,-rpath-link,${_lib}:${_lib}/pulseaudio:${BRAX_SYSROOT}/lib/${BRAX_LINUX_TRIPLET}")
  endforeach()
  # pkg-config reads only the sysroot's .pc files and prefixes their paths.
  set(ENV{PKG_CONFIG_LIBDIR} "${_lib}/pkgconfig:${BRAX_SYSROOT}/usr/share/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "${BRAX_SYSROOT}")
  set(ENV{PKG_CONFIG_PATH} "")
endif()

# find_package (GoogleTest's CMake files) and find_library look in the
# sysroot only; programs are the build machine's.
set(CMAKE_FIND_ROOT_PATH "${BRAX_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(BRAX_LINUX_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BRAX_LINUX_QEMU} -L ${BRAX_SYSROOT})
endif()
