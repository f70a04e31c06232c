# The Windows program's own resources, compiled in by windres: the icon group (one PNG image per
# size, drawn at build time), the version record and the application manifest.
# ZV_RESOURCE_SOURCES is added to the program. Besides the desktop's sizes the group holds the
# ones Windows draws at 125 and 150 % (20, 24, 40), each drawn at its own size rather than scaled.
set(ZV_WINDOWS_ICON_SIZES 16 20 24 32 40 48 64 128 256)
set(ZV_ICON_FILE ${CMAKE_CURRENT_BINARY_DIR}/icons/ZovezaVorarovero.ico)
add_custom_command(OUTPUT ${ZV_ICON_FILE}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons
                   COMMAND ${ZV_MAKE_ICONS} --ico ${ZV_ICON_FILE} ${ZV_WINDOWS_ICON_SIZES}
                   DEPENDS zv_icon_tool ${ZV_MAKE_ICONS}
                   COMMENT "Drawing the icon group")
set(ZV_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/generated/ZovezaVorarovero.manifest)
configure_file(${PROJECT_SOURCE_DIR}/resources/ZovezaVorarovero.manifest.in ${ZV_MANIFEST_FILE}
               @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/ZovezaVorarovero.rc.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/ZovezaVorarovero.rc @ONLY)
set(ZV_RESOURCE_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/generated/ZovezaVorarovero.rc)
set_source_files_properties(${ZV_RESOURCE_SOURCES} PROPERTIES OBJECT_DEPENDS
                            "${ZV_ICON_FILE};${ZV_MANIFEST_FILE}")

# The program: a GUI application (no console window) named as the product, with the resources
# above, at the top of the build folder.
function(zv_program_resources target)
  target_sources(${target} PRIVATE ${ZV_RESOURCE_SOURCES})
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE TRUE OUTPUT_NAME ZovezaVorarovero
                                             RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  # A release carries no symbol table: it would make up two fifths of the file.
  target_link_options(${target} PRIVATE $<$<CONFIG:Release>:-s>)
  zv_check_imports(${target})
endfunction()

# Every build checks that the program needs no DLL but the system's.
find_program(ZV_OBJDUMP NAMES ${ZV_MINGW_TRIPLE}-objdump objdump REQUIRED)
function(zv_check_imports target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${ZV_OBJDUMP} -DEXECUTABLE=$<TARGET_FILE:${target}>
            -P ${PROJECT_SOURCE_DIR}/cmake/check_imports.cmake
    VERBATIM)
endfunction()
