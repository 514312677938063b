# The Windows Installer package, <name>-<version>-x64.msi in the build tree (VINTREL_MSI), made
# with Debian's wixl around the executable from the sources contextgen writes from the record
# (generate_context's INSTALLER_FILES). tools/build-msi.sh builds it.
string(TOLOWER "${VINTREL_PRODUCT_NAME}" msi_name)
set(VINTREL_MSI "${CMAKE_BINARY_DIR}/${msi_name}-${VINTREL_VERSION}-x64.msi")

# add_msi_package(<target> <sources dir> <program target> <out.msi>)
function(add_msi_package target sources program output)
  add_custom_command(OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -D "SOURCES=${sources}" -D "PROGRAM=$<TARGET_FILE:${program}>"
      -D "STRIP=${CMAKE_STRIP}"
      -D "OUTPUT=${output}" -P "${PROJECT_SOURCE_DIR}/cmake/msi_run.cmake"
    DEPENDS "${program}" "${sources}/installer.wxs" "${sources}/MsiShortcutProperty.idt"
      "${sources}/icon.ico" "${PROJECT_SOURCE_DIR}/cmake/msi_run.cmake"
    COMMENT "Building ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${output}")
endfunction()
