# windows.cmake -- CMake toolchain file for 64-bit Windows, built here with
# Debian's MinGW-w64 compilers (g++-mingw-w64-x86-64-posix: the POSIX
# thread model, which std::thread needs) and run here under Wine:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/windows.cmake ...
# CTest and the build steps run the .exe files through Wine
# (CMAKE_CROSSCOMPILING_EMULATOR). Wine keeps its state in WINEPREFIX; the
# make targets give it a folder of the build tree (docs/windows.md,
# "Building for Windows").
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BRAX_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${BRAX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRAX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${BRAX_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${BRAX_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${BRAX_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# No time stamp in the PE header, so that the same sources give the same
# .exe and .dll files (the zip is reproducible).
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")
endforeach()

# Libraries and headers of the MinGW-w64 sysroot, programs of this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${BRAX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# wine64 runs the 64-bit programs; Debian's wine package gives the command.
find_program(BRAX_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(BRAX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BRAX_WINE})
endif()
