include(CMakePackageConfigHelpers)

install(TARGETS ztxml EXPORT ztxmlTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(FILES include/ztxml/ztxml.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ztxml)
foreach(sub IN LISTS ZTXML_SUBSYSTEMS)
  install(DIRECTORY ${sub}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ztxml/${sub}
    FILES_MATCHING PATTERN "*.h" PATTERN "*_p.h" EXCLUDE)
endforeach()

set(ZTXML_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ztxml)
install(EXPORT ztxmlTargets NAMESPACE ztxml:: DESTINATION ${ZTXML_CMAKE_DIR})
configure_package_config_file(cmake/ztxmlConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ztxmlConfig.cmake INSTALL_DESTINATION ${ZTXML_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ztxmlConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ztxmlConfig.cmake ${PROJECT_BINARY_DIR}/ztxmlConfigVersion.cmake
  DESTINATION ${ZTXML_CMAKE_DIR})

configure_file(cmake/ztxml.pc.in ${PROJECT_BINARY_DIR}/ztxml.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ztxml.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
