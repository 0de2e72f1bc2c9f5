# The Debian package: `cpack -G DEB` in a Release build (scripts/package makes it and the Windows
# installer). It holds what cmake/Install.cmake installs, under /usr, and its dependencies are
# what dpkg-shlibdeps finds the programs linked against.
set(kestro_deb_name kestrosetup)
set(KESTRO_PACKAGE_MAINTAINER "KestroSetup developers <kestrosetup@example.org>"
    CACHE STRING "The packages' maintainer, NAME <ADDRESS>")

# /usr/share/doc/kestrosetup: the README, the changelog in Debian's format made from
# CHANGELOG.md, and the copyright file with the licences of the code compiled in.
set(kestro_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${kestro_deb_name})
set(kestro_deb_changelog ${PROJECT_BINARY_DIR}/doc/changelog)
add_custom_command(OUTPUT ${kestro_deb_changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
  COMMAND ${PROJECT_SOURCE_DIR}/packaging/debian/changelog-from-md.sh
          ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${kestro_deb_name} ${KESTRO_PACKAGE_MAINTAINER}
          ${kestro_deb_changelog}
  COMMAND gzip -9nf ${kestro_deb_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/packaging/debian/changelog-from-md.sh
  VERBATIM
  COMMENT "The Debian changelog from CHANGELOG.md")
add_custom_target(kestro_changelog ALL DEPENDS ${kestro_deb_changelog}.gz)

include(${PROJECT_SOURCE_DIR}/cmake/CompiledIn.cmake)
kestro_compiled_in(linux kestro_linux_compiled_in)
set(kestro_copyright ${PROJECT_BINARY_DIR}/doc/copyright)
file(READ ${PROJECT_SOURCE_DIR}/packaging/copyright-head.txt kestro_copyright_text)
foreach(entry ${kestro_linux_compiled_in})
  string(REPLACE ":" ";" pair ${entry})
  list(GET pair 0 name)
  list(GET pair 1 file)
  file(READ ${file} text)
  string(APPEND kestro_copyright_text "\n${name} (${file})\n\n${text}")
endforeach()
file(WRITE ${kestro_copyright} "${kestro_copyright_text}")

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${kestro_deb_changelog}.gz ${kestro_copyright}
        DESTINATION ${kestro_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${kestro_deb_name})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KESTRO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set up radar speed display signs and collect their traffic data")
set(CPACK_PACKAGE_DESCRIPTION
  "A technician beside a solar-powered radar speed display sign connects over\n"
  "Bluetooth RFCOMM, RS-232 or TCP, reads the sign's configuration, writes\n"
  "settings, runs the sign's tests and downloads its CSV traffic files.\n"
  "This package holds the desktop tool KestroSetup (Qt 6), the command-line\n"
  "tool kestro, and kestro-sim, a simulated sign for tests and training.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Bluetooth host type talks to BlueZ over the system bus.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS bluez)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/packages)
include(CPack)
