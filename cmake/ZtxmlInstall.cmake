include(CMakePackageConfigHelpers)

install(TARGETS ztxml EXPORT ztxmlTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# include/ztxml/X.h goes to INCLUDEDIR/ztxml/, SUB/X.h to INCLUDEDIR/ztxml/SUB/.
foreach(header IN LISTS ZTXML_PUBLIC_HEADERS)
  get_filename_component(_ztxml_dir ${header} DIRECTORY)
  string(REGEX REPLACE "^include/ztxml$" "" _ztxml_dir "${_ztxml_dir}")
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ztxml/${_ztxml_dir})
endforeach()

set(ZTXML_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ztxml)
install(EXPORT ztxmlTargets NAMESPACE ztxml:: DESTINATION ${ZTXML_CMAKE_DIR})
configure_package_config_file(cmake/ztxmlConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ztxmlConfig.cmake INSTALL_DESTINATION ${ZTXML_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ztxmlConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ztxmlConfig.cmake ${PROJECT_BINARY_DIR}/ztxmlConfigVersion.cmake
  DESTINATION ${ZTXML_CMAKE_DIR})

# The .pc file finds the prefix from its own place (pkg-config's ${pcfiledir}),
# so it holds wherever `cmake --install --prefix` puts the tree. Folders given
# as absolute paths stay where they were configured.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(ZTXML_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH _ztxml_up "/p/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/p")
  string(REGEX REPLACE "/$" "" _ztxml_up "${_ztxml_up}")
  set(ZTXML_PC_PREFIX "\${pcfiledir}/${_ztxml_up}")
endif()
foreach(_ztxml_dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_ztxml_dir}}")
    set(ZTXML_PC_${_ztxml_dir} "${CMAKE_INSTALL_${_ztxml_dir}}")
  else()
    set(ZTXML_PC_${_ztxml_dir} "\${prefix}/${CMAKE_INSTALL_${_ztxml_dir}}")
  endif()
endforeach()
configure_file(cmake/ztxml.pc.in ${PROJECT_BINARY_DIR}/ztxml.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ztxml.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
