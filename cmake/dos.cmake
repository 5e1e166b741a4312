# VERSW.COM: the core and the DOS host, compiled by the machine's own g++ as
# 16-bit code for a 386 and linked into a flat tiny-model image. The objects
# are made by custom commands so that no flag of the Linux build (sanitizers,
# -O levels, CXXFLAGS) reaches them. Link-time optimisation across the whole
# program keeps the image small, and VERSW.COM ships packed behind a small
# unpacking stub (src/runtime/dos/pack). Needs g++ and binutils (ld, objcopy).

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
  src/runtime/dos/bios_keys.cpp
  src/runtime/dos/dos_errors.cpp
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

# The packer: a tool of the build machine, and the 8086 stub that unpacks
# a packed program when it starts.
add_executable(versw_pack_com src/runtime/dos/pack/pack_com.cpp)
target_compile_options(versw_pack_com PRIVATE ${VERSW_WARNINGS})
set(VERSW_DOS_STUB ${VERSW_DOS_OBJECT_DIR}/unpack_stub.bin)
add_custom_command(
  OUTPUT ${VERSW_DOS_STUB}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VERSW_DOS_OBJECT_DIR}
  COMMAND ${CMAKE_CXX_COMPILER} -m16 -c ${VERSW_DOS_DIR}/pack/unpack_stub.S
          -o ${VERSW_DOS_OBJECT_DIR}/unpack_stub.o
  COMMAND ${CMAKE_CXX_COMPILER} -m16 -nostdlib -static -no-pie -Wl,-m,elf_i386
          -Wl,-Ttext=0x100 -Wl,-e,_start -Wl,--build-id=none
          -o ${VERSW_DOS_OBJECT_DIR}/unpack_stub.elf ${VERSW_DOS_OBJECT_DIR}/unpack_stub.o
  COMMAND ${VERSW_DOS_OBJCOPY} -O binary -j .text ${VERSW_DOS_OBJECT_DIR}/unpack_stub.elf
          ${VERSW_DOS_STUB}
  DEPENDS ${VERSW_DOS_DIR}/pack/unpack_stub.S ${VERSW_DOS_DIR}/startup_failure_exit.inc
  COMMENT "DOS: assembling the unpacking stub"
  VERBATIM)

# versw_dos_program(<NAME.COM> [PACKED] <sources...>): links the start-up
# code and the given sources into ${CMAKE_BINARY_DIR}/<NAME.COM>; PACKED
# puts the image behind the unpacking stub.
function(versw_dos_program name)
  cmake_parse_arguments(PROGRAM "PACKED" "" "" ${ARGN})
  set(objects)
  foreach(source src/runtime/dos/startup.S ${PROGRAM_UNPARSED_ARGUMENTS})
    versw_dos_object(${name} ${source} object)
    list(APPEND objects ${object})
  endforeach()
  set(output ${CMAKE_BINARY_DIR}/${name})
  set(elf ${VERSW_DOS_OBJECT_DIR}/${name}.elf)
  set(image ${VERSW_DOS_OBJECT_DIR}/${name}.image)
  add_custom_command(
    OUTPUT ${image}
    COMMAND ${CMAKE_CXX_COMPILER} ${VERSW_DOS_CODE_FLAGS} -flto -static -no-pie
            -Wl,-m,elf_i386 -Wl,--gc-sections -Wl,--no-warn-rwx-segments -Wl,--build-id=none
            -Wl,-T,${VERSW_DOS_LINKER_SCRIPT} -Wl,-Map,${elf}.map -o ${elf} ${objects}
    COMMAND ${VERSW_DOS_OBJCOPY} -O binary ${elf} ${image}
    DEPENDS ${objects} ${VERSW_DOS_LINKER_SCRIPT}
    COMMENT "DOS: linking ${name}"
    VERBATIM)
  if(PROGRAM_PACKED)
    add_custom_command(
      OUTPUT ${output}
      COMMAND versw_pack_com ${VERSW_DOS_STUB} ${image} ${output}
      DEPENDS versw_pack_com ${VERSW_DOS_STUB} ${image}
      COMMENT "DOS: packing ${name}"
      VERBATIM)
  else()
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy ${image} ${output}
      DEPENDS ${image}
      VERBATIM)
  endif()
  string(REPLACE "." "_" target ${name})
  add_custom_target(dos_${target} ALL DEPENDS ${output})
endfunction()

versw_dos_program(VERSW.COM PACKED ${VERSW_CORE_SOURCES} ${VERSW_DOS_HOST_SOURCES})

# The test helper, built and packed the same way, without the core: a second
# program through the unpacking stub.
versw_dos_program(DOSTEST.COM PACKED tests/dos/helper/dostest.cpp
  src/runtime/dos/memory_functions.cpp)
