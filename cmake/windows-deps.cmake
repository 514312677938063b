# What the portable core needs for Windows, where Debian ships no mingw builds of our libraries.

# nlohmann/json is headers only: a private include directory holding a link to Debian's copy.
# /usr/include itself never goes on a mingw include path: its C library headers are Linux's.
set(json_include "${CMAKE_BINARY_DIR}/deps/json-include")
file(MAKE_DIRECTORY "${json_include}")
file(CREATE_LINK /usr/include/nlohmann "${json_include}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${json_include}")

# The Brotli decoder, compiled from Debian's source package of brotli; fetched once per build tree.
set(brotli_source "${CMAKE_BINARY_DIR}/deps/brotli-source")
if(NOT EXISTS "${brotli_source}/c/dec/decode.c")
  execute_process(COMMAND bash "${PROJECT_SOURCE_DIR}/tools/brotli-source.sh" "${brotli_source}"
    RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "Could not get Debian's brotli source (apt-get source brotli)")
  endif()
endif()
file(GLOB brotli_sources "${brotli_source}/c/common/*.c" "${brotli_source}/c/dec/*.c")
add_library(brotli_decoder STATIC ${brotli_sources})
target_include_directories(brotli_decoder SYSTEM PUBLIC "${brotli_source}/c/include")
set_target_properties(brotli_decoder PROPERTIES VINTREL_THIRD_PARTY ON)

if(BUILD_TESTING)
  # The bundle tests compress their own large inputs.
  file(GLOB brotli_encoder_sources "${brotli_source}/c/enc/*.c")
  add_library(brotli_encoder STATIC ${brotli_encoder_sources})
  target_link_libraries(brotli_encoder PUBLIC brotli_decoder)
  set_target_properties(brotli_encoder PROPERTIES VINTREL_THIRD_PARTY ON)

  # GoogleTest from Debian's sources of it (/usr/src/googletest), built with the mingw compiler.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/deps/googletest" EXCLUDE_FROM_ALL SYSTEM)
endif()
