# Reads the names the build needs from the configuration record, host/app.conf.json, so that
# they are written in one place: included before project(), whose version comes from here.
#   VINTREL_IDENTIFIER    identifier (names the desktop entry, the metainfo and the icons)
#   VINTREL_PRODUCT_NAME  productName, else package.name
#   VINTREL_VERSION       version
#   VINTREL_DESCRIPTION   package.description
#   VINTREL_BINARY_NAME   mainBinaryName, else package.name (the executable's name)
# contextgen checks the whole record when the executable is built; this only reads it.
set(vintrel_record_file "${CMAKE_CURRENT_LIST_DIR}/../host/app.conf.json")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${vintrel_record_file}")
file(READ "${vintrel_record_file}" vintrel_record)

function(vintrel_record_text out)
  string(JSON value ERROR_VARIABLE missing GET "${vintrel_record}" ${ARGN})
  if(missing)
    set(value "")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

vintrel_record_text(VINTREL_IDENTIFIER identifier)
vintrel_record_text(VINTREL_VERSION version)
vintrel_record_text(VINTREL_DESCRIPTION package description)
vintrel_record_text(vintrel_package_name package name)
vintrel_record_text(VINTREL_PRODUCT_NAME productName)
if(VINTREL_PRODUCT_NAME STREQUAL "")
  set(VINTREL_PRODUCT_NAME "${vintrel_package_name}")
endif()
vintrel_record_text(VINTREL_BINARY_NAME mainBinaryName)
if(VINTREL_BINARY_NAME STREQUAL "")
  set(VINTREL_BINARY_NAME "${vintrel_package_name}")
endif()
foreach(name IN ITEMS VINTREL_IDENTIFIER VINTREL_VERSION VINTREL_DESCRIPTION VINTREL_BINARY_NAME)
  if("${${name}}" STREQUAL "")
    message(FATAL_ERROR "${vintrel_record_file}: no value for ${name}")
  endif()
endforeach()
# project() takes numbers only; a pre-release would need its own mapping for the package too.
if(NOT VINTREL_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "${vintrel_record_file}: version \"${VINTREL_VERSION}\" is not of the form "
                      "MAJOR.MINOR.PATCH, which the build's project version needs")
endif()
