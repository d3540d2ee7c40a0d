# The program's version: project(VERSION) in the top CMakeLists.txt is the one
# place it is written. This turns it into the header SolminaVersion.h (the
# about box, solmina-cli --version, the version resource) and the manifest,
# both in the build folder, and offers them through the target
# solmina_version. A version of two parts (1.13) is 1.13.0.0 in four.
foreach(part MAJOR MINOR PATCH TWEAK)
  if(PROJECT_VERSION_${part} STREQUAL "")
    set(solmina_version_${part} 0)
  else()
    set(solmina_version_${part} ${PROJECT_VERSION_${part}})
  endif()
endforeach()
set(SOLMINA_VERSION_NUMBERS
    "${solmina_version_MAJOR},${solmina_version_MINOR},${solmina_version_PATCH},${solmina_version_TWEAK}")
set(SOLMINA_VERSION_QUAD
    "${solmina_version_MAJOR}.${solmina_version_MINOR}.${solmina_version_PATCH}.${solmina_version_TWEAK}")

set(solmina_generated ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/SolminaVersion.h.in ${solmina_generated}/SolminaVersion.h @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/app/solmina.manifest.in ${solmina_generated}/solmina.manifest @ONLY)

add_library(solmina_version INTERFACE)
target_include_directories(solmina_version INTERFACE ${solmina_generated})
