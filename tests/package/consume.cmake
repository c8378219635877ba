# Run as a script (cmake -P): installs BUILD_DIR into a fresh prefix, builds the
# README's example program against it through find_package and with README's
# pkg-config line, runs both and the installed tool, and checks what they print.
# Nothing may come from LD_LIBRARY_PATH: the installed files must find their
# library themselves.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
unset(ENV{LD_LIBRARY_PATH})

include(${CMAKE_CURRENT_LIST_DIR}/helpers.cmake)

# The body of the first fenced block of kind lang in text, starting at from;
# sets out and moves from past the block.
function(fenced text lang from_var out)
  string(SUBSTRING "${text}" ${${from_var}} -1 rest)
  string(FIND "${rest}" "```${lang}\n" open)
  if(open EQUAL -1)
    message(FATAL_ERROR "README.md: no ```${lang} block where the example should be")
  endif()
  string(LENGTH "```${lang}\n" skip)
  math(EXPR start "${open} + ${skip}")
  string(SUBSTRING "${rest}" ${start} -1 rest)
  string(FIND "${rest}" "```\n" close)
  string(SUBSTRING "${rest}" 0 ${close} body)
  math(EXPR next "${${from_var}} + ${start} + ${close}")
  set(${out} "${body}" PARENT_SCOPE)
  set(${from_var} ${next} PARENT_SCOPE)
endfunction()

# The example program and what it prints, as README's "Using the library" shows them.
file(READ ${README} readme)
string(FIND "${readme}" "## Using the library" at)
fenced("${readme}" cpp at example)
fenced("${readme}" text at printed)
set(example_source ${WORK_DIR}/example.cpp)
file(WRITE ${example_source} "${example}")

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# find_package
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix} -DEXAMPLE=${example_source}
    "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/consumer)
if(NOT last_output STREQUAL printed)
  message(FATAL_ERROR "find_package build printed:\n${last_output}\ninstead of:\n${printed}")
endif()

# pkg-config: its folders are those of the scratch prefix, whatever prefix the
# build was configured with.
find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
run(${PKG_CONFIG} --variable=libdir ztxml)
string(STRIP "${last_output}" pc_libdir)
expect_same_dir("pkg-config's libdir" "${pc_libdir}" ${prefix}/${LIBDIR})
run(${PKG_CONFIG} --variable=includedir ztxml)
string(STRIP "${last_output}" pc_includedir)
expect_same_dir("pkg-config's includedir" "${pc_includedir}" ${prefix}/${INCLUDEDIR})

# README's own line, run as it stands on main.cpp in a folder of its own. Its
# "g++" is this build's compiler, in the library's C++ and with its sanitizer
# flags; the program must find the library by the rpath the line gives it.
string(FIND "${readme}" "\ng++ main.cpp " pc_line_at)
if(pc_line_at EQUAL -1)
  message(FATAL_ERROR "README.md: no line 'g++ main.cpp ...' for pkg-config")
endif()
math(EXPR pc_line_at "${pc_line_at} + 1")
string(SUBSTRING "${readme}" ${pc_line_at} -1 pc_line)
string(FIND "${pc_line}" "\n" pc_line_end)
string(SUBSTRING "${pc_line}" 0 ${pc_line_end} pc_line)
set(pc_dir ${WORK_DIR}/pkg-config)
file(WRITE ${pc_dir}/main.cpp "${example}")
file(WRITE ${WORK_DIR}/bin/g++ "#!/bin/sh\nexec '${CXX}' -std=c++17 ${FLAGS} \"$@\"\n")
file(CHMOD ${WORK_DIR}/bin/g++ PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{PATH} "${WORK_DIR}/bin:$ENV{PATH}")
run(sh -c "cd '${pc_dir}' && ${pc_line}")
run(${pc_dir}/a.out)
if(NOT last_output STREQUAL printed)
  message(FATAL_ERROR "pkg-config build printed:\n${last_output}\ninstead of:\n${printed}")
endif()

# The installed tool loads the installed library and writes what the built one writes.
if(BUILT_TOOL)
  expect_tool_works(installed ${prefix}/${BINDIR}/ztxml ${prefix}/${LIBDIR} ${BUILT_TOOL} ${SAMPLE})
endif()
