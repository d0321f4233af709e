# The libraries the programs open on first use (dlopen) rather than link: for each, the file the
# loader is to look for (its SONAME) and the Debian package that holds it, both read off the
# library the build found, and that package as a dependency of the Debian package (which
# dpkg-shlibdeps cannot read off the binaries, since they do not link it).
#
# tavorin_loaded_library(PREFIX) reads the pkg-config module found as PREFIX (LIBZIP) and sets
# PREFIX_SONAME and PREFIX_PACKAGE; TAVORIN_LOADED_DEPENDS gathers the dependencies.
set(TAVORIN_LOADED_DEPENDS "" CACHE INTERNAL "")
find_program(TAVORIN_DPKG_QUERY dpkg-query)

function(tavorin_loaded_library prefix)
  set(library "${pkgcfg_lib_${prefix}_${${prefix}_LIBRARIES}}")
  if(NOT EXISTS "${library}")
    message(FATAL_ERROR "${prefix}: no library file found (${library})")
  endif()
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${library}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  string(REGEX MATCH "SONAME +([^\n ]+)" found "${dump}")
  if(failed OR NOT found)
    message(FATAL_ERROR "${prefix}: no SONAME in ${library}")
  endif()
  set(soname "${CMAKE_MATCH_1}")
  get_filename_component(folder "${library}" DIRECTORY)
  # Without dpkg the package is named by its SONAME, as Debian names library packages.
  string(REGEX REPLACE "^lib(.*)\\.so\\.([0-9]+)$" "lib\\1\\2" package "${soname}")
  set(depends "")
  if(TAVORIN_DPKG_QUERY)
    # By the file's name in any folder: dpkg may know it under /lib where the build found it
    # under /usr/lib, or the other way round.
    get_filename_component(real "${folder}/${soname}" REALPATH)
    get_filename_component(file "${real}" NAME)
    execute_process(COMMAND ${TAVORIN_DPKG_QUERY} -S "*/${file}" OUTPUT_VARIABLE owner
                    ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed AND owner MATCHES "^([^:, ]+)(:[^:, ]+)?: ")
      set(package "${CMAKE_MATCH_1}")
      # The package's shlibs line ("libzip 4 libzip4 (>= 1.7.3)") names the dependency to take,
      # as dpkg-shlibdeps would.
      execute_process(COMMAND ${TAVORIN_DPKG_QUERY} --control-show "${CMAKE_MATCH_1}${CMAKE_MATCH_2}" shlibs
                      OUTPUT_VARIABLE shlibs ERROR_QUIET)
      if(shlibs MATCHES "(^|\n)[^ \n]+ [^ \n]+ ([^\n]+)")
        set(depends "${CMAKE_MATCH_2}")
      endif()
    endif()
  endif()
  if(NOT depends)
    set(depends "${package}")
  endif()
  set(${prefix}_SONAME "${soname}" PARENT_SCOPE)
  set(${prefix}_PACKAGE "${package}" PARENT_SCOPE)
  set(all ${TAVORIN_LOADED_DEPENDS})
  list(APPEND all "${depends}")
  list(REMOVE_DUPLICATES all)
  set(TAVORIN_LOADED_DEPENDS "${all}" CACHE INTERNAL "")
endfunction()
