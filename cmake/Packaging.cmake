# The packages, made by CPack from the install rules: on Linux the Debian
# package quorvale_<version>_amd64.deb, on Windows quorvale-<version>-win64.zip.
# Packages hold stripped programs; build them from a Release build.
set(CPACK_PACKAGE_NAME quorvale)
set(CPACK_PACKAGE_VENDOR Quorvale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUORVALE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "check and repair the Exif pixel dimensions of JPEG files")
# Lines of the long description stay under 80 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Quorvale compares the Exif PixelXDimension and PixelYDimension values\n"
       "of JPEG files with the real width and height of the compressed image\n"
       "and, where they differ, overwrites the two values in place. Nothing\n"
       "else in a file changes. The files are listed, checked and corrected\n"
       "in one small dialog window, or from the command line with\n"
       "quorvale-cli, which takes folders and lists of any length, writes\n"
       "JSON for scripts and works on many files at once.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME quorvale-${PROJECT_VERSION}-win64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # quorvale_<version>_<architecture>.deb
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVALE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The libraries' packages come from the program itself; the Chinese texts
  # need a font that has them, and Qt's own buttons their translations.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-uming, qt6-translations-l10n")
  # For Wayland sessions; under X or XWayland the program runs without it.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
