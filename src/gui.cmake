# The window and the screen: Dear ImGui with its GLFW and OpenGL 3 backends (ZV_GUI_LIBRARIES,
# from the platform's library file), the folder picker, the two fonts built into the executable,
# and the desktop integration: launcher, icons and AppStream record on Linux, the icon group and
# version record inside the executable on Windows.

# The fonts become byte arrays at build time; nothing is read from disk at run time.
set(ZV_EMBED_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated/embedded)
set(ZV_EMBEDDED_SOURCES)
foreach(pair "title_font:Silkscreen-Bold.ttf" "mono_font:DepartureMono-Regular.otf")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 symbol)
  list(GET pair 1 file)
  set(output ${ZV_EMBED_DIR}/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/resources/${file} -DOUTPUT=${output}
            -DSYMBOL=${symbol} -P ${PROJECT_SOURCE_DIR}/cmake/embed_bytes.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/${file} ${PROJECT_SOURCE_DIR}/cmake/embed_bytes.cmake
    COMMENT "Embedding ${file}")
  list(APPEND ZV_EMBEDDED_SOURCES ${output})
endforeach()

# The window's renderers beyond OpenGL are the system's own: app/<system>/ holds them.
file(GLOB ZV_GUI_SOURCES CONFIGURE_DEPENDS app/*.cpp app/${ZV_PLATFORM}/*.cpp ui/*.cpp)
add_library(zv_gui STATIC ${ZV_GUI_SOURCES} ${ZV_EMBEDDED_SOURCES})
target_link_libraries(zv_gui PUBLIC zv_core zv_folder_picker ${ZV_GUI_LIBRARIES})

# The icons are drawn from the icon rows by a small program at build time, which runs on the
# build machine: a cross build makes it as a project of its own with the machine's compiler.
set(ZV_ICON_SIZES 16 32 48 64 128 256)
if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(ZV_ICON_TOOL_DIR ${CMAKE_CURRENT_BINARY_DIR}/icon-tool)
  ExternalProject_Add(zv_icon_tool
    SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/app/desktop
    BINARY_DIR ${ZV_ICON_TOOL_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE
    BUILD_BYPRODUCTS ${ZV_ICON_TOOL_DIR}/zv_make_icons)
  set(ZV_MAKE_ICONS ${ZV_ICON_TOOL_DIR}/zv_make_icons)
else()
  add_subdirectory(app/desktop)
  set(ZV_MAKE_ICONS zv_make_icons)
endif()
include(${CMAKE_CURRENT_SOURCE_DIR}/desktop_${ZV_PLATFORM}.cmake)
