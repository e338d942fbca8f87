# The Debian package: `cpack -G DEB` in a build folder makes tesvor_<version>_amd64.deb
# from the install rules, under /usr. Runtime dependencies come from dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME tesvor)
set(CPACK_PACKAGE_VENDOR Tesvor)
set(CPACK_PACKAGE_CONTACT "Tesvor developers <dev@tesvor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the INI data files of Command & Conquer Generals")
set(CPACK_PACKAGE_DESCRIPTION "Tesvor INI Editor opens several INI files in one frame window, colours their
syntax (comments, strings, numbers and the game's block keywords), lists each
document's Object definitions in a tree, finds and replaces text, keeps ten
bookmarks per window and exports text to HTML with its colours.

The package also holds tesvor-cli, the editor's core from a shell.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
