# The Release configuration builds what is shipped: optimised, with link-time optimisation and
# Debian's hardening (on each of the project's targets, cmake/flags.cmake), with debug information
# that the package splits off into its -dbgsym package (the installed binaries are stripped).
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -g -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -g -DNDEBUG")

option(VINTREL_LTO "Link-time optimisation in the Release configuration" ON)
if(VINTREL_LTO)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT lto_supported OUTPUT lto_problem LANGUAGES CXX C)
  if(lto_supported)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
  else()
    message(STATUS "Release without link-time optimisation: ${lto_problem}")
  endif()
endif()

# Section garbage collection (-ffunction-sections, --gc-sections) is left out: with link-time
# optimisation it removed nothing more (bench/README.md).
set(release "$<CONFIG:Release>")
# Paths are written relative to the source tree, so the build does not depend on where it ran and
# the program's failure messages do not show the build machine's directories.
add_compile_options("$<${release}:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>")
if(NOT WIN32)
  add_link_options("$<${release}:LINKER:--as-needed>")
endif()
