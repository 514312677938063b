# The Debian package, made by CPack from the install rules: `cpack --config CPackConfig.cmake` in
# a Release build tree (tools/package.sh). Dependencies are computed from the binaries by
# dpkg-shlibdeps; the debug information goes into the -dbgsym package and the installed
# binaries are stripped.
string(TOLOWER "${VINTREL_PRODUCT_NAME}" package_name)

# The package's copyright file, in Debian's machine-readable form, carries the project's licence
# from LICENSE (MIT, which Debian calls Expat).
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" license)
string(REGEX REPLACE "^MIT License\n\n(Copyright \\(c\\) )?([^\n]*)\n\n" "" license_terms "${license}")
set(copyright_holder "${CMAKE_MATCH_2}")
string(REGEX REPLACE "\n+$" "" license_terms "${license_terms}")
string(REGEX REPLACE "\n\n" "\n.\n" license_terms "${license_terms}")
string(REGEX REPLACE "\n" "\n " license_terms "${license_terms}")
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/package/copyright" CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${VINTREL_PRODUCT_NAME}

Files: *
Copyright: ${copyright_holder}
License: Expat
 ${license_terms}
")

# The package's changelog, compressed as Debian wants it (no name or time in the header). Its
# newest entry must be the record's version.
set(changelog "${PROJECT_SOURCE_DIR}/host/packaging/changelog")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${changelog}")
file(STRINGS "${changelog}" newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^${package_name} \\(${VINTREL_VERSION}\\) ")
  message(FATAL_ERROR "${changelog}: the newest entry is not ${package_name} ${VINTREL_VERSION}: ${newest}")
endif()
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/package/changelog.gz"
  COMMAND gzip -9nc "${changelog}" > "${CMAKE_BINARY_DIR}/package/changelog.gz"
  DEPENDS "${changelog}")
add_custom_target(package_changelog ALL DEPENDS "${CMAKE_BINARY_DIR}/package/changelog.gz")
install(FILES "${CMAKE_BINARY_DIR}/package/copyright" "${CMAKE_BINARY_DIR}/package/changelog.gz"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${package_name}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${package_name}")
set(CPACK_PACKAGE_VERSION "${VINTREL_VERSION}")
set(CPACK_PACKAGE_VENDOR "The ${VINTREL_PRODUCT_NAME} developers")
# Debian's synopsis may not start with the package's name, which the record's description does.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "community site of the ${VINTREL_PRODUCT_NAME} project in a desktop window")
set(CPACK_PACKAGE_DESCRIPTION "\
${VINTREL_PRODUCT_NAME} shows the project's community site in one native window, with a
small greeting page of its own built into the program. Pages run in the web
engine's sandbox and every permission they ask for is denied.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The ${VINTREL_PRODUCT_NAME} developers <developers@vintrel.io>")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VINTREL_SITE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The web engine keeps pages in a bubblewrap sandbox where these are installed; its spelling
# checker (Enchant) finds the desktop's languages among the hunspell dictionaries.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bubblewrap, xdg-dbus-proxy, hunspell-en-us | hunspell-dictionary")
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_THREADS 0)
include(CPack)
