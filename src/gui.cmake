# The window and the screen: Dear ImGui with its GLFW and OpenGL 3 backends (all inside Debian's
# libimgui.a), GTK for the folder picker, the two fonts built into the executable, and the
# desktop integration (launcher, icons, AppStream record).
pkg_check_modules(ZV_GUI_DEPS REQUIRED IMPORTED_TARGET imgui glfw3 gl gtk+-3.0 x11)
find_package(PNG REQUIRED)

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

file(GLOB ZV_GUI_SOURCES CONFIGURE_DEPENDS app/*.cpp ui/*.cpp)
list(FILTER ZV_GUI_SOURCES EXCLUDE REGEX "/app/settings[^/]*\\.cpp$")
add_library(zv_gui STATIC ${ZV_GUI_SOURCES} ${ZV_EMBEDDED_SOURCES})
target_link_libraries(zv_gui PUBLIC zv_core PkgConfig::ZV_GUI_DEPS)

# Hicolor icons, drawn from the icon rows by a small program at build time.
add_executable(zv_make_icons app/desktop/make_icons.cpp app/icon_images.cpp)
target_include_directories(zv_make_icons PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zv_make_icons PRIVATE PNG::PNG)
set(ZV_ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(ZV_ICON_SIZES 16 32 48 64 128 256)
set(ZV_ICON_FILES)
foreach(size ${ZV_ICON_SIZES})
  list(APPEND ZV_ICON_FILES ${ZV_ICON_DIR}/${size}.png)
endforeach()
add_custom_command(OUTPUT ${ZV_ICON_FILES}
                   COMMAND zv_make_icons ${ZV_ICON_DIR} ${ZV_ICON_SIZES}
                   DEPENDS zv_make_icons
                   COMMENT "Drawing the hicolor icons")
add_custom_target(zv_icons ALL DEPENDS ${ZV_ICON_FILES})

set(ZV_APP_ID com.tovira.ZovezaVorarovero)
foreach(size ${ZV_ICON_SIZES})
  install(FILES ${ZV_ICON_DIR}/${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${ZV_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/${ZV_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/${ZV_APP_ID}.metainfo.xml DESTINATION share/metainfo)
