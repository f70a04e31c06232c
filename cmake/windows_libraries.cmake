# The Windows build's libraries: the static builds of scripts/windows-deps (found through
# ZV_WINDOWS_DEPS, see the toolchain file), MinGW-w64's static zlib and the system's own import
# libraries, so the program is one file. The variables are those of linux_libraries.cmake.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
# curl's own package file: its target carries CURL_STATICLIB and the system libraries it needs.
find_package(CURL REQUIRED CONFIG)

find_library(ZV_LIBARCHIVE NAMES libarchive.a REQUIRED)
find_path(ZV_LIBARCHIVE_INCLUDE archive.h REQUIRED)
add_library(zv_libarchive STATIC IMPORTED)
set_target_properties(zv_libarchive PROPERTIES
  IMPORTED_LOCATION ${ZV_LIBARCHIVE}
  INTERFACE_INCLUDE_DIRECTORIES ${ZV_LIBARCHIVE_INCLUDE}
  INTERFACE_COMPILE_DEFINITIONS LIBARCHIVE_STATIC
  INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)

# bcrypt: hashing; ole32, shell32, uuid: the shell's folder view; winhttp: the system's proxy
# setting; the rest come with the linker.
set(ZV_CORE_LIBRARIES CURL::libcurl zv_libarchive bcrypt ole32 shell32 uuid winhttp)

if(ZV_BUILD_GUI)
  set(ZV_PICKER_LIBRARIES ole32 shell32 uuid comctl32)
  find_package(glfw3 REQUIRED CONFIG)
  find_library(ZV_IMGUI NAMES libimgui.a REQUIRED)
  find_library(ZV_STB NAMES libstb.a REQUIRED)
  find_path(ZV_IMGUI_INCLUDE imgui/imgui.h REQUIRED)
  add_library(zv_imgui STATIC IMPORTED)
  set_target_properties(zv_imgui PROPERTIES
    IMPORTED_LOCATION ${ZV_IMGUI}
    INTERFACE_INCLUDE_DIRECTORIES "${ZV_IMGUI_INCLUDE}/imgui;${ZV_IMGUI_INCLUDE}/stb"
    INTERFACE_LINK_LIBRARIES "${ZV_STB};glfw;opengl32")
  set(ZV_GUI_LIBRARIES zv_imgui)
endif()

# The tests' own reference hash, their trust in a test authority, their port probe, and the
# reader of the program's version record.
set(ZV_TEST_SUPPORT_LIBRARIES bcrypt crypt32 ws2_32 version)
