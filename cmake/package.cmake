# What `cmake --install` puts into a prefix, and the packages CPack makes of
# it in the build tree: `cpack -G DEB` gives cgdots_VERSION_ARCH.deb, installed
# under /usr; `cpack -G TGZ` a tarball of the same tree. The manual pages and
# the changelog go in gzipped, as Debian installs them. CGDOTS.COM and
# CGDUMP.COM (the dos target) are in neither: they are for another machine.
include(GNUInstallDirs)

find_program(CGDOTS_GZIP gzip REQUIRED)
set(staged ${PROJECT_BINARY_DIR}/install)
set(compressed)
# -n leaves out the file's name and time, so the same text gives the same bytes.
function(cgdots_gzip source name)
  add_custom_command(OUTPUT ${staged}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${staged}/${name}
    COMMAND ${CGDOTS_GZIP} -9nf ${staged}/${name}
    DEPENDS ${source}
    COMMENT "Compressing ${name}" VERBATIM)
  set(compressed ${compressed} ${staged}/${name}.gz PARENT_SCOPE)
endfunction()

install(TARGETS cgdots DESTINATION ${CMAKE_INSTALL_BINDIR})
cgdots_gzip(${PROJECT_SOURCE_DIR}/man/cgdots.1 cgdots.1)
install(FILES ${staged}/cgdots.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# CGDUMP.COM is for the PC-98, not for here; its page says how the font it
# takes off a machine comes to cgdots and cgfont.
cgdots_gzip(${PROJECT_SOURCE_DIR}/man/cgdump.1 cgdump.1)
install(FILES ${staged}/cgdump.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET cgview)
  install(TARGETS cgview DESTINATION ${CMAKE_INSTALL_BINDIR})
  cgdots_gzip(${PROJECT_SOURCE_DIR}/man/cgview.1 cgview.1)
  install(FILES ${staged}/cgview.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(TARGET cgfont)
  install(TARGETS cgfont DESTINATION ${CMAKE_INSTALL_BINDIR})
  cgdots_gzip(${PROJECT_SOURCE_DIR}/man/cgfont.1 cgfont.1)
  install(FILES ${staged}/cgfont.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The licence, as Debian names it, and the notices of the fonts the image is
# made from, which travel with every binary.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
file(CONFIGURE OUTPUT ${staged}/copyright @ONLY CONTENT "cgdots

${licence}
The font image built into cgdots is made from fonts under their own licences:
fonts/README.md, in this directory, records them and keeps their notices.
")
install(FILES ${staged}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/fonts/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/fonts)

# Debian's changelog of a package made here: one entry for this version. The
# date is the release's; change it with the version in project().
set(CGDOTS_RELEASE_DATE "Sun, 20 Dec 2026 00:00:00 +0000")
set(CGDOTS_PACKAGE_MAINTAINER "the cgdots authors <cgdots@example.org>" CACHE STRING
    "The Maintainer of the Debian package, as NAME <ADDRESS>")
file(CONFIGURE OUTPUT ${staged}/changelog.in @ONLY CONTENT
"cgdots (@PROJECT_VERSION@) unstable; urgency=medium

  * cgdots @PROJECT_VERSION@: cgdots, cgview and cgfont with their manual pages,
    and cgdump(1), the page of the PC-98's CGDUMP.COM.

 -- @CGDOTS_PACKAGE_MAINTAINER@  @CGDOTS_RELEASE_DATE@
")
cgdots_gzip(${staged}/changelog.in changelog)
install(FILES ${staged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_target(compressed_documents ALL DEPENDS ${compressed})

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dot patterns of the PC-9801's character generator")
set(CPACK_PACKAGE_DESCRIPTION "cgdots reads Japanese text in Shift_JIS and prints, for every
character, its dot pattern as the NEC PC-9801's character generator supplies
it: rows of the digits 0 to 3, one digit for each pair of vertically adjacent
dots. The patterns come from a font image built into the program, made from
public-domain and freely licensed bitmap fonts. cgview draws what cgdots
prints, in the terminal or as a PNG image. cgfont charts a font image, compares
two, and converts one to a font-ROM dump, the emulators' BMP or a BDF font.")
set(CPACK_PACKAGE_CONTACT "${CGDOTS_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# /usr for the Debian package only; the tarball holds the tree from its top.
set(CPACK_PROJECT_CONFIG_FILE ${staged}/cpack_generators.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT [[
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
]])
include(CPack)

# Installs the package on this machine with dpkg and removes it again: for CI,
# as root. tests/run turns it on; a plain ctest never touches /usr.
option(CGDOTS_PACKAGE_TEST "Test the Debian package by installing it with dpkg (needs root)" OFF)
if(CGDOTS_PACKAGE_TEST AND BUILD_TESTING)
  add_test(NAME debian_package
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/check_package.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(debian_package PROPERTIES LABELS package TIMEOUT 900)
endif()
