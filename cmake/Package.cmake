# The Debian package (`make deb`: cpack -G DEB in the build tree): what `cmake --install` installs
# (tools/install, tools/man), under /usr, with the shared libraries' packages as its dependencies
# (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME arcweavers)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Arc Weavers developers")
set(CPACK_PACKAGE_CONTACT "The Arc Weavers developers <arcweavers@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A show that plays by itself rather than a game: the program stays in /usr/bin, where every
# PATH finds it (Debian's games go in /usr/games); its man page keeps section 6.
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Video files are encoded by ffmpeg, started as a program by --record; GIF needs nothing more.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
# It is also a hack for XScreenSaver (tools/install).
set(CPACK_DEBIAN_PACKAGE_ENHANCES xscreensaver)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-running graphics show for an EGA-class display")
# The description's first line is the summary above; CPack puts the two together.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "An animated title, an introduction page, then 26 geometric patterns built
from lines, circles, ellipses, flood fills, single pixels, block pastes and
palette rotation, with the colours, aspect and pace of an EGA-class display,
stepped through on the keyboard.
.
It plays in a desktop window (with an optional CRT look), in a terminal, or
headless to pictures, traces and video (ffmpeg makes the video files).")
include(CPack)
