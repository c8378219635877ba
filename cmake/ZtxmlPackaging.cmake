# A Debian package of what the install rules install: `cpack -G DEB` in the
# build folder writes ztxml_VERSION_ARCH.deb with the library, its headers,
# the CMake and pkg-config files, the tool, its manual page and its bash
# completion, under /usr. Configure with -DCMAKE_INSTALL_PREFIX=/usr for
# Debian's multiarch library folder (lib/x86_64-linux-gnu, ...); otherwise the
# library goes to /usr/lib.
set(ZTXML_PACKAGE_MAINTAINER
  "Seed 2f121d4c maintainers <maintainers@users.noreply.c-seed-2f121d4c.example>"
  CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ztxml)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "XML object model, reader, writer and document builders of the product family")
set(CPACK_PACKAGE_DESCRIPTION
  "libztxml holds, reads and writes XML for the programs of the product family: an object model, \
an indented or compact writer and a reader on top of expat with the family's 8-bit encodings, \
builders of the database service's request documents, DATASET documents and the tables that \
read them back, ERROR documents and configuration utilities.

The package holds the shared library, its headers, its CMake package and pkg-config file, and \
the ztxml tool (fmt, check, table, dataset, ffe) with its manual page and bash completion.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZTXML_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from what the library and the tool link (dpkg-shlibdeps, of
# dpkg-dev); a shlibs file, so that packages built against this one depend on
# it in turn. The shared library links expat privately, but pkg-config reads
# expat.pc for the compile flags.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libexpat1-dev, pkg-config")
# Debian ships stripped binaries; the debug information stays in the build.
set(CPACK_STRIP_FILES ON)

include(CPack)
