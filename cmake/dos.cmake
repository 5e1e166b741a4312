# VERSW.COM: the core and the DOS host, compiled by the machine's own g++ as
# 16-bit code for a 386 and linked into a flat tiny-model image. The objects
# are made by custom commands so that no flag of the Linux build (sanitizers,
# -O levels, CXXFLAGS) reaches them.

set(VERSW_DOS_DIR ${CMAKE_SOURCE_DIR}/src/runtime/dos)
set(VERSW_DOS_OBJECT_DIR ${CMAKE_BINARY_DIR}/dos-objects)
set(VERSW_DOS_LINKER_SCRIPT ${VERSW_DOS_DIR}/dos.ld)

find_program(VERSW_DOS_LD NAMES ld REQUIRED)

set(VERSW_DOS_CXX_FLAGS
  -m16 -march=i386 -Os -std=c++17
  -ffreestanding -fno-exceptions -fno-rtti -nostdlib
  -fno-asynchronous-unwind-tables -fno-unwind-tables
  -fno-pic -fno-pie -fno-stack-protector -fno-threadsafe-statics
  -mregparm=3 -mpreferred-stack-boundary=2
  -ffunction-sections -fdata-sections
  -I${CMAKE_SOURCE_DIR}/src
  ${VERSW_WARNINGS})

set(VERSW_DOS_HOST_SOURCES
  src/runtime/dos/entry.cpp
  src/runtime/dos/int_call.cpp
  src/runtime/dos/bios_keys.cpp
  src/runtime/dos/dos_process.cpp
  src/runtime/dos/dos_streams.cpp
  src/runtime/dos/dos_screen.cpp
  src/runtime/dos/dos_keyboard.cpp
  src/runtime/dos/dos_files.cpp
  src/runtime/dos/memory_functions.cpp)

# versw_dos_object(<program> <source relative to the top> <output variable>)
function(versw_dos_object program source out_var)
  string(REGEX REPLACE "[/.]" "_" stem ${source})
  set(object ${VERSW_DOS_OBJECT_DIR}/${program}/${stem}.o)
  set(input ${CMAKE_SOURCE_DIR}/${source})
  if(source MATCHES "\\.S$")
    set(flags -m16 -march=i386)
  else()
    set(flags ${VERSW_DOS_CXX_FLAGS})
  endif()
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VERSW_DOS_OBJECT_DIR}/${program}
    COMMAND ${CMAKE_CXX_COMPILER} ${flags} -MD -MF ${object}.d -c ${input} -o ${object}
    DEPENDS ${input}
    DEPFILE ${object}.d
    COMMENT "DOS: compiling ${source}"
    VERBATIM)
  set(${out_var} ${object} PARENT_SCOPE)
endfunction()

# versw_dos_program(<NAME.COM> <sources...>): links the start-up code and
# the given sources into ${CMAKE_BINARY_DIR}/<NAME.COM>.
function(versw_dos_program name)
  set(objects)
  foreach(source src/runtime/dos/startup.S ${ARGN})
    versw_dos_object(${name} ${source} object)
    list(APPEND objects ${object})
  endforeach()
  list(REMOVE_DUPLICATES objects)
  set(output ${CMAKE_BINARY_DIR}/${name})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${VERSW_DOS_LD} -m elf_i386 -nostdlib --gc-sections
            -T ${VERSW_DOS_LINKER_SCRIPT} -Map ${output}.map -o ${output} ${objects}
    DEPENDS ${objects} ${VERSW_DOS_LINKER_SCRIPT}
    COMMENT "DOS: linking ${name}"
    VERBATIM)
  string(REPLACE "." "_" target ${name})
  add_custom_target(dos_${target} ALL DEPENDS ${output})
endfunction()

versw_dos_program(VERSW.COM ${VERSW_CORE_SOURCES} ${VERSW_DOS_HOST_SOURCES})

# The test helper, built the same way, without the core.
versw_dos_program(DOSTEST.COM tests/dos/helper/dostest.cpp src/runtime/dos/int_call.cpp
  src/runtime/dos/memory_functions.cpp)
