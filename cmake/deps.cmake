# deps.cmake -- how the game's CMake files find the libraries they link
# (SDL 1.2, SDL_image, SDL_mixer, libpng...): brax_pkg_modules(NAME
# MODULE...) makes the target PkgConfig::NAME from pkg-config's modules,
# as pkg_check_modules(NAME REQUIRED IMPORTED_TARGET MODULE...) does.
# Included by CMakeLists.txt; tools/ and packaging/ call it.
#
# Normally the modules are the system's (or the ARM sysroot's) shared
# libraries. With BRAX_THIRDPARTY set to a prefix that tools/thirdparty
# builds (the presets name it: the handheld, Windows and web builds), they
# are that prefix's alone, linked with pkg-config's --static flags. On the
# handheld every library is static but libSDL-1.2.so.0 (sdl12-compat,
# which loads the system's SDL 2 at run time), and libstdc++ and libgcc
# are linked in, so that a program needs nothing from the system but the
# C library and SDL 2. In the web build (BRAX_WEB) each library is linked
# by its archive's full path (cmake/web.cmake).
find_package(PkgConfig REQUIRED)

set(BRAX_THIRDPARTY "" CACHE PATH
  "Prefix of the static third-party libraries (tools/thirdparty) to link instead of the system's")
if(BRAX_THIRDPARTY)
  if(NOT EXISTS "${BRAX_THIRDPARTY}/lib/pkgconfig/sdl.pc")
    message(FATAL_ERROR "BRAX_THIRDPARTY=${BRAX_THIRDPARTY} holds no lib/pkgconfig/sdl.pc")
  endif()
  set(ENV{PKG_CONFIG_LIBDIR} "${BRAX_THIRDPARTY}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
  set(PKG_CONFIG_USE_CMAKE_PREFIX_PATH OFF)
  if(NOT BRAX_WEB)
    add_link_options(-static-libstdc++ -static-libgcc)
  endif()
endif()

# The prefix's include folder itself too: the game includes <SDL/SDL.h>,
# as on a system with SDL in /usr/include.
macro(brax_pkg_modules name)
  if(BRAX_WEB)
    pkg_check_modules(${name} REQUIRED IMPORTED_TARGET ${ARGN})
    brax_web_static(${name})
  elseif(BRAX_THIRDPARTY)
    pkg_check_modules(${name} REQUIRED ${ARGN})
    add_library(PkgConfig::${name} INTERFACE IMPORTED)
    set_target_properties(PkgConfig::${name} PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES "${${name}_STATIC_INCLUDE_DIRS};${BRAX_THIRDPARTY}/include"
      INTERFACE_COMPILE_OPTIONS "${${name}_STATIC_CFLAGS_OTHER}"
      INTERFACE_LINK_LIBRARIES "${${name}_STATIC_LDFLAGS}")
  else()
    pkg_check_modules(${name} REQUIRED IMPORTED_TARGET ${ARGN})
  endif()
endmacro()
