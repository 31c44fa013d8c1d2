# cmake -DOBJDUMP=... -DBINARY=... -P CheckImports.cmake
# A shipped program or library imports only known system libraries: the loader takes those from
# the system folder whatever lies beside the program. Any other library it needs is loaded at run
# time from a folder of its own choosing (the system folder, or the program's own for the suite's).
cmake_policy(SET CMP0057 NEW)
set(known_system_libraries
    kernel32 ntdll user32 gdi32 advapi32 shell32 ole32 oleaut32 comdlg32 shlwapi msvcrt ws2_32
    rpcrt4 imm32 setupapi psapi normaliz wldap32 imagehlp gdiplus sechost combase msctf nsi coml2
    clbcatq difxapi shcore)

execute_process(COMMAND ${OBJDUMP} -p ${BINARY} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${BINARY}")
endif()

# Both the import directory and the delay-import directory list their libraries as "DLL Name:".
string(REGEX MATCHALL "DLL Name: [^\n]+" entries "${dump}")
set(imported "")
set(refused "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^DLL Name: " "" name "${entry}")
  string(STRIP "${name}" name)
  string(TOLOWER "${name}" lower)
  list(APPEND imported ${lower})
  string(REGEX REPLACE "\\.dll$" "" stem "${lower}")
  if(NOT stem IN_LIST known_system_libraries OR NOT lower MATCHES "\\.dll$")
    list(APPEND refused ${name})
  endif()
endforeach()

if(imported STREQUAL "")
  message(FATAL_ERROR "${BINARY} shows no import table: the check would pass on nothing")
endif()
if(refused)
  list(REMOVE_DUPLICATES refused)
  string(REPLACE ";" ", " refused_text "${refused}")
  message(FATAL_ERROR "${BINARY} imports libraries that are not known system libraries: ${refused_text}")
endif()
list(REMOVE_DUPLICATES imported)
string(REPLACE ";" ", " imported_text "${imported}")
message(STATUS "imports of ${BINARY}: ${imported_text}")
