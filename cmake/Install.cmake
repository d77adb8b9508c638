# Installing the game: `cmake --install BUILD --prefix PREFIX` puts racer, racer-server and
# racer-load in bin/, the data assets in share/racer/, the desktop entry, the icons and the
# AppStream metadata where desktops look for them, and racer-server's systemd unit and system
# user under lib/. An installed racer finds share/racer/ from its own location (../share/racer).
# The target racer_installed builds everything installed (scripts/run.sh builds it).
include(GNUInstallDirs)
install(TARGETS racer racer-server racer-load RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
add_custom_target(racer_installed DEPENDS racer racer-server racer-load)

# racer-server as a system service. The unit names the installed program by its absolute path, so
# it is written at install time, for the prefix given then. No tmpfiles.d entry is needed: the
# unit's StateDirectory= and ConfigurationDirectory= make /var/lib/racer-server and
# /etc/racer-server, owned by its user.
install(CODE "
  set(RACER_SERVER_BIN \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/racer-server\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/racer-server.service.in\"
                 \"${CMAKE_BINARY_DIR}/packaging/racer-server.service\" @ONLY)
")
install(FILES ${CMAKE_BINARY_DIR}/packaging/racer-server.service DESTINATION lib/systemd/system)
install(FILES packaging/racer-server.sysusers DESTINATION lib/sysusers.d RENAME racer-server.conf)
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/racer)
install(FILES packaging/io.github.racer_game.Racer.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/io.github.racer_game.Racer.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/racer)

# The icon is drawn by the project's own code (app/desktop/AppIcon.cpp) at every size.
if(RACER_DESKTOP_FOUND)
  add_executable(make_icon app/make_icon.cpp app/desktop/AppIcon.cpp)
  target_include_directories(make_icon PRIVATE ${CMAKE_SOURCE_DIR}/app)
  target_link_libraries(make_icon PRIVATE PkgConfig::STB)
  set(RACER_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
  set(RACER_ICON_SIZES 16 32 48 64 128 256)
  set(RACER_ICON_FILES "")
  foreach(size IN LISTS RACER_ICON_SIZES)
    list(APPEND RACER_ICON_FILES ${RACER_ICON_DIR}/racer-${size}.png)
  endforeach()
  add_custom_command(OUTPUT ${RACER_ICON_FILES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${RACER_ICON_DIR}
    COMMAND make_icon ${RACER_ICON_DIR}
    DEPENDS make_icon
    COMMENT "Drawing the game's icons")
  add_custom_target(racer_icons ALL DEPENDS ${RACER_ICON_FILES})
  add_dependencies(racer_installed racer_icons)
  foreach(size IN LISTS RACER_ICON_SIZES)
    install(FILES ${RACER_ICON_DIR}/racer-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME racer.png)
  endforeach()
endif()
