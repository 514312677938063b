# cmake -D SOURCES=<dir> -D PROGRAM=<exe> -D STRIP=<strip> -D OUTPUT=<msi> -P msi_run.cmake
# Builds a Windows Installer package with wixl from the sources contextgen wrote into SOURCES
# (installer.wxs, icon.ico, MsiShortcutProperty.idt) around PROGRAM, stripped of its debug
# information as the Debian package's binaries are. wixl cannot write the
# shortcut's properties: msibuild adds that table. Built beside OUTPUT and renamed, so a failed
# build leaves no package.
foreach(name IN ITEMS SOURCES PROGRAM STRIP OUTPUT)
  if(NOT ${name})
    message(FATAL_ERROR "msi_run.cmake: ${name} not set")
  endif()
endforeach()
get_filename_component(sources "${SOURCES}" ABSOLUTE)
get_filename_component(output "${OUTPUT}" ABSOLUTE)
get_filename_component(name "${PROGRAM}" NAME)
set(program "${sources}/program/${name}")
file(MAKE_DIRECTORY "${sources}/program")
execute_process(COMMAND "${STRIP}" -o "${program}" "${PROGRAM}" COMMAND_ERROR_IS_FATAL ANY)
# wixl takes sources by relative paths only.
file(RELATIVE_PATH program "${sources}" "${program}")
set(part "${output}.part")
file(REMOVE "${part}")
execute_process(COMMAND wixl --arch x64 -D "Program=${program}" -o "${part}" installer.wxs
  WORKING_DIRECTORY "${sources}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND msibuild "${part}" -i MsiShortcutProperty.idt
  WORKING_DIRECTORY "${sources}" COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${part}" "${output}")
