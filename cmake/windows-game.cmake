# windows-game.cmake -- the Windows build's own parts, included by
# CMakeLists.txt when the toolchain is cmake/windows.cmake (with
# BRAX_THIRDPARTY, the prefix of tools/thirdparty's dll mode).
#
# Every program is linked statically with the C++ runtime, libgcc and
# winpthread, so that it needs no DLL but SDL.dll and SDL2.dll (and
# Windows' own); exit is wrapped so that the exit handler learns the
# status (src/platform/sys_onexit.cpp).
enable_language(RC)
add_link_options(-static)
target_link_options(brax_core INTERFACE -Wl,--wrap=exit)

# The entry point of the programs whose main sees SDL 1.2's header.
add_library(brax_winmain OBJECT src/platform/sys_winmain.cpp)
target_link_libraries(brax_winmain PUBLIC brax_core)

# brax_windows_program(<target>): a program whose main includes SDL.h.
function(brax_windows_program target)
  target_link_libraries(${target} PRIVATE brax_winmain)
endfunction()

# brax_windows_game(<target>): the game as players get it: a GUI program
# (no console window), with its icon (packaging/icons/brax.ico, 16 to 256
# pixels, drawn from packaging/brax.svg by brax-assetgen), its
# version information and a manifest that runs it as the player who
# started it (so that Windows does not hide a refused write in Program
# Files from it) and says it is per-monitor DPI-aware (so that Windows
# gives it real pixels at any display scaling instead of stretching it).
function(brax_windows_game target)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/windows")
  set(BRAX_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/brax.rc.in" "${dir}/brax.rc" @ONLY)
  configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/brax.manifest" "${dir}/brax.manifest" @ONLY)
  configure_file("${PROJECT_SOURCE_DIR}/packaging/icons/brax.ico" "${dir}/brax.ico" COPYONLY)
  set_source_files_properties("${dir}/brax.rc" PROPERTIES
    OBJECT_DEPENDS "${dir}/brax.ico;${dir}/brax.manifest")
  target_sources(${target} PRIVATE "${dir}/brax.rc")
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()

# brax_windows_runner(<target>): beside <target>.exe a shell command
# <target> that runs it under the emulator (Wine) with the arguments
# given, for the shell scripts of the tests.
function(brax_windows_runner target)
  file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${target}"
    CONTENT "#!/bin/sh\n# ${target}.exe under Wine, with the arguments given.\nexec ${CMAKE_CROSSCOMPILING_EMULATOR} \"$(dirname \"$0\")/${target}.exe\" \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()

# SDL.dll and SDL2.dll beside every program of the build tree, as they are
# beside brax.exe in the zip: Windows looks for a program's DLLs in its
# own folder first.
foreach(dir "" /tests /tools)
  file(COPY "${BRAX_THIRDPARTY}/bin/SDL.dll" "${BRAX_THIRDPARTY}/bin/SDL2.dll"
       DESTINATION "${CMAKE_BINARY_DIR}${dir}")
endforeach()
