# prepare.cmake -- one library's source tree for the superbuild
# (CMakeLists.txt here, its "prepare" step): TO becomes a fresh copy of
# FROM (the fetched source, never changed itself), with OVERLAY (our
# CMakeLists.txt for it, if any) laid over the top and PATCHES (a list of
# patch files, -p1) applied in order.
#   cmake -DFROM=dir -DTO=dir [-DOVERLAY=file] [-DPATCHES=a.patch;b.patch] -P prepare.cmake
if(NOT IS_DIRECTORY "${FROM}")
  message(FATAL_ERROR "no source at ${FROM}: run tools/thirdparty/fetch.sh")
endif()
file(REMOVE_RECURSE "${TO}")
file(COPY "${FROM}/" DESTINATION "${TO}")
if(OVERLAY)
  file(COPY "${OVERLAY}" DESTINATION "${TO}")
endif()
find_program(PATCH patch)
foreach(p IN LISTS PATCHES)
  if(NOT PATCH)
    message(FATAL_ERROR "patch is missing (Debian package patch, which dpkg-dev brings)")
  endif()
  execute_process(COMMAND ${PATCH} -p1 --batch --forward --quiet -d "${TO}" -i "${p}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${p} does not apply to ${FROM}")
  endif()
endforeach()
