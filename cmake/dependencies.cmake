# Header-only libraries come from the host's Debian packages. The Windows
# build sees them through a folder of links, so no other host header leaks in.
find_package(Threads REQUIRED)

if(WIN32)
  set(VT_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${VT_HOST_HEADERS})
  foreach(dir nlohmann fmt spdlog)
    file(CREATE_LINK /usr/include/${dir} ${VT_HOST_HEADERS}/${dir} SYMBOLIC)
  endforeach()
  add_library(vt_json INTERFACE)
  target_include_directories(vt_json SYSTEM INTERFACE ${VT_HOST_HEADERS})
  # Compiled once here rather than in every file that logs.
  add_library(vt_spdlog STATIC ${CMAKE_CURRENT_LIST_DIR}/compiled_logging.cpp)
  target_include_directories(vt_spdlog SYSTEM PUBLIC ${VT_HOST_HEADERS})
  target_compile_definitions(vt_spdlog PUBLIC SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL)

  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(nlohmann_json 3 REQUIRED)
  find_package(fmt REQUIRED)
  find_package(spdlog REQUIRED)
  find_package(GTest REQUIRED)
  add_library(vt_json INTERFACE)
  target_link_libraries(vt_json INTERFACE nlohmann_json::nlohmann_json)
  add_library(vt_spdlog INTERFACE)
  target_link_libraries(vt_spdlog INTERFACE spdlog::spdlog fmt::fmt)
endif()

include(GoogleTest)
