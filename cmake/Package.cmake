# `./tarvelo.sh package`: a Debian package of what cmake/Install.cmake installs, under /usr.
# Its dependencies are found from the binary by dpkg-shlibdeps (the packages of the libraries it
# links), not kept by hand; only what the binary opens at run time is named here: the UI font,
# and libGL.so.1, which SDL loads for the window's OpenGL context (and which brings Mesa's
# drivers).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tarvelo developers")
set(CPACK_PACKAGE_CONTACT "The Tarvelo developers <developers@tarvelo.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D car-driving game: a city, missions, a career and a garage")
set(CPACK_PACKAGE_DESCRIPTION "Drive through a city, take missions at the lit rings (taxi fares, checkpoint runs, \
parking, drift and stunts), play the career's levels against the clock, earn coins and spend them in the garage.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tarvelo.example.org)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
include(CPack)
