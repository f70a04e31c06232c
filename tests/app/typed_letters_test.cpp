// Letter keys reach the toolkit as the letter the user's layout types, so the field's shortcuts
// follow the letters on a French keyboard too.
#include "app/typed_letters.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace zv::app {
namespace {

TEST(TypedLetters, LettersFollowTheLayoutAndOtherKeysKeepTheirPlace) {
    struct Case {
        int key;
        const char* name;
        int heard;
    };
    const Case cases[] = {
        {GLFW_KEY_A, "a", GLFW_KEY_A},          // a US keyboard: nothing moves
        {GLFW_KEY_Q, "a", GLFW_KEY_A},          // French: Ctrl+A where a US Q is
        {GLFW_KEY_A, "q", GLFW_KEY_Q},          //
        {GLFW_KEY_W, "z", GLFW_KEY_Z},          // and Ctrl+Z where a US W is
        {GLFW_KEY_SEMICOLON, "m", GLFW_KEY_M},  //
        {GLFW_KEY_Y, "Z", GLFW_KEY_Z},          // a capital name counts as its letter
        {GLFW_KEY_M, ",", GLFW_KEY_M},          // a key that types no letter stays
        {GLFW_KEY_2, "\xC3\xA9", GLFW_KEY_2},   // é
        {GLFW_KEY_C, "", GLFW_KEY_C},          {GLFW_KEY_ENTER, nullptr, GLFW_KEY_ENTER},
        {GLFW_KEY_V, "vv", GLFW_KEY_V},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typed_letter_key(c.key, c.name), c.heard)
            << c.key << " " << (c.name ? c.name : "null");
}

}  // namespace
}  // namespace zv::app
