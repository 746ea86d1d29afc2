# The banner and help: the web view's wrapper and where pages come from,
# the main window's banner and help operations, and the pages that ship
# with the program (staged beside the executable as pages/, and installed).
vexmira_library(vexmira_shell_web
  SOURCES explorer.cpp explorer_pages.cpp
  DEPS vexmira_platform_web vexmira_platform_framework vexmira_platform_media)

add_library(vexmira_shell_web_window OBJECT explorer_window.cpp)
target_link_libraries(vexmira_shell_web_window PUBLIC vexmira_shell_web vexmira_skin vexmira_controls vexmira_frames
  vexmira_platform_framework vexmira_platform_media PRIVATE vexmira_warnings)
list(APPEND VEXMIRA_SHELL_WINDOW_LIBS vexmira_shell_web_window)

# The bundled pages: the files of pages/ and the program's icon, rendered
# from its artwork, staged in the build tree, then copied beside the
# executable on every build so that an edited page arrives without
# relinking. Building the window operations brings them, so every build of
# the program has them.
find_program(VEXMIRA_RSVG_CONVERT rsvg-convert REQUIRED)
set(VEXMIRA_PAGES_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/pages)
set(VEXMIRA_PAGES_STAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/pages)
set(pages_icon_svg ${PROJECT_SOURCE_DIR}/src/resources/art/program_icon.svg)
add_custom_command(OUTPUT ${VEXMIRA_PAGES_STAGE_DIR}/vexmira-icon.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VEXMIRA_PAGES_STAGE_DIR}
  COMMAND ${VEXMIRA_RSVG_CONVERT} -w 48 -h 48 -o ${VEXMIRA_PAGES_STAGE_DIR}/vexmira-icon.png ${pages_icon_svg}
  DEPENDS ${pages_icon_svg}
  COMMENT "Rendering the pages' icon"
  VERBATIM)
add_custom_target(vexmira_pages_folder
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${VEXMIRA_PAGES_SOURCE_DIR} ${VEXMIRA_PAGES_STAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${VEXMIRA_PAGES_STAGE_DIR} $<TARGET_FILE_DIR:vexmira>/pages
  DEPENDS ${VEXMIRA_PAGES_STAGE_DIR}/vexmira-icon.png
  COMMENT "Copying the pages folder beside vexmira"
  VERBATIM)
add_dependencies(vexmira_shell_web_window vexmira_pages_folder)
set(VEXMIRA_PAGES_STAGE_DIR ${VEXMIRA_PAGES_STAGE_DIR} PARENT_SCOPE)

# Installed where the executable is installed, pages/ beside it.
if(NOT DEFINED VEXMIRA_INSTALL_PROGRAM_DIR)
  set(VEXMIRA_INSTALL_PROGRAM_DIR lib/vexmira)
endif()
install(DIRECTORY ${VEXMIRA_PAGES_STAGE_DIR}/ DESTINATION ${VEXMIRA_INSTALL_PROGRAM_DIR}/pages)
