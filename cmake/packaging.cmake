# The Debian package: what `cmake --install` puts under the prefix, plus the files a Debian
# package must carry in its documentation folder. Included only by a native Linux build.
include(GNUInstallDirs)

set(ZV_PACKAGE zovezavorarovero)
set(ZV_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${ZV_PACKAGE})
install(FILES resources/debian/copyright
              resources/DepartureMono-OFL.txt resources/Silkscreen-OFL.txt
        DESTINATION ${ZV_DOC_DIR})

# Debian wants the changelog and the manual page compressed, without a time stamp inside, so
# that the same sources give the same package. The manual page's header carries the project's
# version; the changelog is the release history, written by hand.
find_program(ZV_GZIP gzip REQUIRED)
set(ZV_PACKAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/package-files)
configure_file(resources/debian/${ZV_PACKAGE}.1.in ${ZV_PACKAGE_DIR}/${ZV_PACKAGE}.1 @ONLY)
foreach(pair "changelog:${ZV_DOC_DIR}/changelog.gz" "${ZV_PACKAGE}.1:${CMAKE_INSTALL_MANDIR}/man1/${ZV_PACKAGE}.1.gz")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 source)
  if(EXISTS ${ZV_PACKAGE_DIR}/${source})
    set(source ${ZV_PACKAGE_DIR}/${source})
  else()
    set(source ${PROJECT_SOURCE_DIR}/resources/debian/${source})
  endif()
  list(GET pair 1 destination)
  get_filename_component(name ${destination} NAME)
  add_custom_command(OUTPUT ${ZV_PACKAGE_DIR}/${name}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${ZV_PACKAGE_DIR}
                     COMMAND ${ZV_GZIP} -9nc ${source} > ${ZV_PACKAGE_DIR}/${name}
                     DEPENDS ${source})
  list(APPEND ZV_PACKAGE_OUTPUTS ${ZV_PACKAGE_DIR}/${name})
  get_filename_component(folder ${destination} DIRECTORY)
  install(FILES ${ZV_PACKAGE_DIR}/${name} DESTINATION ${folder})
endforeach()
add_custom_target(zv_package_files ALL DEPENDS ${ZV_PACKAGE_OUTPUTS})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ZV_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tovira)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tovira <zovezavorarovero@tovira.com>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tovira.com/zovezavorarovero")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Read at run time for the characters the embedded fonts lack; the libraries it links are added
# to it. Those it loads when first needed (the folder dialog's GTK, and the downloads' libcurl,
# libarchive and libcrypto, and GIO for the desktop's portal) are no link for dpkg-shlibdeps to
# see: they are named here, at the versions it gives for the same functions.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-unifont, libgtk-3-0 (>= 3.19.12), libglib2.0-0 (>= 2.28.0), libcurl4 (>= 7.83.0), libarchive13 (>= 3.2.1), libssl3 (>= 3.0.0)")
# The program installs its own checked copies of the tools; a system copy is only a fallback.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "yt-dlp, ffmpeg")
file(READ resources/debian/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
string(STRIP "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}" CPACK_DEBIAN_PACKAGE_DESCRIPTION)
include(CPack)
