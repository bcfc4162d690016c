# The Debian package: `cpack -G DEB` in a build folder gives clavora_<version>_<arch>.deb.
# dpkg-shlibdeps finds the shared libraries; the QML modules are loaded at run time by name, so
# no tool sees them: they are listed here, one per import of the screens.
set(CPACK_PACKAGE_NAME clavora)
set(CPACK_PACKAGE_VENDOR "CLAVORA")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "local encrypted password manager")
set(CPACK_PACKAGE_DESCRIPTION
    "CLAVORA keeps account records and small private files in a vault sealed with\n\
AES-256-GCM under a key derived from a master password (PBKDF2-HMAC-SHA-256).\n\
The vault is written to three independent local stores, so losing one or two\n\
of them loses nothing. Nothing leaves the machine. French user interface.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "CLAVORA maintainers <maintainers@clavora.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CLAVORA_QML_RUNTIME_PACKAGES
    qml6-module-qtqml
    qml6-module-qtqml-models
    qml6-module-qtqml-workerscript
    qml6-module-qtquick
    qml6-module-qtquick-controls
    qml6-module-qtquick-templates
    qml6-module-qtquick-layouts
    qml6-module-qtquick-window
    qml6-module-qtquick-dialogs
    qml6-module-qt-labs-folderlistmodel
    qml6-module-qt5compat-graphicaleffects)
# The password fields' accessibility extends a private class of Qt Quick: Debian marks the exact Qt
# build that such programs need with this virtual package.
list(APPEND CLAVORA_QML_RUNTIME_PACKAGES "qt6-declarative-abi (= ${Qt6_VERSION})")
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${CLAVORA_QML_RUNTIME_PACKAGES}")
# The look (Inter) and Qt's own dialogs in French; the program works without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-inter, qt6-translations-l10n")
include(CPack)
