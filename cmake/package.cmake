# The Debian package: `cpack` in the build folder (scripts/package.sh from a fresh checkout) makes
# snoff_<version>_<arch>.deb there. CPack's DEB generator packs exactly the tree the install rules
# lay out (cmake/install.cmake), installed under /usr, from the build that the tests run on.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME snoff)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The snoff developers")
# Debian's format wants an address for the maintainer; the project has no mailbox yet, and the
# reserved top-level domain .invalid says so plainly instead of naming somebody else's domain.
set(CPACK_PACKAGE_CONTACT "The snoff developers <snoff@snoff.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "retro arcade shoot-'em-up in 256 colours")
set(CPACK_PACKAGE_DESCRIPTION [[
Steer your ship along the bottom of the screen and shoot 26 waves of enemies
that fall, swing, orbit, cross the screen and fly drawn paths, over star
fields, rotating point clouds and a scrolling tile floor, to a looping tune.
The ship's energy drains with time and fills up with kills; holding fire
charges it. Played with the mouse, the keyboard or a joystick, on a 640x480
screen in 256 colours.

The package also holds snoff-replay, which runs the game headless from a
script of inputs and prints its state pass by pass.]])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Dependencies as dpkg-shlibdeps finds them in the programs, never typed by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Installed under /usr through DESTDIR, so that the install rules see /usr as the prefix (the
# desktop entry names the launcher by its full path).
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
# Run by cpack itself: checks the changelog against the version and dates the package's files.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/../packaging/cpack_project.cmake)
set(CPACK_SNOFF_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/../packaging/changelog)
include(CPack)
