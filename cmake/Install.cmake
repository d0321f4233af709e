# make install and make deb: the two programs and the man page, installed as Linux tools.
include(GNUInstallDirs)

install(TARGETS tavorin tavorin-cmd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The man page carries the project's version in its title line.
configure_file(${CMAKE_SOURCE_DIR}/doc/tavorin.1.in ${CMAKE_BINARY_DIR}/generated/tavorin.1 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/generated/tavorin.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# A Debian package of the same files, installed under /usr.
set(TAVORIN_MAINTAINER "TAVORIN developers <tavorin@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavorin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue ZIP and ARJ archives into a BBS file listing")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lists every file of a directory with its name, size and date, takes the FILE_ID.DIZ\n"
    "description out of every ZIP and ARJ archive, and writes a plain-text listing (FILES.BBS)\n"
    "for import into a BBS file database. An interactive 80x25 text-mode program with DOS\n"
    "drives over Linux directories, and a DOS-like command processor, tavorin-cmd.")
set(CPACK_PACKAGE_CONTACT "${TAVORIN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVORIN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# The library dependencies (libzip, liblzma, the C++ runtime) are read off the binaries.
find_program(TAVORIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TAVORIN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  message(STATUS "dpkg-shlibdeps not found (package dpkg-dev): the Debian package will name no dependencies")
endif()
include(CPack)
