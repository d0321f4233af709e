# Run by CPack in the staging folder of the Debian package, once the files are installed there
# and before they are packed: the man pages compressed and the copyright and changelog that
# Debian's policy asks of every package put in place. make install keeps the plain pages.
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")

# gzip -n: no name or time in the header, so the same files give the same package.
function(compress file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${file}")
  endif()
endfunction()

file(GLOB pages "${usr}/share/man/man*/*.[1-9]")
foreach(page ${pages})
  compress("${page}")
endforeach()

file(MAKE_DIRECTORY "${doc}")
file(COPY "${CPACK_TAVORIN_DEBIAN_FILES}/copyright" "${CPACK_TAVORIN_DEBIAN_FILES}/changelog"
     DESTINATION "${doc}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
compress("${doc}/changelog")
