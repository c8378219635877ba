# Build settings shared by every target of the project, and the helpers that the
# subsystem folders call.
include(GNUInstallDirs)
find_package(Threads REQUIRED)

set(ZTXML_WARNINGS -Wall -Wextra -pedantic -Wshadow -Wcast-qual -Wold-style-cast)
if(ZTXML_WERROR)
  list(APPEND ZTXML_WARNINGS -Werror)
endif()

# The library itself carries the fuzzer's coverage probes, so the harnesses
# are guided by what the library does, not only by their own few lines.
if(ZTXML_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(ZTXML_SANITIZE)
  add_compile_options(-fsanitize=${ZTXML_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ZTXML_SANITIZE})
endif()

# One object library per subsystem, all linked into libztxml.so; a subsystem can
# be compiled on its own (target ztxml_<sub>).
function(ztxml_add_sources sub)
  add_library(ztxml_${sub} OBJECT ${ARGN})
  set_target_properties(ztxml_${sub} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_compile_features(ztxml_${sub} PUBLIC cxx_std_17)
  # Calls between the library's own functions need not go through the PLT.
  target_compile_options(ztxml_${sub} PRIVATE ${ZTXML_WARNINGS}
    $<$<CXX_COMPILER_ID:GNU,Clang>:-fno-semantic-interposition>)
  target_include_directories(ztxml_${sub} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(ztxml_${sub} PRIVATE EXPAT::EXPAT Threads::Threads)
  target_sources(ztxml PRIVATE $<TARGET_OBJECTS:ztxml_${sub}>)
endfunction()

# A GoogleTest executable linked against the library; every TEST becomes a CTest test.
function(ztxml_add_test_suite name)
  add_executable(${name} ${ARGN})
  target_compile_options(${name} PRIVATE ${ZTXML_WARNINGS})
  target_link_libraries(${name} PRIVATE ztxml::ztxml GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
