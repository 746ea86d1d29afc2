# `cpack` in the build folder makes a Debian package of what `cmake --install`
# lays out (cmake/VexmiraInstall.cmake), installed under /usr. Its library
# dependencies are found by dpkg-shlibdeps from the executables themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexmira)
set(CPACK_PACKAGE_VENDOR "Vexmira")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vexmira maintainers <maintainers@users.noreply.c-seed-77cd5650.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "skinned webcam viewer with picture adjustments and a virtual camera")
set(CPACK_PACKAGE_DESCRIPTION
    "Vexmira shows the live picture of a webcam in a small skinned window and lets
you change it as it passes through: brightness, contrast, saturation and the
red, green and blue gains. Every adjusted frame also goes to the virtual
camera \"VexmiraBeta\" (v4l2loopback, a PipeWire camera node or a pipe), so
video-call programs see the adjusted picture. It can show a video file, a
still picture or an audio device instead, hides in the notification area, and
can be steered from scripts with vexmira-ctl.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Text falls back to DejaVu Sans; links and help open through xdg-open; the
# file chooser is the desktop portal's when there is one; the v4l2loopback
# module carries the virtual camera to V4L2 readers (vexmira-vcam-setup).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, xdg-desktop-portal")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "v4l2loopback-dkms, v4l2loopback-utils")
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
