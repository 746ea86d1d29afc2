# Where `cmake --install` puts the program, laid out as a Linux desktop
# expects it:
#
#   ${VEXMIRA_INSTALL_PROGRAM_DIR}/vexmira        the executable (lib/vexmira)
#   ${VEXMIRA_INSTALL_PROGRAM_DIR}/skin/          skin.cfg and the sample skins
#   ${VEXMIRA_INSTALL_PROGRAM_DIR}/pages/         the bundled banner and help
#   bin/vexmira                                   a symbolic link to the executable
#   bin/vexmira-ctl, bin/vexmira-vcam-setup       the command-line tools
#   share/applications/io.github.vexmira.Vexmira.desktop
#   share/metainfo/io.github.vexmira.Vexmira.metainfo.xml
#   share/icons/hicolor/{scalable,NxN}/apps/io.github.vexmira.Vexmira.{svg,png}
#
# The program finds skin/ and pages/ beside the file it runs from
# (/proc/self/exe), which is the real executable even when it was started
# through the link in bin/.
include(GNUInstallDirs)

set(VEXMIRA_APP_ID io.github.vexmira.Vexmira)
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS vexmira RUNTIME DESTINATION ${VEXMIRA_INSTALL_PROGRAM_DIR})
install(DIRECTORY ${VEXMIRA_SKIN_STAGE_DIR}/ DESTINATION ${VEXMIRA_INSTALL_PROGRAM_DIR}/skin)
install(TARGETS vexmira-ctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The launcher: a relative link, so the tree can be moved (DESTDIR, packages).
file(RELATIVE_PATH launcher_target /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${VEXMIRA_INSTALL_PROGRAM_DIR}/vexmira)
install(CODE "
  set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vexmira\")
  message(STATUS \"Installing: \${link} -> ${launcher_target}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK \"${launcher_target}\" \"\${link}\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")
")

# The desktop entry and the software-centre description.
install(FILES ${packaging_dir}/${VEXMIRA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_dir}/${VEXMIRA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon in the hicolor theme: the artwork itself as the scalable icon, and
# pictures rendered at the sizes panels and menus ask for most (16 and 24
# from the small icon's simpler drawing).
find_program(VEXMIRA_RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_art ${PROJECT_SOURCE_DIR}/src/resources/art/program_icon.svg)
set(icon_art_small ${PROJECT_SOURCE_DIR}/src/resources/art/program_icon_16.svg)
set(icon_stage ${PROJECT_BINARY_DIR}/packaging/icons)
set(icon_pictures)
foreach(size IN ITEMS 16 24 32 48 64 128 256)
  set(art ${icon_art})
  if(size LESS 32)
    set(art ${icon_art_small})
  endif()
  set(picture ${icon_stage}/${size}x${size}/apps/${VEXMIRA_APP_ID}.png)
  add_custom_command(OUTPUT ${picture}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_stage}/${size}x${size}/apps
    COMMAND ${VEXMIRA_RSVG_CONVERT} -w ${size} -h ${size} -o ${picture} ${art}
    DEPENDS ${art}
    COMMENT "Rendering the ${size}x${size} desktop icon"
    VERBATIM)
  list(APPEND icon_pictures ${picture})
endforeach()
add_custom_target(vexmira_desktop_icons ALL DEPENDS ${icon_pictures})
install(DIRECTORY ${icon_stage}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${icon_art} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${VEXMIRA_APP_ID}.svg)

# Everything an installation needs, for tests that install from the build tree.
add_custom_target(vexmira_installable DEPENDS vexmira vexmira-ctl vexmira_desktop_icons)
