#pragma once
// Letter keys as the letter they type. GLFW names keys by their place on a US keyboard, and the
// toolkit's shortcuts (Ctrl+A, C, V, X, Z in the link field) read those names: on a French
// keyboard Ctrl+A would select nothing and Ctrl+Q everything. Only letters move; every other key
// keeps its place.
struct GLFWwindow;

namespace zv::app {

// The key the toolkit should hear for GLFW's `key`, whose name in the user's layout is `name`
// (as glfwGetKeyName gives it; null for a key that types nothing): the letter key of that name
// when it is one ASCII letter, else `key` unchanged. Pure.
int typed_letter_key(int key, const char* name);

// Interface thread, once, after the toolkit's GLFW backend has installed its callbacks on
// `window`: from then on the backend hears letter keys as typed_letter_key turns them.
void follow_typed_letters(GLFWwindow* window);

}  // namespace zv::app
