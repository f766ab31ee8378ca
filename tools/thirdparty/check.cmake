# check.cmake -- checks the installed libraries before anything links them;
# run by the superbuild (CMakeLists.txt here) after the last library.
#   cmake -DMODE=static|system -DPREFIX=dir -DNM=nm -DREADELF=readelf
#         -DPROCESSOR=<CMAKE_SYSTEM_PROCESSOR> -P check.cmake
# static: SDL2's archive defines its public functions as SDL2_X only, and
#   no name defined by both libSDL2.a and libSDL.a (sdl12-compat), which
#   would make the program's SDL_X one or the other depending on the link.
# system: libSDL-1.2.so.0 needs no library but the C library's own (it
#   dlopen()s SDL2), and every archive holds objects for the target.
# (That every function sdl12-compat calls has SDL2's type is checked when
# sdl12-compat is compiled: sdl20_syms_check.cpp.)

# The global names an archive defines, one list.
function(defined_names archive out)
  execute_process(COMMAND ${NM} -g --defined-only "${archive}"
                  OUTPUT_VARIABLE text RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR "${NM} cannot read ${archive}")
  endif()
  string(REGEX MATCHALL "[ \t][A-TV-Z] [^\n]+" lines "${text}")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t][A-Z] " "" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

set(lib "${PREFIX}/lib")
set(failures "")

if(MODE STREQUAL "static")
  defined_names(${lib}/libSDL2.a sdl2)
  defined_names(${lib}/libSDL.a compat)
  foreach(name SDL2_Init SDL2_CreateWindow SDL2_CreateThread SDL2_AtomicSet)
    if(NOT name IN_LIST sdl2)
      list(APPEND failures "libSDL2.a does not define ${name}: is the rename header in effect?")
    endif()
  endforeach()
  foreach(name SDL_Init SDL_SetVideoMode SDL_CreateThread)
    if(NOT name IN_LIST compat)
      list(APPEND failures "libSDL.a does not define ${name}")
    endif()
  endforeach()
  set(both ${sdl2})
  list(FILTER both INCLUDE REGEX "^SDL")
  foreach(name IN LISTS both)
    if(name IN_LIST compat)
      list(APPEND failures "both libSDL2.a and libSDL.a define ${name}")
    endif()
  endforeach()
  list(LENGTH sdl2 n2)
  list(LENGTH compat n1)
  message(STATUS "libSDL2.a defines ${n2} names, libSDL.a ${n1}; none twice")
else()
  execute_process(COMMAND ${READELF} -d ${lib}/libSDL-1.2.so.0 OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${READELF} cannot read ${lib}/libSDL-1.2.so.0")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]]+\\]" needed "${text}")
  foreach(entry IN LISTS needed)
    string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" so "${entry}")
    if(NOT so MATCHES "^(libc|libdl|libm|libpthread|ld-linux[-a-z0-9_]*)\\.so\\.[0-9]+$")
      list(APPEND failures "libSDL-1.2.so.0 needs ${so}; it should load SDL2 itself and need only the C library")
    endif()
  endforeach()
  message(STATUS "libSDL-1.2.so.0 needs: ${needed}")
  # The machine readelf names for the target.
  if(PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(machine "AArch64")
  else()
    set(machine "ARM")
  endif()
  file(GLOB archives ${lib}/*.a)
  foreach(archive IN LISTS archives ${lib}/libSDL-1.2.so.0)
    execute_process(COMMAND ${READELF} -h "${archive}" OUTPUT_VARIABLE text)
    string(REGEX MATCHALL "Machine:[ \t]+[^\n]+" machines "${text}")
    list(REMOVE_DUPLICATES machines)
    if(NOT machines MATCHES "^Machine:[ \t]+${machine}$")
      list(APPEND failures "${archive}: ${machines}, not ${machine}")
    endif()
  endforeach()
endif()

if(failures)
  string(REPLACE ";" "\n  " failures "${failures}")
  message(FATAL_ERROR "check.cmake:\n  ${failures}")
endif()
