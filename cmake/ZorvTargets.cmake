# One static library per source folder; every .cpp below the folder belongs to it, so adding a
# source file needs no edit here (re-run of cmake is automatic through CONFIGURE_DEPENDS).
function(zorv_static_library name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${dir}/${ex})
  endforeach()
  add_library(${name} STATIC ${srcs})
  # Sources are compiled in batches (a unity build): most of a file's compile time goes to the
  # headers it shares with its neighbours. File-local names must therefore differ between files.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${ZORV_UNITY} UNITY_BUILD_BATCH_SIZE 8)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()
