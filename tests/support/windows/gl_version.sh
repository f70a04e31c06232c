# Sourced by the window tests of the Windows program after wine_display.sh.
#
# With ZV_TEST_GL_VERSION set (2.1), Mesa, and so Wine's OpenGL, offers only that version, as a
# driver without OpenGL 3 does: the program must then draw with its OpenGL 2 backend, and the
# test expects the same pixels. With ZV_TEST_RENDERER set (d3d11), the program is told to draw
# with that renderer only (ZV_RENDERER), as where no OpenGL backend starts, and the test expects
# the same pixels too. Sets `expected_renderer`, as the item map names it, and `gl_suffix`, which
# keeps that run's pictures apart, and `edge_pixels`, the pixels its pictures may differ in from
# the OpenGL 3 ones': Wine's Direct3D draws through OpenGL with a position transform of its own,
# which changes which triangle takes a pixel whose centre lies on an edge (the text cursor's last
# pixel goes). gl_version_apply, called once the X server runs, exports the
# version and the renderer to the Wine programs started after it, and to them only.
expected_renderer=opengl3
gl_suffix=
edge_pixels=0
if [ -n "${ZV_TEST_GL_VERSION:-}" ]; then
  expected_renderer=opengl2
  gl_suffix=-gl$ZV_TEST_GL_VERSION
fi
if [ -n "${ZV_TEST_RENDERER:-}" ]; then
  expected_renderer=$ZV_TEST_RENDERER
  gl_suffix=$gl_suffix-$ZV_TEST_RENDERER
  [ "$ZV_TEST_RENDERER" != d3d11 ] || edge_pixels=4
fi
gl_version_apply() {
  [ -z "${ZV_TEST_GL_VERSION:-}" ] \
    || export MESA_GL_VERSION_OVERRIDE=$ZV_TEST_GL_VERSION MESA_GLSL_VERSION_OVERRIDE=120
  [ -z "${ZV_TEST_RENDERER:-}" ] || export ZV_RENDERER=$ZV_TEST_RENDERER
}
