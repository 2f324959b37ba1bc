# cmake --install BUILD_DIR --prefix PREFIX, then checks what a desktop and man find there: the
# programs (which answer --version), the manual pages (which format without a warning), the
# desktop entry and the MIME type naming the same type for *.csp, the icons, the help files and
# the examples. Tools that are missing (xmllint, groff, desktop-file-validate) skip their check.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}${err}")
endif()

set(wanted
  bin/quarvane-cli
  share/man/man1/quarvane-cli.1
  share/doc/Quarvane/Help.txt
  share/doc/Quarvane/Aide.txt
  share/quarvane/Examples/robot_arm.csp)
if(GUI)
  list(APPEND wanted
    bin/quarvane
    share/man/man1/quarvane.1
    share/applications/quarvane.desktop
    share/mime/packages/quarvane-csp.xml
    share/icons/hicolor/128x128/apps/quarvane.png
    share/icons/hicolor/scalable/apps/quarvane.svg)
endif()
foreach(f IN LISTS wanted)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "cmake --install gave no ${f}")
  endif()
endforeach()

# The programs run from where they were installed.
set(programs quarvane-cli)
if(GUI)
  list(APPEND programs quarvane)
endif()
foreach(p IN LISTS programs)
  execute_process(COMMAND "${PREFIX}/bin/${p}" --version RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out MATCHES "^${p} [0-9]")
    message(FATAL_ERROR "installed ${p} --version: status ${status}\n${out}${err}")
  endif()
endforeach()

find_program(groff groff)
if(groff)
  foreach(page IN ITEMS quarvane-cli.1 quarvane.1)
    if(NOT EXISTS "${PREFIX}/share/man/man1/${page}")
      continue()
    endif()
    execute_process(COMMAND "${groff}" -man -ww -z "${PREFIX}/share/man/man1/${page}"
                    RESULT_VARIABLE status ERROR_VARIABLE err)
    if(NOT status EQUAL 0 OR NOT err STREQUAL "")
      message(FATAL_ERROR "groff on ${page}: status ${status}\n${err}")
    endif()
  endforeach()
endif()

if(NOT GUI)
  file(REMOVE_RECURSE "${PREFIX}")
  return()
endif()

# The desktop entry opens the MIME type the XML defines, which is that of *.csp files.
file(READ "${PREFIX}/share/applications/quarvane.desktop" desktop)
if(NOT desktop MATCHES "\nMimeType=([^;\n]+);")
  message(FATAL_ERROR "the desktop entry has no MimeType= line:\n${desktop}")
endif()
set(type "${CMAKE_MATCH_1}")
if(NOT desktop MATCHES "\nExec=quarvane %[fF]\n")
  message(FATAL_ERROR "the desktop entry does not pass the file to quarvane:\n${desktop}")
endif()
file(READ "${PREFIX}/share/mime/packages/quarvane-csp.xml" mime)
string(FIND "${mime}" "<mime-type type=\"${type}\">" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the MIME type ${type} of the desktop entry is not in quarvane-csp.xml:\n${mime}")
endif()
string(FIND "${mime}" "<glob pattern=\"*.csp\"/>" at)
if(at EQUAL -1)
  message(FATAL_ERROR "quarvane-csp.xml has no glob *.csp:\n${mime}")
endif()
# The install rebuilt the prefix's MIME database when update-mime-database was there: the type
# is then known by its glob.
find_program(update_mime update-mime-database)
if(update_mime)
  file(STRINGS "${PREFIX}/share/mime/globs2" globs REGEX ":\\*\\.csp$")
  if(NOT globs MATCHES ":${type}:\\*\\.csp")
    message(FATAL_ERROR "the prefix's MIME database does not map *.csp to ${type}: ${globs}")
  endif()
endif()

find_program(xmllint xmllint)
if(xmllint)
  foreach(f share/mime/packages/quarvane-csp.xml share/icons/hicolor/scalable/apps/quarvane.svg)
    execute_process(COMMAND "${xmllint}" --noout "${PREFIX}/${f}" RESULT_VARIABLE status ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${f} is not well-formed XML:\n${err}")
    endif()
  endforeach()
endif()
file(READ "${PREFIX}/share/icons/hicolor/scalable/apps/quarvane.svg" icon)
if(NOT icon MATCHES "<svg [^>]*viewBox=\"0 0 ([0-9]+) ([0-9]+)\"" OR NOT CMAKE_MATCH_1 EQUAL CMAKE_MATCH_2)
  message(FATAL_ERROR "the scalable icon is not a square SVG picture")
endif()

find_program(validate desktop-file-validate)
if(validate)
  execute_process(COMMAND "${validate}" "${PREFIX}/share/applications/quarvane.desktop"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate:\n${out}${err}")
  endif()
endif()

file(REMOVE_RECURSE "${PREFIX}")
