# The Linux build's libraries, all Debian's shared packages. Each build names its libraries with
# the same variables, so the targets that use them do not ask which system they are built for:
#   ZV_CORE_LIBRARIES     the core's private libraries (HTTPS, archives, hashing, the system's)
#   ZV_PICKER_LIBRARIES   the folder picker's toolkit
#   ZV_GUI_LIBRARIES      the window: Dear ImGui with its backends, GLFW, OpenGL
#   ZV_TEST_SUPPORT_LIBRARIES  what the tests' helpers call directly
find_package(PkgConfig REQUIRED)
find_package(CURL REQUIRED)
find_package(LibArchive REQUIRED)
find_package(OpenSSL REQUIRED)
set(ZV_CORE_LIBRARIES CURL::libcurl LibArchive::LibArchive OpenSSL::Crypto)

if(ZV_BUILD_GUI)
  # X11 to make the dialog belong to the program's window, which is no GTK window.
  pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0 x11)
  set(ZV_PICKER_LIBRARIES PkgConfig::GTK3)
  pkg_check_modules(ZV_GUI_DEPS REQUIRED IMPORTED_TARGET imgui glfw3 gl gtk+-3.0 x11)
  set(ZV_GUI_LIBRARIES PkgConfig::ZV_GUI_DEPS)
endif()

# The tests' own reference hash.
set(ZV_TEST_SUPPORT_LIBRARIES OpenSSL::Crypto)
