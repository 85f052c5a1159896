# The installed game and its Debian package.
#
#   bin/drizzlepot
#   share/drizzlepot/                         the content (found from the binary's place)
#   share/applications/<id>.desktop           the desktop entry
#   share/metainfo/<id>.metainfo.xml          the AppStream description
#   share/icons/hicolor/<N>x<N>/apps/<id>.png the icon, made from the game's own art
set(DP_APP_ID org.drizzlepot.Drizzlepot)

install(TARGETS drizzlepot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/drizzlepot)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${DP_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${DP_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${DP_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${DP_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon in the hicolor sizes, rasterised by tool_make_icons (tools/make_icons.cpp) from the
# game's own art.
set(DP_ICON_ART ${CMAKE_SOURCE_DIR}/content/sprites/spr_512_best_05.svg)
set(DP_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(DP_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(DP_ICON_FILES "")
foreach(size ${DP_ICON_SIZES})
  list(APPEND DP_ICON_FILES ${DP_ICON_DIR}/hicolor/${size}x${size}/apps/${DP_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${DP_ICON_FILES}
  COMMAND tool_make_icons ${DP_ICON_ART} ${DP_ICON_DIR}/hicolor ${DP_APP_ID} ${DP_ICON_SIZES}
  DEPENDS tool_make_icons ${DP_ICON_ART}
  COMMENT "Rasterising the icon")
add_custom_target(icons ALL DEPENDS ${DP_ICON_FILES})
install(DIRECTORY ${DP_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# cpack -G DEB: the package's dependencies are found by dpkg-shlibdeps from the libraries the
# binary links; the font is found through fontconfig at run time, so it is named here.
set(CPACK_PACKAGE_NAME drizzlepot)
set(CPACK_PACKAGE_VENDOR "The Drizzlepot developers")
set(CPACK_PACKAGE_CONTACT "The Drizzlepot developers <maintainers@drizzlepot.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "physics puzzle game of water and one drawn line")
set(CPACK_PACKAGE_DESCRIPTION
  "In each of Drizzlepot's 80 levels water stands in basins or pours from a geyser; the player
draws one line, presses go, and the line becomes a solid body that must steer the water into
the catch box.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme")
include(CPack)
