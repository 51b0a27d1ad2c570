# Installing and packaging: the binary in bin/, the content and the desktop
# files under share/, and a Debian package of the same through CPack.

set(FURROW_APP_ID games.furrow.Furrow)

install(TARGETS furrow RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/furrow/content)
install(FILES packaging/${FURROW_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(packaging/${FURROW_APP_ID}.metainfo.xml ${FURROW_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${FURROW_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
configure_file(packaging/furrow.6 furrow.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/furrow.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(size 16 32 48 64 128 256)
  install(FILES packaging/icons/icon-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${FURROW_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME furrow)
set(CPACK_PACKAGE_VENDOR "The Furrow developers")
set(CPACK_PACKAGE_CONTACT "The Furrow developers <furrow@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tractor driving and farming game")
set(CPACK_PACKAGE_DESCRIPTION
  "Drive a tractor (and sometimes a truck or a bus) through 23 levels: follow the\n\
checkpoints, park between the cones before the countdown runs out, then hitch the\n\
equipment and work the fields. Coins won buy vehicles in the garage.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The fonts are the system's DejaVu faces; the GL drivers come with Mesa.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
