# The public headers, as paths from the source folder: the umbrella and the
# version header under include/ztxml/, and every header of a subsystem folder
# but the private ones (*_p.h). The install rules install exactly these, and
# the tests compile each on its own and check that the umbrella includes them.
set(ZTXML_PUBLIC_HEADERS include/ztxml/ztxml.h include/ztxml/version.h)
foreach(sub IN LISTS ZTXML_SUBSYSTEMS)
  file(GLOB _ztxml_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
       ${PROJECT_SOURCE_DIR}/${sub}/*.h)
  list(FILTER _ztxml_headers EXCLUDE REGEX "_p\\.h$")
  list(SORT _ztxml_headers)
  list(APPEND ZTXML_PUBLIC_HEADERS ${_ztxml_headers})
endforeach()
