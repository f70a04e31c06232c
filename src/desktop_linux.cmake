# The Linux desktop's files: hicolor icons, the launcher and the AppStream record.
set(ZV_ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(ZV_ICON_FILES)
foreach(size ${ZV_ICON_SIZES})
  list(APPEND ZV_ICON_FILES ${ZV_ICON_DIR}/${size}.png)
endforeach()
add_custom_command(OUTPUT ${ZV_ICON_FILES}
                   COMMAND ${ZV_MAKE_ICONS} ${ZV_ICON_DIR} ${ZV_ICON_SIZES}
                   DEPENDS ${ZV_MAKE_ICONS}
                   COMMENT "Drawing the hicolor icons")
add_custom_target(zv_icons ALL DEPENDS ${ZV_ICON_FILES})
set(ZV_APP_ID com.tovira.ZovezaVorarovero)
foreach(size ${ZV_ICON_SIZES})
  install(FILES ${ZV_ICON_DIR}/${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${ZV_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/${ZV_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/${ZV_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# The program needs nothing more on Linux.
function(zv_program_resources target)
endfunction()
