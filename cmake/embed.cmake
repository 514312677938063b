# Embeds text files (page scripts) as string constants in a generated C++ source.
# embed_text(<out.cpp> <namespace> <name>=<file> ...)
function(embed_text out ns)
  set(args "")
  set(deps "")
  foreach(pair IN LISTS ARGN)
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 name)
    list(GET parts 1 file)
    list(APPEND args "${name}=${file}")
    list(APPEND deps "${file}")
  endforeach()
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DNS=${ns} "-DPAIRS=${args}" -P "${PROJECT_SOURCE_DIR}/cmake/embed_run.cmake"
    DEPENDS ${deps} "${PROJECT_SOURCE_DIR}/cmake/embed_run.cmake"
    VERBATIM)
endfunction()
