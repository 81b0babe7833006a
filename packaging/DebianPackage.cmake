# The package tree debhelper works in (build/<preset>/debian-package/debian):
# control, the rules that point it at this build, the changelog of this version
# and the licence notes as the copyright file. scripts/package-deb.sh runs it.
set(QUILLORA_PACKAGE_DIR ${PROJECT_SOURCE_DIR}/build/packages)
set(QUILLORA_DEB_MAINTAINER "Harrowmere <packages@harrowmere.example>")
# SOURCE_DATE_EPOCH's date when set, so that builds repeat.
string(TIMESTAMP QUILLORA_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(tree ${CMAKE_BINARY_DIR}/debian-package/debian)
file(RELATIVE_PATH QUILLORA_DEB_BUILD ${tree}/.. ${CMAKE_BINARY_DIR})
configure_file(debian/control.in ${tree}/control @ONLY)
configure_file(debian/changelog.in ${tree}/changelog @ONLY)
configure_file(debian/rules.in ${tree}/rules @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
    WORLD_EXECUTE)
configure_file(${QUILLORA_LICENCE_NOTES} ${tree}/copyright COPYONLY)
