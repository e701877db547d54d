# Headers most files include, parsed once per build instead of once per file:
# one set for the sources, one for the tests. A target reusing a set must
# define no macro differently from it. Only with Clang: GCC's sets are so large
# that loading one takes longer than parsing its headers.
set(VT_STANDARD_HEADERS <string> <string_view> <vector> <map> <optional> <memory> <functional> <algorithm>
  <chrono> <filesystem> <mutex> <atomic> <thread> <fstream> <nlohmann/json.hpp>)

function(vt_header_set name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  add_library(${name} OBJECT ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/common_headers.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  # Without the timestamp a set is the same bytes every build, so ccache can reuse what it compiled.
  target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
endfunction()

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  vt_header_set(source_headers HEADERS ${VT_STANDARD_HEADERS} LIBS vt_json)
  vt_header_set(test_headers HEADERS ${VT_STANDARD_HEADERS} <gtest/gtest.h> <gmock/gmock.h>
    LIBS vt_json GTest::gtest GTest::gmock)
endif()

function(vt_common_headers target)
  if(TARGET source_headers)
    target_precompile_headers(${target} REUSE_FROM source_headers)
  endif()
endfunction()

function(vt_test_headers target)
  if(TARGET test_headers)
    target_precompile_headers(${target} REUSE_FROM test_headers)
  endif()
endfunction()
