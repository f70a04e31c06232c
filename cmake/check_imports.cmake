# Fails when an executable imports a DLL that is not part of Windows itself, so the program stays
# one file that runs without anything installed beside it.
# Usage: cmake -DOBJDUMP=<objdump> -DEXECUTABLE=<file.exe> -P check_imports.cmake
cmake_minimum_required(VERSION 3.25)
set(system_dlls
  advapi32 bcrypt comctl32 comdlg32 crypt32 dwmapi gdi32 imm32 iphlpapi kernel32 msvcrt ncrypt
  normaliz ole32 oleaut32 opengl32 secur32 shcore shell32 shlwapi ucrtbase user32 userenv
  version winhttp winmm ws2_32)
execute_process(COMMAND ${OBJDUMP} -p ${EXECUTABLE} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} could not read ${EXECUTABLE}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
set(foreign)
foreach(line ${imports})
  string(REGEX REPLACE "DLL Name: (.+)\\.[dD][lL][lL]$" "\\1" name "${line}")
  string(TOLOWER "${name}" name)
  if(NOT name IN_LIST system_dlls AND NOT name MATCHES "^api-ms-win-")
    list(APPEND foreign ${name})
  endif()
endforeach()
if(foreign)
  message(FATAL_ERROR "${EXECUTABLE} needs DLLs that Windows does not have: ${foreign}")
endif()
