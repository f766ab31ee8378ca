# web.cmake -- the web build (BRAX_WEB): the game for a browser and
# brax-replay for node, compiled by emscripten against the static SDL 1.2
# stack that tools/thirdparty builds into a prefix. Included by the top
# CMakeLists.txt; configured by the `web` preset (make web), which gives
# emscripten's toolchain file and the prefix as BRAX_THIRDPARTY:
#
#   cmake --workflow --preset web
#
# Emscripten has an SDL of its own, written in JavaScript, that is not the
# game's SDL 1.2 (no colour keys, no display formats, other alpha blits):
# -sUSE_SDL=0 keeps it out, and every library is linked by its archive's
# full path, since `-lSDL` would still pick emscripten's. make web checks
# the output for any SDL_ function left to JavaScript.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "BRAX_WEB needs emscripten's toolchain file "
    "(-DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)")
endif()
if(NOT BRAX_THIRDPARTY)
  message(FATAL_ERROR "BRAX_WEB needs BRAX_THIRDPARTY, the web libraries' prefix (make thirdparty-web); "
    "without it pkg-config finds this machine's own SDL")
endif()

add_compile_options(-sUSE_SDL=0)
add_link_options(-sUSE_SDL=0 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
# Debian's emscripten runs its JavaScript compiler under node with the
# modules of Debian's node packages (acorn and others).
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# brax_web_static(<prefix>): points PkgConfig::<prefix> (made by
# pkg_check_modules) at pkg-config's --static libraries, each by the full
# path of its archive below the prefix, and puts the prefix's include folder
# first, so that <SDL/SDL.h> is sdl12-compat's and not emscripten's.
function(brax_web_static prefix)
  set(libs "")
  set(options "")
  foreach(flag IN LISTS ${prefix}_STATIC_LDFLAGS)
    if(flag MATCHES "^-L")
      continue()
    elseif(flag MATCHES "\\.a$")
      # Already an archive's path, as the SDL stack's .pc files give them.
      list(APPEND libs "${flag}")
    elseif(flag MATCHES "^-l(.+)$")
      set(name ${CMAKE_MATCH_1})
      # The C library's parts come with emscripten.
      if(name MATCHES "^(m|c|pthread|dl)$")
        continue()
      endif()
      set(archive "")
      foreach(dir IN LISTS ${prefix}_STATIC_LIBRARY_DIRS)
        if(EXISTS "${dir}/lib${name}.a")
          set(archive "${dir}/lib${name}.a")
          break()
        endif()
      endforeach()
      if(NOT archive)
        message(FATAL_ERROR "web build: no lib${name}.a in ${${prefix}_STATIC_LIBRARY_DIRS} "
          "(pkg-config --static ${prefix}); is the web prefix complete?")
      endif()
      list(APPEND libs "${archive}")
    else()
      list(APPEND options "${flag}")
    endif()
  endforeach()
  set(includes ${${prefix}_STATIC_INCLUDE_DIRS})
  foreach(dir IN LISTS ${prefix}_STATIC_INCLUDE_DIRS)
    get_filename_component(parent "${dir}" DIRECTORY)
    list(APPEND includes "${parent}")
  endforeach()
  set_target_properties(PkgConfig::${prefix} PROPERTIES
    INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_LINK_OPTIONS "${options}"
    INTERFACE_INCLUDE_DIRECTORIES "${includes}")
endfunction()

# brax_web_game(<target>): the game for the page: <target>.js, .wasm and
# .data (data/ unpacked to /brax/data, the working directory of
# src/platform/sys_web.cpp). The page starts main itself, after the
# player's first click or key (browsers start sound only then), and calls
# exit once main has returned (web/site/page.js).
#  - ASYNCIFY lets the game's own loops wait: the game's waits sleep and
#    the browser gets its turn meanwhile (src/platform/sys_web.cpp).
#    ASYNCIFY_IGNORE_INDIRECT instruments only the functions with a chain
#    of direct calls to a sleep: every call through a pointer (all of
#    sdl12-compat's calls into SDL2 among them) stays as fast as without
#    ASYNCIFY, and brax.wasm is about a quarter smaller. A sleep reached
#    through a pointer would then break the program, so SDL2's own are
#    switched off (web/pre.js) and the game calls emscripten_sleep directly.
#  - SDL2's sound resumes the browser's audio at the player's gesture
#    through $autoResumeAudioContext and calls back through $dynCall; the
#    dollar signs reach emcc through a response file, untouched by make
#    and the shell.
#  - IDBFS keeps the high-score table in the browser's storage.
function(brax_web_game target)
  set(response "${CMAKE_CURRENT_BINARY_DIR}/${target}-web-settings.rsp")
  file(WRITE "${response}" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n")
  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/*")
  set(pre_js "${PROJECT_SOURCE_DIR}/web/pre.js")
  target_link_options(${target} PRIVATE
    -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT "@${response}" -lidbfs.js
    -sINVOKE_RUN=0 -sEXPORTED_RUNTIME_METHODS=callMain -sEXPORTED_FUNCTIONS=_main,_exit
    "--preload-file" "${PROJECT_SOURCE_DIR}/data@/brax/data"
    "--pre-js" "${pre_js}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${pre_js} ${data_files})
endfunction()

# brax_web_node_tool(<target>): a program for node with the real file
# system (NODERAWFS), and beside <target>.js a shell command <target> that
# runs it like the native program: node 20's fetch would otherwise load the
# .wasm by URL and fail.
function(brax_web_node_tool target)
  set(pre_js "${PROJECT_SOURCE_DIR}/web/node-pre.js")
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node "--pre-js" "${pre_js}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${pre_js})
  file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${target}"
    CONTENT "#!/bin/sh\n# ${target} for node: runs ${target}.js beside it with the arguments given.\nexec node --no-experimental-fetch \"$(dirname \"$0\")/${target}.js\" \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()
