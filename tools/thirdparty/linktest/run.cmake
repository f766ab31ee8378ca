# run.cmake -- runs the link test built in LINKTEST (linktest/), the last
# step of the superbuild: under node for Emscripten, after checking that
# the .js asks its JavaScript side for no SDL_ function (Emscripten's own
# SDL 1.2 would then have stood in for ours); for ARM through qemu-user
# with SYSROOT as the library root when that sysroot holds an SDL2 for
# libSDL-1.2.so.0 to load, else it is only linked; for Windows under Wine
# (WINE, in the WINEPREFIX of the environment) with SDL.dll and SDL2.dll
# copied beside it.
#   cmake -DMODE=... -DPREFIX=... -DLINKTEST=dir [-DSYSROOT=dir] -P run.cmake
cmake_minimum_required(VERSION 3.16)
if(EXISTS "${LINKTEST}/linktest.js")
  file(READ "${LINKTEST}/linktest.js" js)
  # Emscripten 3.1's output hands the WebAssembly module its imports in
  # asmLibraryArg = { "key": _function, ... } (keys shortened when
  # optimised; the functions keep their C names with a _ in front).
  if(NOT js MATCHES "asmLibraryArg *= *{[^}]*}")
    message(FATAL_ERROR "${LINKTEST}/linktest.js: no asmLibraryArg, has Emscripten's output changed?")
  endif()
  set(imports "${CMAKE_MATCH_0}")
  if(imports MATCHES "[\"_](SDL_[A-Za-z0-9_]*)")
    message(FATAL_ERROR "linktest.js imports ${CMAKE_MATCH_1} from JavaScript: "
                        "Emscripten's own SDL was linked, not the prefix's")
  endif()
  execute_process(COMMAND node --no-experimental-fetch linktest.js
                  WORKING_DIRECTORY "${LINKTEST}" RESULT_VARIABLE failed)
elseif(EXISTS "${LINKTEST}/linktest.exe")
  if(NOT WINE)
    message(STATUS "linktest.exe linked; not run: no Wine")
    return()
  endif()
  file(COPY "${PREFIX}/bin/SDL.dll" "${PREFIX}/bin/SDL2.dll" DESTINATION "${LINKTEST}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env WINEDEBUG=-all
                          ${WINE} linktest.exe linktest.bmp
                  WORKING_DIRECTORY "${LINKTEST}" RESULT_VARIABLE failed)
elseif(EXISTS "${LINKTEST}/linktest")
  if(MODE STREQUAL "system" AND NOT EXISTS "${SYSROOT}/usr/lib")
    message(STATUS "linktest linked; not run: no sysroot")
    return()
  endif()
  file(GLOB_RECURSE sdl2 "${SYSROOT}/usr/lib/*/libSDL2-2.0.so.0" "${SYSROOT}/lib/*/libSDL2-2.0.so.0")
  if(NOT sdl2)
    message(STATUS "linktest linked; not run: ${SYSROOT} has no libSDL2-2.0.so.0 to load")
    return()
  endif()
  # binfmt_misc starts the ARM program under qemu-user (tools/install-arm.sh).
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QEMU_LD_PREFIX=${SYSROOT}
                          ./linktest ${LINKTEST}/linktest.bmp
                  WORKING_DIRECTORY "${LINKTEST}" RESULT_VARIABLE failed)
else()
  message(FATAL_ERROR "no linktest program in ${LINKTEST}")
endif()
if(failed)
  message(FATAL_ERROR "linktest failed (${failed})")
endif()
