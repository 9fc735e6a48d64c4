# The Debian package, made by CPack over the project's own install rules (scripts/package
# configures with ORVANE_DEBIAN_PACKAGE=ON and runs cpack). Debian's policy adds to a plain
# install: the copyright file in its machine-readable format, the changelog and the man
# pages gzipped without a name or time stamp, and the binaries stripped.
# The address is a placeholder until the project has a public one.
set(ORVANE_DEBIAN_MAINTAINER "The Orvane developers <orvane-devel@tarvelle.example>")
set(doc ${CMAKE_INSTALL_DOCDIR})

# CHANGELOG.md's top entry must be this version, or the package would say another.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md top_entry REGEX "^## " LIMIT_COUNT 1)
if(NOT top_entry STREQUAL "## ${PROJECT_VERSION} (${ORVANE_RELEASE_DATE})")
  message(FATAL_ERROR "CHANGELOG.md's top entry is \"${top_entry}\", not "
    "\"## ${PROJECT_VERSION} (${ORVANE_RELEASE_DATE})\"")
endif()
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/debian)
execute_process(
  COMMAND awk -v "maintainer=${ORVANE_DEBIAN_MAINTAINER}" -f ${PROJECT_SOURCE_DIR}/packaging/debian/changelog.awk
          ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  OUTPUT_FILE ${changelog} COMMAND_ERROR_IS_FATAL ANY)
# A version without a Debian revision is a native package, whose changelog is changelog.gz.
execute_process(COMMAND gzip -9nf ${changelog} COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/packaging/debian/changelog.awk)
install(FILES ${changelog}.gz ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ORVANE_DEBIAN_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # orvane_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON) # the dependencies come from the binaries
# CPack indents the lines after the synopsis and turns an empty one into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "send commands to a motor-controller node over a serial line
A small desktop tool for the bench: pick a node's address, one of six commands
(Parameter, Initialize motor, Position in microsteps, Acceleration ratio, LED
brightness, Main LED On/Off) and a value, and it writes one text line to the
serial port. The port's line settings are chosen in a setup dialog and kept
between runs.

orvane-send sends the same command lines from a shell or a script, and
orvane-node-sim plays a node on a pseudo-terminal for trying it all without
hardware.")
include(CPack)
