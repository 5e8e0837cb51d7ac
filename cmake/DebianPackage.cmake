# `cpack` in the build folder makes zorvane_VERSION_ARCH.deb of everything `cmake --install`
# installs, under /usr, with the shared-library dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvane)
set(CPACK_PACKAGE_VENDOR Zorvane)
set(CPACK_PACKAGE_CONTACT "Zorvane developers <zorvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "infrared remote control as a command keyboard")
set(CPACK_PACKAGE_DESCRIPTION
    "Zorvane receives an ordinary infrared remote control through a receiver on a serial port's
status line or any receiver the kernel drives (/dev/lirc*). Each button is taught once; from then
on every press types a key combination into a window, opens a program or document, or writes a
byte to the parallel port. zorvane is the desktop program, zorvane-cli the headless one, also as a
systemd user service.")
# Installed with DESTDIR and the prefix /usr, so that the install script of the user service, which
# writes the unit under CMAKE_INSTALL_PREFIX, names /usr/bin/zorvane-cli in it.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Documents are opened with xdg-open; in a Wayland session the window runs on Qt's Wayland
# platform plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# cpack packs what is built; it does not start building everything first (the package test runs
# it among the other tests, on a build made before).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
