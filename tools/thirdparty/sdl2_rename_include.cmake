# Read by SDL2's own CMakeLists.txt right after its project() call
# (CMAKE_PROJECT_SDL2_INCLUDE, set by the superbuild here for the static
# build): every SDL2 source file is compiled with the rename header
# (sdl2_rename.cmake) included first, so SDL2 defines SDL2_X for each
# public SDL_X. Through the compile options, not CMAKE_C_FLAGS, which
# would replace the flags the toolchain file sets.
add_compile_options("SHELL:-include ${SDL2_RENAME_HEADER}")
