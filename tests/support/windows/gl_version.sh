# Sourced by the window tests of the Windows program after wine_display.sh.
#
# With ZV_TEST_GL_VERSION set (2.1), Mesa, and so Wine's OpenGL, offers only that version, as a
# driver without OpenGL 3 does: the program must then draw with its OpenGL 2 backend, and the
# test expects the same pixels. Sets `expected_renderer`, as the item map names it, and
# `gl_suffix`, which keeps that run's pictures apart. gl_version_apply, called once the X server
# runs, exports the version to the Wine programs started after it, and to them only.
expected_renderer=opengl3
gl_suffix=
if [ -n "${ZV_TEST_GL_VERSION:-}" ]; then
  expected_renderer=opengl2
  gl_suffix=-gl$ZV_TEST_GL_VERSION
fi
gl_version_apply() {
  [ -z "${ZV_TEST_GL_VERSION:-}" ] \
    || export MESA_GL_VERSION_OVERRIDE=$ZV_TEST_GL_VERSION MESA_GLSL_VERSION_OVERRIDE=120
}
