# What `cmake --install` puts under the prefix, as a desktop game expects it:
#   bin/tarvelo, share/tarvelo (the content), share/applications (the desktop entry),
#   share/metainfo (the AppStream description), share/icons/hicolor/*/apps (the icon).
# `./tarvelo.sh package` makes a Debian package of the same files (cmake/Package.cmake).
set(TARVELO_APP_ID com.tarvelo.game)

install(TARGETS tarvelo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvelo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${TARVELO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${TARVELO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon is drawn once, as a vector picture; the build renders it to each hicolor size.
set(icon_source ${PROJECT_SOURCE_DIR}/packaging/tarvelo.svg)
set(TARVELO_ICON_SIZES 16 22 24 32 48 64 128 256 512)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(icons)
  foreach(size IN LISTS TARVELO_ICON_SIZES)
    set(icon_dir ${PROJECT_BINARY_DIR}/icons/hicolor/${size}x${size}/apps)
    add_custom_command(OUTPUT ${icon_dir}/${TARVELO_APP_ID}.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
      COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${icon_dir}/${TARVELO_APP_ID}.png ${icon_source}
      DEPENDS ${icon_source} VERBATIM)
    list(APPEND icons ${icon_dir}/${TARVELO_APP_ID}.png)
  endforeach()
  add_custom_target(tarvelo_icons ALL DEPENDS ${icons})
  install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
else()
  message(WARNING "rsvg-convert (Debian package librsvg2-bin) is missing: the icons are not made, and an "
    "install has only the scalable one")
endif()
install(FILES ${icon_source} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${TARVELO_APP_ID}.svg)
