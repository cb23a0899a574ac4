# Writes the build's source revision into OUTPUT, touching the file only when
# its text changes: an unchanged tree rebuilds nothing, a new commit one file.
# The revision is REVISION when given, else $ENV{VORNEX_SOURCE_REVISION}, else
# the checkout's full commit, else empty (not a git checkout).
set(revision "${REVISION}")
if(revision STREQUAL "" AND DEFINED ENV{VORNEX_SOURCE_REVISION})
    set(revision "$ENV{VORNEX_SOURCE_REVISION}")
endif()
if(revision STREQUAL "")
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --verify HEAD
            WORKING_DIRECTORY "${SOURCE_DIR}"
            OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE status ERROR_QUIET)
        if(NOT status EQUAL 0)
            set(revision "")
        endif()
    endif()
endif()
# Only a plain identifier goes into the source.
if(NOT revision MATCHES "^[0-9A-Za-z._-]+$")
    set(revision "")
endif()
set(text "// Generated at build time; do not edit.\n#include \"core/config/source_revision.h\"\n\nnamespace vornex {\n\nQString sourceRevision() {\n    return QStringLiteral(\"${revision}\");\n}\n\n}  // namespace vornex\n")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
else()
    set(old "")
endif()
if(NOT old STREQUAL text)
    file(WRITE "${OUTPUT}" "${text}")
endif()
