# What the Windows build adds to the compiler's objects: the check that the
# compiler makes 64-bit programs, the link's own flags, and the resources of
# versw.exe (its manifest and its version), compiled by windres. Included by
# src/runtime/windows/CMakeLists.txt once VERSW_MINGW_CXX is found.

# The compiler must be there and make Windows programs, and only the 64-bit
# program is built and tested: a 32-bit compiler decorates the entry symbol
# (_versw_windows_entry), so its link would find no entry point and give a
# program that cannot run. Each refusal says which of these is wrong.
set(VERSW_MINGW_ADVICE "Set VERSW_MINGW_CXX to x86_64-w64-mingw32-g++ (Debian "
  "g++-mingw-w64-x86-64), or configure with -DVERSW_WINDOWS=OFF.")
if(IS_ABSOLUTE "${VERSW_MINGW_CXX}")
  set(VERSW_MINGW_CXX_FOUND "${VERSW_MINGW_CXX}")
  if(NOT EXISTS "${VERSW_MINGW_CXX}" OR IS_DIRECTORY "${VERSW_MINGW_CXX}")
    set(VERSW_MINGW_CXX_FOUND NOTFOUND)
  endif()
else()
  find_program(VERSW_MINGW_CXX_FOUND NAMES "${VERSW_MINGW_CXX}" NO_CACHE)
endif()
if(NOT VERSW_MINGW_CXX_FOUND)
  message(FATAL_ERROR
    "The compiler of versw.exe is missing: VERSW_MINGW_CXX is '${VERSW_MINGW_CXX}', and no "
    "program of that name is on PATH or at that path. " ${VERSW_MINGW_ADVICE})
endif()
execute_process(COMMAND ${VERSW_MINGW_CXX_FOUND} -dumpmachine
  OUTPUT_VARIABLE VERSW_MINGW_MACHINE OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE VERSW_MINGW_ANSWER ERROR_QUIET)
if(NOT VERSW_MINGW_ANSWER EQUAL 0 OR VERSW_MINGW_MACHINE STREQUAL "")
  message(FATAL_ERROR
    "The compiler of versw.exe does not answer: VERSW_MINGW_CXX (${VERSW_MINGW_CXX_FOUND}) "
    "does not say which machine it makes programs for (-dumpmachine). "
    ${VERSW_MINGW_ADVICE})
endif()
if(NOT VERSW_MINGW_MACHINE MATCHES "-(mingw32|windows)")
  message(FATAL_ERROR
    "The compiler of versw.exe does not make Windows programs: VERSW_MINGW_CXX "
    "(${VERSW_MINGW_CXX_FOUND}) makes programs for '${VERSW_MINGW_MACHINE}'; versw.exe needs "
    "the mingw-w64 cross compiler. "
    ${VERSW_MINGW_ADVICE})
endif()
if(NOT VERSW_MINGW_MACHINE MATCHES "^x86_64-")
  message(FATAL_ERROR
    "versw.exe is a 64-bit Windows program, but VERSW_MINGW_CXX (${VERSW_MINGW_CXX}) makes "
    "programs for '${VERSW_MINGW_MACHINE}'. " ${VERSW_MINGW_ADVICE})
endif()

# A linker warning (an entry symbol not found, an input it cannot use) fails
# the link. The file header carries no time of the link, so that two builds
# of one commit give the same bytes.
set(VERSW_WINDOWS_LINK_FLAGS -Wl,--fatal-warnings -Wl,--no-insert-timestamp)

find_program(VERSW_MINGW_WINDRES NAMES ${VERSW_MINGW_MACHINE}-windres REQUIRED
  DOC "The resource compiler of mingw-w64 (Debian binutils-mingw-w64-x86-64)")

# The version is the project's; Windows wants four numbers.
set(VERSW_WINDOWS_VERSION
  ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(VERSW_WINDOWS_DESCRIPTION "versw: choose the version of the mod")

set(VERSW_WINDOWS_RESOURCE_DIR ${PROJECT_BINARY_DIR}/windows-resources)
set(VERSW_WINDOWS_MANIFEST ${VERSW_WINDOWS_RESOURCE_DIR}/versw.manifest)
configure_file(${PROJECT_SOURCE_DIR}/src/runtime/windows/versw.manifest.in
  ${VERSW_WINDOWS_MANIFEST} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/src/runtime/windows/versw.rc.in
  ${VERSW_WINDOWS_RESOURCE_DIR}/versw.rc @ONLY)
add_custom_command(
  OUTPUT ${VERSW_WINDOWS_RESOURCE_DIR}/versw_rc.o
  COMMAND ${VERSW_MINGW_WINDRES} --input-format=rc --output-format=coff
          -i ${VERSW_WINDOWS_RESOURCE_DIR}/versw.rc -o ${VERSW_WINDOWS_RESOURCE_DIR}/versw_rc.o
  DEPENDS ${VERSW_WINDOWS_RESOURCE_DIR}/versw.rc ${VERSW_WINDOWS_MANIFEST}
  COMMENT "Windows: compiling the resources of versw.exe"
  VERBATIM)

# Objects that a program's link takes besides its compiled sources, by the
# program's name.
set(VERSW_WINDOWS_RESOURCES_versw.exe ${VERSW_WINDOWS_RESOURCE_DIR}/versw_rc.o)
