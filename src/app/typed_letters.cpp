#include "app/typed_letters.h"

#include <GLFW/glfw3.h>

namespace zv::app {
namespace {

// The toolkit backend's key callback, which ours hands every key on to. One window per process.
GLFWkeyfun backend_key_callback = nullptr;

void hear_key(GLFWwindow* window, int key, int scancode, int action, int mods) {
    // The name is the layout's, without modifiers, so Ctrl held down changes nothing; a press
    // and its release get the same name and so the same key.
    if (key >= GLFW_KEY_SPACE && key <= GLFW_KEY_WORLD_2)
        key = typed_letter_key(key, glfwGetKeyName(key, scancode));
    if (backend_key_callback != nullptr)
        backend_key_callback(window, key, scancode, action, mods);
}

}  // namespace

int typed_letter_key(int key, const char* name) {
    if (name == nullptr || name[0] == '\0' || name[1] != '\0')
        return key;
    const char c = name[0];
    if (c >= 'a' && c <= 'z')
        return GLFW_KEY_A + (c - 'a');
    if (c >= 'A' && c <= 'Z')
        return GLFW_KEY_A + (c - 'A');
    return key;
}

void follow_typed_letters(GLFWwindow* window) {
    backend_key_callback = glfwSetKeyCallback(window, hear_key);
}

}  // namespace zv::app
