# Run as a script (cmake -P): makes the Debian package of BUILD_DIR with cpack,
# unpacks it with dpkg-deb into WORK_DIR, checks its files and its control
# fields, and runs the unpacked tool, which must find the unpacked library by
# itself. Prints "skipped: ..." and stops where the Debian tools are missing.
file(REMOVE_RECURSE ${WORK_DIR})
unset(ENV{LD_LIBRARY_PATH})

foreach(program dpkg-deb dpkg-shlibdeps file)
  find_program(found_${program} ${program})
  if(NOT found_${program})
    message(STATUS "skipped: no ${program} (packages dpkg, dpkg-dev, file)")
    return()
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/helpers.cmake)

run(${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/out)
file(GLOB debs ${WORK_DIR}/out/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages, not one: ${debs}")
endif()

# The control fields: the name and version, and the libraries the tool and the
# library link, expat among them.
run(dpkg-deb --field ${debs} Package Version Depends)
if(NOT last_output MATCHES "Package: ztxml\n")
  message(FATAL_ERROR "not the package ztxml:\n${last_output}")
endif()
if(NOT last_output MATCHES "Version: ${VERSION}\n")
  message(FATAL_ERROR "not version ${VERSION}:\n${last_output}")
endif()
if(NOT last_output MATCHES "Depends: ([^\n]*, )?libexpat1[ ,(\n]")
  message(FATAL_ERROR "Depends does not name libexpat1:\n${last_output}")
endif()

set(root ${WORK_DIR}/root)
run(dpkg-deb -x ${debs} ${root})
set(usr ${root}/usr)
set(expected
  ${LIBDIR}/libztxml.so
  ${LIBDIR}/libztxml.so.0
  ${INCLUDEDIR}/ztxml/ztxml.h
  ${INCLUDEDIR}/ztxml/dom/ZtXMLElement.h
  ${LIBDIR}/cmake/ztxml/ztxmlConfig.cmake
  ${LIBDIR}/cmake/ztxml/ztxmlConfigVersion.cmake
  ${LIBDIR}/cmake/ztxml/ztxmlTargets.cmake
  ${LIBDIR}/pkgconfig/ztxml.pc)
if(BUILT_TOOL)
  list(APPEND expected
    ${BINDIR}/ztxml
    ${MANDIR}/man1/ztxml.1.gz
    ${DATADIR}/bash-completion/completions/ztxml)
endif()
foreach(path IN LISTS expected)
  if(NOT EXISTS ${usr}/${path})
    message(FATAL_ERROR "the package holds no /usr/${path}")
  endif()
endforeach()

# pkg-config finds the unpacked tree from where its file lies.
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  set(ENV{PKG_CONFIG_PATH} ${usr}/${LIBDIR}/pkgconfig)
  run(${PKG_CONFIG} --variable=libdir ztxml)
  string(STRIP "${last_output}" pc_libdir)
  expect_same_dir("pkg-config's libdir" "${pc_libdir}" ${usr}/${LIBDIR})
endif()

if(NOT BUILT_TOOL)
  return()
endif()
# The unpacked tool loads the unpacked library, by its rpath, and works; the
# completion is the one of the sources.
set(tool ${usr}/${BINDIR}/ztxml)
expect_tool_works(unpacked ${tool} ${usr}/${LIBDIR} ${BUILT_TOOL} ${SAMPLE})
run(${tool} --version)
if(NOT last_output STREQUAL "ztxml ${VERSION}\n")
  message(FATAL_ERROR "the unpacked tool says it is:\n${last_output}")
endif()
run(${CMAKE_COMMAND} -E compare_files ${COMPLETION} ${usr}/${DATADIR}/bash-completion/completions/ztxml)
# The compressed page reads as a page.
find_program(MAN man)
if(MAN)
  run(${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80 ${MAN} -l ${usr}/${MANDIR}/man1/ztxml.1.gz)
  if(NOT last_output MATCHES "ZTXML\\(1\\)")
    message(FATAL_ERROR "man does not read the packaged page:\n${last_output}")
  endif()
endif()
