# Run by CTest when it starts (see TestGroups.cmake): lists a test program's
# tests and writes the CTest tests of its groups.

function(_vornex_quote out value)
  set(${out} "[==[${value}]==]" PARENT_SCOPE)
endfunction()

function(_vornex_matches_any out name)
  foreach(pattern IN LISTS ARGN)
    if(name MATCHES "${pattern}")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

function(vornex_write_test_groups)
  cmake_parse_arguments(arg "" "PROGRAM;WORKING_DIRECTORY;OUTPUT;SHARD_SIZE;PREFIX"
                        "ALONE;SHARDED;ENVIRONMENT;ENVIRONMENT_MODIFICATION;LABELS" ${ARGN})
  execute_process(
    COMMAND "${arg_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}"
    TIMEOUT 120
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${arg_PROGRAM} failed (${result}):\n${listing}${errors}")
  endif()

  # "Suite." lines, each followed by "  Test" lines; a parameter's value comes
  # after "  # ", which may hold anything, so it goes first.
  string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
  string(REGEX REPLACE "[][;]" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  ([^ ]+)$")
      set(test "${CMAKE_MATCH_1}")
      # As Google Test, which leaves them out of a run.
      if(NOT suite STREQUAL "" AND NOT suite MATCHES "^DISABLED_|/DISABLED_" AND
         NOT test MATCHES "^DISABLED_")
        list(APPEND "tests_${suite_index}" "${test}")
      endif()
    elseif(line MATCHES "^([^ ]+)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      list(LENGTH suites suite_index)
      list(APPEND suites "${suite}")
    endif()
  endforeach()

  set(common_properties "")
  if(arg_LABELS)
    _vornex_quote(labels "${arg_LABELS}")
    string(APPEND common_properties " LABELS ${labels}")
  endif()
  if(arg_ENVIRONMENT_MODIFICATION)
    _vornex_quote(modification "${arg_ENVIRONMENT_MODIFICATION}")
    string(APPEND common_properties " ENVIRONMENT_MODIFICATION ${modification}")
  endif()
  _vornex_quote(program "${arg_PROGRAM}")
  _vornex_quote(directory "${arg_WORKING_DIRECTORY}")

  set(script "")
  set(total 0)
  # One CTest test: the program with a filter, told how many tests it runs.
  macro(add_group name filter count)
    _vornex_quote(quoted_name "${arg_PREFIX}${name}")
    _vornex_quote(quoted_filter "--gtest_filter=${filter}")
    set(environment ${arg_ENVIRONMENT} "VORNEX_TEST_COUNT=${count}" ${ARGN})
    _vornex_quote(environment "${environment}")
    string(APPEND script
      "add_test(${quoted_name} ${program} ${quoted_filter})\n"
      "set_tests_properties(${quoted_name} PROPERTIES WORKING_DIRECTORY ${directory}"
      " SKIP_RETURN_CODE 77 ENVIRONMENT ${environment}${common_properties})\n")
    math(EXPR total "${total} + ${count}")
  endmacro()

  set(suite_index 0)
  foreach(suite IN LISTS suites)
    set(grouped "")
    set(left_out "")
    foreach(test IN LISTS "tests_${suite_index}")
      _vornex_matches_any(alone "${suite}.${test}" ${arg_ALONE})
      if(alone)
        add_group("${suite}.${test}" "${suite}.${test}" 1)
        list(APPEND left_out "${suite}.${test}")
      else()
        list(APPEND grouped "${test}")
      endif()
    endforeach()
    math(EXPR suite_index "${suite_index} + 1")
    list(LENGTH grouped count)
    if(count EQUAL 0)
      continue()
    endif()
    if(count EQUAL 1 AND NOT left_out)
      add_group("${suite}.${grouped}" "${suite}.${grouped}" 1)
      continue()
    endif()
    set(filter "${suite}.*")
    if(left_out)
      list(JOIN left_out ":" excluded)
      string(APPEND filter "-${excluded}")
    endif()
    _vornex_matches_any(sharded "${suite}" ${arg_SHARDED})
    if(NOT sharded OR count LESS_EQUAL arg_SHARD_SIZE)
      add_group("${suite}.*" "${filter}" ${count})
      continue()
    endif()
    # Google Test deals the suite's tests out in turn: shard i runs the tests
    # whose place in the list leaves i when divided by the number of shards.
    math(EXPR shards "(${count} + ${arg_SHARD_SIZE} - 1) / ${arg_SHARD_SIZE}")
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
      math(EXPR in_shard "(${count} - ${shard} + ${shards} - 1) / ${shards}")
      math(EXPR number "${shard} + 1")
      add_group("${suite}.* (${number}/${shards})" "${filter}" ${in_shard}
                "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${shard}")
    endforeach()
  endforeach()

  file(WRITE "${arg_OUTPUT}" "# ${total} tests of ${arg_PROGRAM}\n${script}")
endfunction()
