# The Linux build's libraries, all Debian's shared packages. Each build names its libraries with
# the same variables, so the targets that use them do not ask which system they are built for:
#   ZV_CORE_LIBRARIES     the core's private libraries (HTTPS, archives, hashing, the system's)
#   ZV_PICKER_LIBRARIES   the folder picker's toolkit
#   ZV_GUI_LIBRARIES      the window: Dear ImGui with its backends, GLFW, OpenGL
#   ZV_TEST_SUPPORT_LIBRARIES  what the tests' helpers call directly
#   ZV_GUI_TEST_SUPPORT_LIBRARIES  what the window tests' helpers call directly
find_package(PkgConfig REQUIRED)
find_package(CURL REQUIRED)
find_package(LibArchive REQUIRED)
find_package(OpenSSL REQUIRED)

# A library the program loads when it first needs it (src/platform/linux/library_binding.h): its
# headers for the declarations and types, the system loader instead of its link. The Debian
# package still depends on it (cmake/packaging.cmake).
function(zv_loaded_when_needed name)
  add_library(${name} INTERFACE)
  foreach(library ${ARGN})
    target_include_directories(${name} INTERFACE
                               $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_options(${name} INTERFACE
                           $<TARGET_PROPERTY:${library},INTERFACE_COMPILE_OPTIONS>)
  endforeach()
  target_link_libraries(${name} INTERFACE ${CMAKE_DL_LIBS})
endfunction()

zv_loaded_when_needed(zv_core_loaded_libraries CURL::libcurl LibArchive::LibArchive OpenSSL::Crypto)
set(ZV_CORE_LIBRARIES zv_core_loaded_libraries)

if(ZV_BUILD_GUI)
  # X11 to make the dialogs belong to the program's window, which is no GTK window, and for the
  # window's urgency: linked, as GLFW maps it at the start anyway.
  pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  # ATK and its bridge to AT-SPI serve the screen to screen readers, loaded only when the session
  # has an accessibility bus.
  pkg_check_modules(ATK REQUIRED IMPORTED_TARGET atk atk-bridge-2.0)
  zv_loaded_when_needed(zv_picker_loaded_libraries PkgConfig::GTK3 PkgConfig::ATK)
  set(ZV_PICKER_LIBRARIES zv_picker_loaded_libraries PkgConfig::X11)
  pkg_check_modules(ZV_GUI_DEPS REQUIRED IMPORTED_TARGET imgui glfw3 gl)
  set(ZV_GUI_LIBRARIES PkgConfig::ZV_GUI_DEPS)
endif()

# The tests' own reference hash.
set(ZV_TEST_SUPPORT_LIBRARIES OpenSSL::Crypto)
# The window tests' helpers read the program's X windows.
if(ZV_BUILD_GUI)
  set(ZV_GUI_TEST_SUPPORT_LIBRARIES PkgConfig::X11)
endif()
