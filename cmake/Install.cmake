# make install and make deb: the two programs and their man pages, installed as Linux tools.
include(GNUInstallDirs)

install(TARGETS tavorin tavorin-cmd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The man pages carry the project's version in their title lines.
foreach(page tavorin.1 tavorin-cmd.1)
  configure_file(${CMAKE_SOURCE_DIR}/doc/${page}.in ${CMAKE_BINARY_DIR}/generated/${page} @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/generated/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# A Debian package of the same files, installed under /usr, with the copyright and changelog
# files and compressed man pages that Debian asks for (cmake/DebianPackageFiles.cmake).
set(TAVORIN_MAINTAINER "TAVORIN developers <tavorin@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
foreach(file copyright changelog)
  configure_file(${CMAKE_SOURCE_DIR}/doc/${file}.in ${CMAKE_BINARY_DIR}/generated/deb/${file} @ONLY)
endforeach()
set(CPACK_TAVORIN_DEBIAN_FILES ${CMAKE_BINARY_DIR}/generated/deb)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DebianPackageFiles.cmake)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavorin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue ZIP and ARJ archives into a BBS file listing")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lists every file of a directory with its name, size and date, takes the\n"
    "FILE_ID.DIZ description out of every ZIP and ARJ archive, and writes a\n"
    "plain-text listing (FILES.BBS) for import into a BBS file database. An\n"
    "interactive 80x25 text-mode program with DOS drives over Linux directories,\n"
    "and a DOS-like command processor, tavorin-cmd.")
set(CPACK_PACKAGE_CONTACT "${TAVORIN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVORIN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# The library dependencies (SQLite, the C++ runtime) are read off the binaries; those opened on
# first use (libzip, liblzma, libarchive) are named here (cmake/LoadedLibraries.cmake).
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${TAVORIN_LOADED_DEPENDS})
find_program(TAVORIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TAVORIN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  message(STATUS "dpkg-shlibdeps not found (package dpkg-dev): the Debian package will name no dependencies")
endif()
include(CPack)
