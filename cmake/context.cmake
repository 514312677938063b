# generate_context(<out.cpp>
#   NAMESPACE <ns> CONFIG <app.conf.json> [SITE_URL <url>] [CAPABILITIES <dir>]
#   [PLUGIN_SCRIPTS <file>...] [WINDOWS_RESOURCES <out.rc>] [DESKTOP_FILES <outdir>]
#   [INSTALLER_FILES <outdir>])
# Runs contextgen over a configuration document (and everything it names: front end, icons,
# capabilities, the shell's permissions) into one C++ source holding <ns>::generate_context().
# With WINDOWS_RESOURCES the same run also writes the Windows image's resource script, and the
# manifest and icon it names (<out>.manifest, <out>.ico), from the same record and icon.
# With INSTALLER_FILES it writes the Windows Installer package's sources into <outdir>
# (installer.wxs, MsiShortcutProperty.idt, icon.ico; cmake/msi.cmake builds them).
# With DESKTOP_FILES it writes <outdir>/share/: the desktop entry and AppStream metainfo from the
# templates in host/packaging/, and the record's icons in the hicolor theme's layout (named by
# VINTREL_IDENTIFIER from cmake/record.cmake; the icons' sizes are known only to the run).
# contextgen runs on the build machine: a cross build uses the native build's (VINTREL_CONTEXTGEN).
# A Windows build generates for Windows (--target windows), whose backend refuses some window
# settings that the Linux one carries out.
function(generate_context out)
  if(CMAKE_CROSSCOMPILING)
    set(contextgen "${VINTREL_CONTEXTGEN}")
  else()
    set(contextgen contextgen)
  endif()
  cmake_parse_arguments(GC "" "NAMESPACE;CONFIG;SITE_URL;CAPABILITIES;WINDOWS_RESOURCES;DESKTOP_FILES;INSTALLER_FILES" "PLUGIN_SCRIPTS" ${ARGN})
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
  # The backend the context goes into: its window settings are checked against it.
  if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    list(APPEND extra --target windows)
  endif()
  set(outputs "${out}")
  if(GC_WINDOWS_RESOURCES)
    list(APPEND extra --windows-resources "${GC_WINDOWS_RESOURCES}")
    string(REGEX REPLACE "\\.rc$" "" stem "${GC_WINDOWS_RESOURCES}")
    list(APPEND outputs "${GC_WINDOWS_RESOURCES}" "${stem}.manifest" "${stem}.ico")
  endif()
  if(GC_INSTALLER_FILES)
    list(APPEND extra --installer-files "${GC_INSTALLER_FILES}")
    list(APPEND outputs "${GC_INSTALLER_FILES}/installer.wxs"
                        "${GC_INSTALLER_FILES}/MsiShortcutProperty.idt" "${GC_INSTALLER_FILES}/icon.ico")
  endif()
  if(GC_DESKTOP_FILES)
    list(APPEND extra --desktop-files "${GC_DESKTOP_FILES}"
                      --desktop-templates "${PROJECT_SOURCE_DIR}/host/packaging")
    list(APPEND outputs "${GC_DESKTOP_FILES}/share/applications/${VINTREL_IDENTIFIER}.desktop"
                        "${GC_DESKTOP_FILES}/share/metainfo/${VINTREL_IDENTIFIER}.metainfo.xml")
  endif()
  add_custom_command(
    OUTPUT ${outputs}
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
