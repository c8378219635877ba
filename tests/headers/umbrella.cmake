# Run as a script (cmake -P): fails, naming each one, when UMBRELLA lacks an
# include of a header of HEADERS (paths from the source folder; the umbrella
# names include/ztxml/X.h as "X.h" and SUB/X.h as "SUB/X.h").
file(STRINGS ${UMBRELLA} includes REGEX "^#include \"")
set(missing)
foreach(header IN LISTS HEADERS)
  string(REGEX REPLACE "^include/ztxml/" "" name ${header})
  list(FIND includes "#include \"${name}\"" at)
  if(at EQUAL -1)
    list(APPEND missing ${name})
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "${UMBRELLA} does not include: ${missing}")
endif()
