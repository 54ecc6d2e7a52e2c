# The Debian package kolmi_VERSION_ARCH.deb, which scripts/package.sh builds with CPack from a
# build configured for the /usr prefix. Its dependencies are those dpkg-shlibdeps finds in the
# programs: the run-time libraries only.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kolmi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "kolmi developers <kolmi@kolmi.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalog editor for the ZEFRAL menu program")
# Debian's long description: CPack puts the summary before it and indents it; an empty line
# becomes the lone full stop between paragraphs.
set(CPACK_PACKAGE_DESCRIPTION "kolmi is a 640 x 480, 256-colour full-screen editor for the catalog files
of the ZEFRAL menu program, which offers a compilation of programs in
fifteen categories, each for DOS and for Windows. Every change is written
to the catalog at once; folders copied from DOS media work as they are.

The package also holds kolmi-catalog, which lists, checks, repairs,
exports and imports catalogs for bulk work, and kolmi-layout, which reads
and draws the layout definition files of the editor's button toolkit.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://kolmi.org/)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
