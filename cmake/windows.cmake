# versw.exe: the core and the Windows host, compiled by the mingw-w64 cross
# compiler into a console program that needs nothing but kernel32.dll: no C
# run-time library, its own entry point, everything linked statically. The
# objects are made by custom commands so that no flag of the Linux build
# (sanitizers, -O levels, CXXFLAGS) reaches them. The memory functions that
# the compiler may call are the DOS host's: neither program has a C library.

find_program(VERSW_MINGW_CXX NAMES x86_64-w64-mingw32-g++)
if(VERSW_MINGW_CXX)
  option(VERSW_WINDOWS "Build versw.exe with the mingw-w64 cross compiler" ON)
else()
  option(VERSW_WINDOWS "Build versw.exe with the mingw-w64 cross compiler" OFF)
endif()
if(NOT VERSW_WINDOWS)
  return()
endif()
if(NOT VERSW_MINGW_CXX)
  message(FATAL_ERROR "VERSW_WINDOWS needs x86_64-w64-mingw32-g++ (Debian g++-mingw-w64-x86-64)")
endif()

set(VERSW_WINDOWS_OBJECT_DIR ${CMAKE_BINARY_DIR}/windows-objects)

set(VERSW_WINDOWS_CODE_FLAGS
  -Os -ffreestanding -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
  -fno-unwind-tables -fno-stack-protector -fno-threadsafe-statics
  -ffunction-sections -fdata-sections -flto)
set(VERSW_WINDOWS_CXX_FLAGS -std=c++17 ${VERSW_WINDOWS_CODE_FLAGS} -I${CMAKE_SOURCE_DIR}/src
  -DWIN32_LEAN_AND_MEAN -DUNICODE ${VERSW_WARNINGS})

file(GLOB VERSW_WINDOWS_HOST_SOURCES RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/runtime/windows/*.cpp)
list(APPEND VERSW_WINDOWS_HOST_SOURCES
  src/runtime/pc/bios_keys.cpp
  src/runtime/pc/cp437.cpp
  src/runtime/dos/memory_functions.cpp)

# versw_windows_program(<name.exe> <entry symbol> <sources relative to the top...>)
function(versw_windows_program name entry)
  set(objects)
  foreach(source ${ARGN})
    string(REGEX REPLACE "[/.]" "_" stem ${source})
    set(object ${VERSW_WINDOWS_OBJECT_DIR}/${name}/${stem}.o)
    set(input ${CMAKE_SOURCE_DIR}/${source})
    set(flags ${VERSW_WINDOWS_CXX_FLAGS})
    if(source MATCHES "memory_functions")
      # Calls of these that the compiler makes late must find plain objects.
      list(REMOVE_ITEM flags -flto)
    endif()
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VERSW_WINDOWS_OBJECT_DIR}/${name}
      COMMAND ${VERSW_MINGW_CXX} ${flags} -MD -MF ${object}.d -c ${input} -o ${object}
      DEPENDS ${input}
      DEPFILE ${object}.d
      COMMENT "Windows: compiling ${source}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  set(output ${CMAKE_BINARY_DIR}/${name})
  # The target depends on the linker's own output: a file named like a
  # target of the Linux build would be taken for that target.
  set(linked ${VERSW_WINDOWS_OBJECT_DIR}/linked-${name})
  add_custom_command(
    OUTPUT ${linked}
    COMMAND ${VERSW_MINGW_CXX} ${VERSW_WINDOWS_CODE_FLAGS} -nostdlib -static -s
            -Wl,--gc-sections -Wl,-e,${entry} -Wl,--subsystem,console
            -o ${linked} ${objects} -lkernel32 -lgcc
    COMMAND ${CMAKE_COMMAND} -E copy ${linked} ${output}
    DEPENDS ${objects}
    BYPRODUCTS ${output}
    COMMENT "Windows: linking ${name}"
    VERBATIM)
  string(REPLACE "." "_" target ${name})
  add_custom_target(windows_${target} ALL DEPENDS ${linked})
endfunction()

versw_windows_program(versw.exe versw_windows_entry
  ${VERSW_CORE_SOURCES} ${VERSW_WINDOWS_HOST_SOURCES})

# The test helper, a second program of the same kind without the core.
versw_windows_program(holdopen.exe holdopen_entry tests/windows/helper/holdopen.cpp)
