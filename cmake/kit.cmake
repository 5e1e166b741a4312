# What a mod ships, and what `cmake --install` puts in place.
#
# The kit's texts, with DOS line ends, in ${PROJECT_BINARY_DIR}/kit: the
# players' and mod makers' note README.TXT (tools/players.txt), LICENSE.TXT
# and the sample batch files dos/START.BAT and windows/START.BAT (always
# built). The target versw_kit gathers them with the three programs into
# kit/versw/ and versw.zip, byte for byte the same in every build of one
# commit (tools/kit/make_zip.py); it needs all three programs and python3.
#
# The install rule: versw in bin/, VERSW.COM, versw.exe, README.TXT and
# LICENSE.TXT in share/versw/, each where it is built.

set(VERSW_KIT_DIR ${PROJECT_BINARY_DIR}/kit)
set(VERSW_KIT_TEXTS
  "tools/players.txt=README.TXT"
  "LICENSE=LICENSE.TXT"
  "tools/kit/dos/START.BAT=dos/START.BAT"
  "tools/kit/windows/START.BAT=windows/START.BAT")
set(kit_texts)
foreach(pair ${VERSW_KIT_TEXTS})
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 name)
  set(output ${VERSW_KIT_DIR}/texts/${name})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/${source} -DOUTPUT=${output}
            -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
    COMMENT "Kit: ${name}"
    VERBATIM)
  list(APPEND kit_texts ${output})
endforeach()
add_custom_target(versw_kit_texts ALL DEPENDS ${kit_texts})

if(VERSW_LINUX AND VERSW_DOS AND VERSW_WINDOWS)
  find_program(VERSW_PYTHON3 NAMES python3)
  find_program(VERSW_KIT_STRIP NAMES strip)
  if(VERSW_PYTHON3 AND VERSW_KIT_STRIP)
    set(VERSW_SOURCE_DATE_EPOCH "" CACHE STRING
      "The date of the kit's files, in seconds since 1970; empty: SOURCE_DATE_EPOCH, else the commit's time")
    # Made anew on every build of the target: the zip's dates come from the
    # commit, which may change while no file does.
    add_custom_target(versw_kit
      COMMAND ${VERSW_PYTHON3} ${PROJECT_SOURCE_DIR}/tools/kit/make_zip.py
              --source ${PROJECT_SOURCE_DIR} --date=${VERSW_SOURCE_DATE_EPOCH}
              --strip ${VERSW_KIT_STRIP}
              --folder ${VERSW_KIT_DIR}/versw --zip ${VERSW_KIT_DIR}/versw.zip
              VERSW.COM=${PROJECT_BINARY_DIR}/VERSW.COM
              versw=$<TARGET_FILE:versw>
              versw.exe=${PROJECT_BINARY_DIR}/versw.exe
              README.TXT=${VERSW_KIT_DIR}/texts/README.TXT
              LICENSE.TXT=${VERSW_KIT_DIR}/texts/LICENSE.TXT
              dos/START.BAT=${VERSW_KIT_DIR}/texts/dos/START.BAT
              windows/START.BAT=${VERSW_KIT_DIR}/texts/windows/START.BAT
      DEPENDS ${kit_texts}
      COMMENT "Kit: kit/versw/ and kit/versw.zip"
      VERBATIM)
    add_dependencies(versw_kit versw dos_VERSW_COM windows_versw_exe versw_kit_texts)
  endif()
endif()

if(VERSW_LINUX)
  install(TARGETS versw RUNTIME DESTINATION bin)
endif()
if(VERSW_DOS)
  install(FILES ${PROJECT_BINARY_DIR}/VERSW.COM DESTINATION share/versw)
endif()
if(VERSW_WINDOWS)
  install(PROGRAMS ${PROJECT_BINARY_DIR}/versw.exe DESTINATION share/versw)
endif()
install(FILES ${VERSW_KIT_DIR}/texts/README.TXT ${VERSW_KIT_DIR}/texts/LICENSE.TXT
  DESTINATION share/versw)
