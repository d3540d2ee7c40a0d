# Oniguruma, the regular-expression engine, as the imported target
# `oniguruma`: link it and include <oniguruma.h>.
#  - Natively: Debian's libonig-dev (the shared libonig of the system).
#  - On Windows: built here as a static library with this build's own
#    compilers (the toolchain file of a cross build), from the source tree
#    that scripts/ensure-packages.sh puts in build/sources/oniguruma-VERSION
#    (Debian's source package of the installed libonig-dev), or from
#    SOLMINA_ONIGURUMA_SOURCE. Its users get ONIG_STATIC defined, the
#    static library's mark in oniguruma.h (without it, Visual C++ would
#    look for the functions in a DLL; gcc ignores it). Its licence text is
#    copied to oniguruma/COPYING in the build folder, where scripts/package.sh
#    takes it for the release zips.

if(NOT WIN32)
  find_path(ONIGURUMA_INCLUDE_DIR oniguruma.h)
  find_library(ONIGURUMA_LIBRARY onig)
  if(NOT ONIGURUMA_INCLUDE_DIR OR NOT ONIGURUMA_LIBRARY)
    message(FATAL_ERROR "Oniguruma not found (oniguruma.h, libonig): install Debian's libonig-dev, "
                        "as ./test.sh and scripts/ensure-packages.sh do.")
  endif()
  add_library(oniguruma UNKNOWN IMPORTED)
  set_target_properties(oniguruma PROPERTIES
    IMPORTED_LOCATION ${ONIGURUMA_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${ONIGURUMA_INCLUDE_DIR})
  message(STATUS "Oniguruma: ${ONIGURUMA_LIBRARY}")
  return()
endif()

set(SOLMINA_ONIGURUMA_SOURCE "" CACHE PATH
    "Oniguruma's source tree for a Windows build (empty: the one in build/sources)")
if(SOLMINA_ONIGURUMA_SOURCE)
  set(onig_source ${SOLMINA_ONIGURUMA_SOURCE})
else()
  # CONFIGURE_DEPENDS: a tree of another version put there later reconfigures.
  file(GLOB onig_trees LIST_DIRECTORIES true CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/build/sources/oniguruma-*)
  list(FILTER onig_trees INCLUDE REGEX "/oniguruma-[0-9][^/]*$")
  list(LENGTH onig_trees onig_tree_count)
  if(onig_tree_count EQUAL 0)
    message(FATAL_ERROR
      "The source of Oniguruma is missing: a Windows build builds it from "
      "${CMAKE_SOURCE_DIR}/build/sources/oniguruma-VERSION, which ./test.sh fetches "
      "(Debian's source package of libonig-dev). Run ./test.sh or scripts/ensure-packages.sh, "
      "or give a source tree as -DSOLMINA_ONIGURUMA_SOURCE=PATH.")
  elseif(onig_tree_count GREATER 1)
    message(FATAL_ERROR "Several source trees of Oniguruma in build/sources: ${onig_trees}. "
                        "Remove all but one, or run scripts/ensure-packages.sh.")
  endif()
  set(onig_source ${onig_trees})
endif()
if(NOT EXISTS ${onig_source}/CMakeLists.txt OR NOT EXISTS ${onig_source}/COPYING)
  message(FATAL_ERROR "${onig_source} is no source tree of Oniguruma (no CMakeLists.txt or COPYING): "
                      "remove it and run scripts/ensure-packages.sh.")
endif()

include(ExternalProject)
set(onig_prefix ${CMAKE_BINARY_DIR}/oniguruma)
set(onig_library ${onig_prefix}/lib/${CMAKE_STATIC_LIBRARY_PREFIX}onig${CMAKE_STATIC_LIBRARY_SUFFIX})
set(onig_args
  -DCMAKE_INSTALL_PREFIX=${onig_prefix}
  -DCMAKE_INSTALL_LIBDIR=lib
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -DENABLE_POSIX_API=OFF
  -DENABLE_BINARY_COMPATIBLE_POSIX_API=OFF
  -DINSTALL_DOCUMENTATION=OFF)
if(CMAKE_TOOLCHAIN_FILE)
  list(APPEND onig_args -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
else()
  list(APPEND onig_args -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER})
endif()
ExternalProject_Add(oniguruma_build
  SOURCE_DIR ${onig_source}
  BINARY_DIR ${onig_prefix}/build
  INSTALL_DIR ${onig_prefix}
  PREFIX ${onig_prefix}
  CMAKE_ARGS ${onig_args}
  BUILD_BYPRODUCTS ${onig_library}
  LOG_CONFIGURE ON
  LOG_INSTALL ON
  LOG_OUTPUT_ON_FAILURE ON)

file(MAKE_DIRECTORY ${onig_prefix}/include)  # an imported target's include folder must exist
add_library(oniguruma STATIC IMPORTED)
set_target_properties(oniguruma PROPERTIES
  IMPORTED_LOCATION ${onig_library}
  INTERFACE_INCLUDE_DIRECTORIES ${onig_prefix}/include
  INTERFACE_COMPILE_DEFINITIONS ONIG_STATIC)
add_dependencies(oniguruma oniguruma_build)
configure_file(${onig_source}/COPYING ${onig_prefix}/COPYING COPYONLY)
message(STATUS "Oniguruma: built from ${onig_source}")
