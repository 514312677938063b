# generate_context(<out.cpp>
#   NAMESPACE <ns> CONFIG <app.conf.json> [SITE_URL <url>] [CAPABILITIES <dir>]
#   [PLUGIN_SCRIPTS <file>...])
# Runs contextgen over a configuration document (and everything it names: front end, icons,
# capabilities, the shell's permissions) into one C++ source holding <ns>::generate_context().
# contextgen runs on the build machine: a cross build uses the native build's (VINTREL_CONTEXTGEN).
function(generate_context out)
  if(CMAKE_CROSSCOMPILING)
    set(contextgen "${VINTREL_CONTEXTGEN}")
  else()
    set(contextgen contextgen)
  endif()
  cmake_parse_arguments(GC "" "NAMESPACE;CONFIG;SITE_URL;CAPABILITIES" "PLUGIN_SCRIPTS" ${ARGN})
  set(extra "")
  if(GC_SITE_URL)
    list(APPEND extra --window-url "main=${GC_SITE_URL}")
  endif()
  if(GC_CAPABILITIES)
    list(APPEND extra --capabilities "${GC_CAPABILITIES}")
  endif()
  foreach(script IN LISTS GC_PLUGIN_SCRIPTS)
    list(APPEND extra --plugin-script "${script}")
  endforeach()
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${contextgen}"
      --config "${GC_CONFIG}"
      --permissions "${PROJECT_SOURCE_DIR}/shell/permissions"
      --namespace "${GC_NAMESPACE}"
      --output "${out}"
      --depfile "${out}.d"
      ${extra}
    DEPENDS "${contextgen}" "${GC_CONFIG}"
    DEPFILE "${out}.d"
    COMMENT "Generating the application context from ${GC_CONFIG}"
    VERBATIM)
endfunction()
