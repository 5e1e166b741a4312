# Building sources of the tree with a compiler other than the build's own
# (the DOS and Windows programs). The objects are made by custom commands,
# so that no flag of the Linux build (sanitizers, -O levels, CXXFLAGS)
# reaches them.

# The memory functions that a compiler may call of its own accord, for
# programs without a C library. Calls of them that the compiler makes late,
# after link-time optimisation, must find plain objects: they are compiled
# without -flto.
set(VERSW_FREESTANDING_SOURCES src/runtime/freestanding/memory_functions.cpp)

# versw_cross_compile(<output variable>
#   COMPILER <c++> DIRECTORY <object directory> LABEL <text for the log>
#   FLAGS <flags of C++ sources...> [ASSEMBLER_FLAGS <flags of .S sources...>]
#   SOURCES <sources relative to the top...>)
# Compiles each source into DIRECTORY; C++ sources with FLAGS, the
# project's version and -flto, but the freestanding ones with FLAGS alone;
# every source without the build's folders in its output. Sets the variable
# to the list of objects.
function(versw_cross_compile out_var)
  cmake_parse_arguments(CROSS "" "COMPILER;DIRECTORY;LABEL" "FLAGS;ASSEMBLER_FLAGS;SOURCES"
    ${ARGN})
  set(objects)
  foreach(source ${CROSS_SOURCES})
    set(input ${PROJECT_SOURCE_DIR}/${source})
    if(NOT EXISTS ${input})
      message(FATAL_ERROR "${CROSS_LABEL}: no source ${source}")
    endif()
    string(REGEX REPLACE "[/.]" "_" stem ${source})
    set(object ${CROSS_DIRECTORY}/${stem}.o)
    if(source MATCHES "\\.S$")
      set(flags ${CROSS_ASSEMBLER_FLAGS})
    elseif(source IN_LIST VERSW_FREESTANDING_SOURCES)
      set(flags ${CROSS_FLAGS})
    else()
      set(flags ${CROSS_FLAGS} -D${VERSW_VERSION_DEFINITION} -flto)
    endif()
    list(APPEND flags ${VERSW_PATH_FLAGS})
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CROSS_DIRECTORY}
      COMMAND ${CROSS_COMPILER} ${flags} -MD -MF ${object}.d -c ${input} -o ${object}
      DEPENDS ${input}
      DEPFILE ${object}.d
      COMMENT "${CROSS_LABEL}: compiling ${source}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  set(${out_var} ${objects} PARENT_SCOPE)
endfunction()
