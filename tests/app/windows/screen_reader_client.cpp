// A screen reader's side of a whole job, through Active Accessibility as NVDA reaches a window:
//
//     screen_reader_client.exe LINK
//
// Finds the program's window, checks its tree (roles, names, states), puts LINK in the field
// through its value, opens the format menu and picks MP3 through their default actions, presses
// the download button through its own, and waits for the done line and for the alert that says
// it; on the way it hears the field's value and the format button's state change. Prints what it saw and exits 0, or prints why and exits 1. Every wait is bounded.
#include <windows.h>

#include <oleacc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

[[noreturn]] void fail(const std::string& why) {
    std::printf("FAIL %s\n", why.c_str());
    std::fflush(stdout);
    std::exit(1);
}

std::string utf8(const wchar_t* wide) {
    if (wide == nullptr)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    return text;
}

std::wstring wide(const std::string& text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), L'\0');
    if (size > 1)
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
    return out;
}

// The names of the alerts the program raised, as a screen reader hears them, and the names of
// the objects whose value or state changed.
std::vector<std::string> alerts;
std::vector<std::string> value_changes;
std::vector<std::string> state_changes;

void CALLBACK on_event(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                       DWORD) {
    IAccessible* raised = nullptr;
    VARIANT which;
    VariantInit(&which);
    if (FAILED(AccessibleObjectFromEvent(window, object, child, &raised, &which)) ||
        raised == nullptr)
        return;
    BSTR name = nullptr;
    if (SUCCEEDED(raised->get_accName(which, &name)) && name != nullptr) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
        if (size > 1)
            WideCharToMultiByte(CP_UTF8, 0, name, -1, text.data(), size, nullptr, nullptr);
        if (event == EVENT_SYSTEM_ALERT) {
            alerts.push_back(text);
            std::printf("alert \"%s\"\n", text.c_str());
        } else {
            (event == EVENT_OBJECT_VALUECHANGE ? value_changes : state_changes).push_back(text);
        }
        SysFreeString(name);
    }
    VariantClear(&which);
    raised->Release();
}

// Waits about 50 ms, delivering the system's events meanwhile.
void pause_for_events() {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

VARIANT self() {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = CHILDID_SELF;
    return child;
}

// One node as read from the program, holding its object.
struct Seen {
    IAccessible* object = nullptr;
    long role = 0;
    long states = 0;
    std::string name;
    std::string value;
    int depth = 0;
    int parent = -1;  // the place of its parent in the list; -1 for the window
};

std::string text_of(HRESULT (IAccessible::*get)(VARIANT, BSTR*), IAccessible* object) {
    BSTR text = nullptr;
    if (FAILED((object->*get)(self(), &text)) || text == nullptr)
        return {};
    std::string out = utf8(text);
    SysFreeString(text);
    return out;
}

// The whole tree under `object`, depth first, as the screen orders it.
void read_tree(IAccessible* object, int depth, int parent, std::vector<Seen>& out) {
    long count = 0;
    if (FAILED(object->get_accChildCount(&count)) || count <= 0)
        return;
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    long got = 0;
    if (FAILED(AccessibleChildren(object, 0, count, children.data(), &got)))
        return;
    for (long i = 0; i < got; ++i) {
        VARIANT& child = children[static_cast<std::size_t>(i)];
        IAccessible* node = nullptr;
        if (child.vt == VT_DISPATCH && child.pdispVal != nullptr)
            child.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&node));
        VariantClear(&child);
        if (node == nullptr)
            continue;
        Seen seen;
        seen.object = node;
        VARIANT role, state;
        VariantInit(&role);
        VariantInit(&state);
        if (SUCCEEDED(node->get_accRole(self(), &role)) && role.vt == VT_I4)
            seen.role = role.lVal;
        if (SUCCEEDED(node->get_accState(self(), &state)) && state.vt == VT_I4)
            seen.states = state.lVal;
        seen.name = text_of(&IAccessible::get_accName, node);
        seen.value = text_of(&IAccessible::get_accValue, node);
        seen.depth = depth;
        seen.parent = parent;
        out.push_back(seen);
        read_tree(node, depth + 1, static_cast<int>(out.size()) - 1, out);
    }
}

struct Tree {
    IAccessible* root = nullptr;
    HRESULT failure = S_OK;  // why there is no root, when there is none
    std::vector<Seen> nodes;
    ~Tree() {
        for (Seen& node : nodes)
            node.object->Release();
        if (root != nullptr)
            root->Release();
    }
};

HWND window_of_program() {
    return FindWindowW(nullptr, L"ZovezaVorarovero");
}

// The program's tree as it is now; empty when the window is not there yet.
std::unique_ptr<Tree> read_program() {
    auto tree = std::make_unique<Tree>();
    HWND window = window_of_program();
    if (window == nullptr)
        return tree;
    const HRESULT asked = AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&tree->root));
    if (FAILED(asked)) {
        tree->root = nullptr;
        tree->failure = asked;
        return tree;
    }
    read_tree(tree->root, 0, -1, tree->nodes);
    return tree;
}

const Seen* find(const Tree& tree, long role, const std::function<bool(const Seen&)>& fits) {
    for (const Seen& node : tree.nodes)
        if (node.role == role && fits(node))
            return &node;
    return nullptr;
}

const Seen* named(const Tree& tree, long role, const std::string& name) {
    return find(tree, role, [&](const Seen& node) { return node.name == name; });
}

// Reads the tree again and again until `wanted` finds something in it.
std::unique_ptr<Tree> wait_for(const std::string& what,
                               const std::function<bool(const Tree&)>& wanted,
                               std::chrono::seconds limit = 60s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        auto tree = read_program();
        if (wanted(*tree))
            return tree;
        pause_for_events();
    }
    auto tree = read_program();
    std::string seen;
    for (const Seen& node : tree->nodes)
        seen += "\n  " + std::to_string(node.role) + " \"" + node.name + "\" " +
                std::to_string(node.states);
    fail("no " + what + " in " + std::to_string(limit.count()) + " s; the tree:" + seen);
}

// Delivers the system's events until one of `heard` starts with `start`.
void wait_to_hear(const std::vector<std::string>& heard, const std::string& start,
                  const std::string& what) {
    const auto until = std::chrono::steady_clock::now() + 30s;
    const auto found = [&] {
        for (const std::string& name : heard)
            if (name.rfind(start, 0) == 0)
                return true;
        return false;
    };
    while (!found() && std::chrono::steady_clock::now() < until)
        pause_for_events();
    if (!found())
        fail("never heard " + what);
}

std::string state_words(long states) {
    static const std::pair<long, const char*> words[] = {
        {STATE_SYSTEM_FOCUSED, "focused"},     {STATE_SYSTEM_FOCUSABLE, "focusable"},
        {STATE_SYSTEM_UNAVAILABLE, "unavailable"}, {STATE_SYSTEM_EXPANDED, "expanded"},
        {STATE_SYSTEM_COLLAPSED, "collapsed"}, {STATE_SYSTEM_SELECTED, "selected"},
        {STATE_SYSTEM_SELECTABLE, "selectable"}, {STATE_SYSTEM_READONLY, "read-only"},
        {STATE_SYSTEM_PRESSED, "pressed"},
    };
    std::string out;
    for (const auto& [bit, word] : words)
        if ((states & bit) != 0)
            out += std::string(out.empty() ? "" : ",") + word;
    return out;
}

}  // namespace

int main(int count, char** arguments) {
    if (count != 2)
        fail("usage: screen_reader_client.exe LINK");
    const std::string link = arguments[1];
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (const DWORD event : {EVENT_SYSTEM_ALERT, EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_STATECHANGE})
        SetWinEventHook(event, event, nullptr, on_event, 0, 0, WINEVENT_OUTOFCONTEXT);

    // The window itself, as the system names its client area.
    {
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (window_of_program() == nullptr && std::chrono::steady_clock::now() < until)
            pause_for_events();
        auto tree = read_program();
        if (tree->root == nullptr)
            fail("no accessible object for the window: " + std::to_string(tree->failure));
        VARIANT role;
        VariantInit(&role);
        tree->root->get_accRole(self(), &role);
        const std::string name = text_of(&IAccessible::get_accName, tree->root);
        std::printf("window role %ld name %s\n", role.lVal, name.c_str());
        if (role.vt != VT_I4 || role.lVal != ROLE_SYSTEM_CLIENT || name != "ZovezaVorarovero")
            fail("the window is not the program's client area");
    }

    // The screen's controls as the program shows them at rest: role, name, states it must have
    // and states it must not have.
    struct Row {
        long role;
        const char* name;
        long has;
        long lacks;
    };
    const Row table[] = {
        {ROLE_SYSTEM_TEXT, "LIEN YOUTUBE", STATE_SYSTEM_FOCUSABLE,
         STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_READONLY},
        {ROLE_SYSTEM_COMBOBOX, "MP3", STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_COLLAPSED,
         STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_EXPANDED},
        {ROLE_SYSTEM_PUSHBUTTON, "T\u00c9L\u00c9CHARGER", STATE_SYSTEM_FOCUSABLE,
         STATE_SYSTEM_UNAVAILABLE},
        {ROLE_SYSTEM_PUSHBUTTON, "[CHANGER]", STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_UNAVAILABLE},
        {ROLE_SYSTEM_STATICTEXT, "TOVIRA \u00b7 V1.0", 0, STATE_SYSTEM_UNAVAILABLE},
    };
    for (const Row& row : table) {
        auto tree = wait_for(std::string("\"") + row.name + "\"", [&](const Tree& tree) {
            const Seen* node = named(tree, row.role, row.name);
            return node != nullptr && (node->states & row.has) == row.has &&
                   (node->states & row.lacks) == 0;
        });
        const Seen* node = named(*tree, row.role, row.name);
        std::printf("control role %ld \"%s\" %s\n", node->role, node->name.c_str(),
                    state_words(node->states).c_str());
    }
    {
        auto tree = wait_for("folder line", [](const Tree& tree) {
            return find(tree, ROLE_SYSTEM_STATICTEXT,
                        [](const Seen& node) { return node.name.rfind("DOSSIER  ", 0) == 0; });
        });
        std::printf("folder \"%s\"\n",
                    find(*tree, ROLE_SYSTEM_STATICTEXT, [](const Seen& node) {
                        return node.name.rfind("DOSSIER  ", 0) == 0;
                    })->name.c_str());
    }

    // The link, put into the field as a screen reader's user types it.
    {
        auto tree = read_program();
        const Seen* field = named(*tree, ROLE_SYSTEM_TEXT, "LIEN YOUTUBE");
        if (field == nullptr)
            fail("the field went away");
        BSTR value = SysAllocString(wide(link).c_str());
        const HRESULT put = field->object->put_accValue(self(), value);
        SysFreeString(value);
        if (FAILED(put))
            fail("the field refused its value: " + std::to_string(put));
        wait_for("link in the field", [&](const Tree& tree) {
            const Seen* now = named(tree, ROLE_SYSTEM_TEXT, "LIEN YOUTUBE");
            return now != nullptr && now->value == link;
        });
        wait_to_hear(value_changes, "LIEN YOUTUBE", "the field's value change");
        std::printf("field %s\n", link.c_str());
    }

    // The format menu opened by the combo box's action, MP3 picked by its item's.
    {
        auto tree = read_program();
        const Seen* combo = named(*tree, ROLE_SYSTEM_COMBOBOX, "MP3");
        if (combo == nullptr || FAILED(combo->object->accDoDefaultAction(self())))
            fail("the format button did not take its action");
        auto open = wait_for("menu opened", [](const Tree& tree) {
            const Seen* now = named(tree, ROLE_SYSTEM_COMBOBOX, "MP3");
            return now != nullptr && (now->states & STATE_SYSTEM_EXPANDED) != 0 &&
                   named(tree, ROLE_SYSTEM_MENUITEM, "MP3") != nullptr;
        });
        wait_to_hear(state_changes, "MP3", "the format button's state change");
        const Seen* item = named(*open, ROLE_SYSTEM_MENUITEM, "MP3");
        if (item->parent < 0 || open->nodes[static_cast<std::size_t>(item->parent)].role !=
                                    ROLE_SYSTEM_COMBOBOX)
            fail("the menu's items do not belong to the format button");
        if ((item->states & STATE_SYSTEM_SELECTED) == 0)
            fail("the chosen format is not selected in the menu");
        if (FAILED(item->object->accDoDefaultAction(self())))
            fail("the menu item did not take its action");
        wait_for("menu closed on MP3", [](const Tree& tree) {
            const Seen* now = named(tree, ROLE_SYSTEM_COMBOBOX, "MP3");
            return now != nullptr && (now->states & STATE_SYSTEM_COLLAPSED) != 0 &&
                   named(tree, ROLE_SYSTEM_MENUITEM, "MP3") == nullptr;
        });
        std::printf("format MP3\n");
    }

    // The button's action starts the job; the done line comes at its end.
    {
        auto tree = read_program();
        const Seen* button = named(*tree, ROLE_SYSTEM_PUSHBUTTON, "T\u00c9L\u00c9CHARGER");
        if (button == nullptr || FAILED(button->object->accDoDefaultAction(self())))
            fail("the download button did not take its action");
        auto done = wait_for("done line", [](const Tree& tree) {
            return find(tree, ROLE_SYSTEM_STATICTEXT, [](const Seen& node) {
                return node.name.rfind("TERMIN\u00c9", 0) == 0;
            });
        });
        std::printf("done \"%s\"\n", find(*done, ROLE_SYSTEM_STATICTEXT, [](const Seen& node) {
                                          return node.name.rfind("TERMIN\u00c9", 0) == 0;
                                      })->name.c_str());
        wait_for("\"[OUVRIR LE DOSSIER]\" after the job", [](const Tree& tree) {
            return named(tree, ROLE_SYSTEM_PUSHBUTTON, "[OUVRIR LE DOSSIER]") != nullptr;
        });
        wait_to_hear(alerts, "TERMIN\u00c9", "the end of the job announced");
    }
    std::printf("passed\n");
    return 0;
}
