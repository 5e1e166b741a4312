# VERSW.COM: the core and the DOS host, compiled by the machine's own g++ as
# 16-bit code for a 386 and linked into a flat tiny-model image. The objects
# are made by custom commands so that no flag of the Linux build (sanitizers,
# -O levels, CXXFLAGS) reaches them. Link-time optimisation across the whole
# program keeps the image small.

set(VERSW_DOS_DIR ${CMAKE_SOURCE_DIR}/src/runtime/dos)
set(VERSW_DOS_OBJECT_DIR ${CMAKE_BINARY_DIR}/dos-objects)
set(VERSW_DOS_LINKER_SCRIPT ${VERSW_DOS_DIR}/dos.ld)

find_program(VERSW_DOS_OBJCOPY NAMES objcopy REQUIRED)

# The code generation flags, the same at compile and at link time.
set(VERSW_DOS_CODE_FLAGS
  -m16 -march=i386 -Oz -malign-data=abi -mregparm=3 -mpreferred-stack-boundary=2
  -ffreestanding -fno-exceptions -fno-rtti -nostdlib
  -fno-asynchronous-unwind-tables -fno-unwind-tables
  -fno-pic -fno-pie -fno-stack-protector -fno-threadsafe-statics
  -ffunction-sections -fdata-sections)
set(VERSW_DOS_CXX_FLAGS -std=c++17 ${VERSW_DOS_CODE_FLAGS} -I${CMAKE_SOURCE_DIR}/src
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
  elseif(source MATCHES "memory_functions")
    # Calls of these that the compiler makes late must find plain objects.
    set(flags ${VERSW_DOS_CXX_FLAGS})
  else()
    set(flags ${VERSW_DOS_CXX_FLAGS} -flto)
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
  set(output ${CMAKE_BINARY_DIR}/${name})
  set(elf ${VERSW_DOS_OBJECT_DIR}/${name}.elf)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_CXX_COMPILER} ${VERSW_DOS_CODE_FLAGS} -flto -static -no-pie
            -Wl,-m,elf_i386 -Wl,--gc-sections -Wl,--no-warn-rwx-segments -Wl,--build-id=none
            -Wl,-T,${VERSW_DOS_LINKER_SCRIPT} -Wl,-Map,${output}.map -o ${elf} ${objects}
    COMMAND ${VERSW_DOS_OBJCOPY} -O binary ${elf} ${output}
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
