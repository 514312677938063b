# Warnings, hardening and sanitizer flags for the project's own targets. They are set per target,
# never globally, so that third-party code built alongside (GoogleTest for Windows) keeps its own.
#
# vintrel_apply_flags(<dir>): every target that <dir> and its subdirectories define gets the
# warnings, position-independent code and, in the Release configuration, Debian's hardening;
# with VINTREL_SANITIZE, also ASan + UBSan, unless it sets the property
# VINTREL_NO_SANITIZE (code that runs in a process without the sanitizer runtime).
# Directories outside the project's source tree, and targets that set VINTREL_THIRD_PARTY
# (another project's sources, built here), are skipped.

function(vintrel_target_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports -Wrestrict falsely inside libstdc++'s string concatenation at -O2 and above.
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(WIN32)
    # Without it the programs import libstdc++'s and libgcc's DLLs, which Windows does not have.
    target_link_options(${target} PRIVATE -static)
  endif()
  # Executables load at a random address, and static libraries can go into a shared object.
  set_property(TARGET ${target} PROPERTY POSITION_INDEPENDENT_CODE ON)
  # What is shipped (cmake/release.cmake) carries Debian's hardening.
  set(release "$<CONFIG:Release>")
  target_compile_options(${target} PRIVATE
    "$<${release}:-fstack-protector-strong;-fstack-clash-protection;-fcf-protection>"
    "$<${release}:-D_FORTIFY_SOURCE=2>")
  if(NOT WIN32)
    target_link_options(${target} PRIVATE "$<${release}:LINKER:-z,relro,-z,now>")
  endif()
  get_target_property(no_sanitize ${target} VINTREL_NO_SANITIZE)
  if(VINTREL_SANITIZE AND NOT no_sanitize)
    target_compile_options(${target} PRIVATE
      -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

function(vintrel_apply_flags dir)
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${dir}" NORMALIZE ours)
  if(NOT ours)
    return()
  endif()
  get_directory_property(targets DIRECTORY "${dir}" BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(third_party ${target} VINTREL_THIRD_PARTY)
    if(NOT third_party AND type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      vintrel_target_flags(${target})
    endif()
  endforeach()
  get_directory_property(subdirs DIRECTORY "${dir}" SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    vintrel_apply_flags("${subdir}")
  endforeach()
endfunction()
