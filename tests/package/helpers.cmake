# What the package scripts share (include()d by them).

# Runs the command; stops the script with its output unless it succeeds, and
# leaves its standard output in last_output.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_same_dir what got want)
  file(REAL_PATH "${got}" got_real)
  file(REAL_PATH "${want}" want_real)
  if(NOT got_real STREQUAL want_real)
    message(FATAL_ERROR "${what} is ${got} (${got_real}), not ${want_real}")
  endif()
endfunction()

# The tool of an installed tree (what: which tree) loads libztxml from libdir
# by itself and formats sample as built_tool does.
function(expect_tool_works what tool libdir built_tool sample)
  run(${CMAKE_COMMAND} -E env LD_TRACE_LOADED_OBJECTS=1 ${tool})
  if(NOT last_output MATCHES "libztxml\\.so[.0-9]* => ([^ \t\n]+)")
    message(FATAL_ERROR "the ${what} tool does not find libztxml:\n${last_output}")
  endif()
  get_filename_component(loaded_dir "${CMAKE_MATCH_1}" DIRECTORY)
  expect_same_dir("the ${what} tool's libztxml folder" "${loaded_dir}" ${libdir})
  run(${built_tool} fmt ${sample})
  set(built_output "${last_output}")
  run(${tool} fmt ${sample})
  if(NOT last_output STREQUAL built_output)
    message(FATAL_ERROR "the ${what} tool wrote:\n${last_output}\ninstead of:\n${built_output}")
  endif()
endfunction()
