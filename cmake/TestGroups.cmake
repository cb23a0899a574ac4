# Adds a Google Test program's tests to CTest in groups run by one process each,
# instead of one process per test: starting a test program (a QApplication, the
# design kit, an emulator on first use) costs far more than most of its tests.
#
#   vornex_test_groups(<target>
#       [ALONE <regex>...]          tests ("Suite.Test") that need a process of
#                                   their own; each stays a CTest test by its name
#       [SHARDED <regex>...]        suites split into shards of about SHARD_SIZE
#       [SHARD_SIZE <n>]            tests (100 unless given)
#       [PREFIX <text>]             before every CTest test's name
#       [ENVIRONMENT <var=value>...] [ENVIRONMENT_MODIFICATION <op>...]
#       [LABELS <label>...])
#
# Every other suite is one CTest test named "<PREFIX>Suite.*" (a suite of one
# test keeps that test's name). The groups are made when CTest starts, from the program's
# own list of tests, so tests added later join them without a change here. Each
# group tells the program how many tests it holds (VORNEX_TEST_COUNT) and the
# program fails when it ran another number, so that every test runs exactly once.
set(_vornex_test_groups_script ${CMAKE_CURRENT_LIST_DIR}/TestGroupsAdd.cmake)

function(vornex_test_groups target)
  cmake_parse_arguments(arg "" "SHARD_SIZE;PREFIX"
                        "ALONE;SHARDED;ENVIRONMENT;ENVIRONMENT_MODIFICATION;LABELS" ${ARGN})
  if(NOT arg_SHARD_SIZE)
    set(arg_SHARD_SIZE 100)
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(tests_file "${base}_groups.cmake")
  set(include_file "${base}_groups_include.cmake")
  set(program "$<TARGET_FILE:${target}>")
  string(CONCAT content
    "if(EXISTS \"${program}\")\n"
    "  if(NOT EXISTS \"${tests_file}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"${program}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"${_vornex_test_groups_script}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    include(\"${_vornex_test_groups_script}\")\n"
    "    vornex_write_test_groups(\n"
    "      PROGRAM [==[${program}]==]\n"
    "      WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]\n"
    "      OUTPUT [==[${tests_file}]==]\n"
    "      ALONE [==[${arg_ALONE}]==]\n"
    "      SHARDED [==[${arg_SHARDED}]==]\n"
    "      SHARD_SIZE ${arg_SHARD_SIZE}\n"
    "      PREFIX [==[${arg_PREFIX}]==]\n"
    "      ENVIRONMENT [==[${arg_ENVIRONMENT}]==]\n"
    "      ENVIRONMENT_MODIFICATION [==[${arg_ENVIRONMENT_MODIFICATION}]==]\n"
    "      LABELS [==[${arg_LABELS}]==])\n"
    "  endif()\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${include_file}" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
