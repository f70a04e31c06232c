/*
 * Puts the program's screen tree before screen readers by replacing its window's procedure and
 * answering WM_GETOBJECT. The first such ask builds the served tree, marks the state active and
 * wakes the program; trees given to publish() count only from then on. Each new tree is compared
 * with the one served before, and the differences go out as window events. What clients ask for
 * travels the other way: it is queued, the program is woken, and take_requests() collects it.
 */
#include "platform/accessibility.h"

#include <windows.h>

#include <oleacc.h>

#include <utility>

#include "platform/windows/accessible_object.h"
#include "platform/windows/interface_window.h"
#include "platform/windows/wide_text.h"

namespace zv::platform {

using windows::ServedTree;

// The window's messages pass through here first: a screen reader asks for the window's objects
// with WM_GETOBJECT, and until one does nothing of this is made or loaded.
struct Accessibility::State {
    std::function<void()> wake;
    HWND window = nullptr;
    WNDPROC previous = nullptr;
    std::shared_ptr<ServedTree> served;  // made at the first ask
    // Set in root() only after `served` exists, so publish() can use `served` without a null
    // check.
    bool active = false;
    bool published = false;  // the tree has been handed over at least once
    std::vector<AccessRequest> requests;

    static constexpr const wchar_t* PROPERTY = L"ZovezaVorarovero.Accessibility";

    static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
        auto* state = static_cast<State*>(GetPropW(window, PROPERTY));
        if (state == nullptr)
            return DefWindowProcW(window, message, w, l);
        // Cut to 32 bits, since OBJID_CLIENT is a negative LONG and the upper half of a 64-bit `l`
        // may or may not carry its sign.
        if (message == WM_GETOBJECT && static_cast<LONG>(l) == OBJID_CLIENT) {
            if (IAccessible* root = state->root()) {
                const LRESULT answer = state->served->functions.lresult_from_object(
                    __uuidof(IAccessible), w, root);
                root->Release();
                return answer;
            }
        }
        return CallWindowProcW(state->previous, window, message, w, l);
    }

    // The window's object, with a reference for the caller; null when the system's libraries
    // cannot be had.
    IAccessible* root() {
        if (!served) {
            windows::enter_apartment();
            auto made = std::make_shared<ServedTree>();
            // A failure leaves `served` null: this ask goes on to the previous procedure and the
            // next one tries again.
            if (!made->functions.load())
                return nullptr;
            made->window = window;
            // Until the first tree comes, the window is called by its title.
            wchar_t title[256] = {};
            const int length = GetWindowTextW(window, title, 256);
            made->tree.window_name = windows::utf8_from_wide(std::wstring_view(title, length));
            // Holds a bare pointer to this state. Objects that outlive it send no requests,
            // because close() makes their calls fail first.
            made->request = [this](AccessRequest request) {
                requests.push_back(std::move(request));
                wake();
            };
            served = std::move(made);
        }
        if (!active) {
            // The program builds the tree from its next frame on.
            active = true;
            wake();
        }
        return served->object("");
    }

    // An empty id means the window itself. An event carries a number and no string, so other ids
    // go out as the number event_child() gives them, which resolve() turns back into the node.
    void notify(DWORD event, const std::string& id) {
        NotifyWinEvent(event, window, OBJID_CLIENT,
                       id.empty() ? CHILDID_SELF : served->event_child(id));
    }

    // Tells clients what differs between the tree they saw and `now`, which is then theirs.
    void apply(AccessTree now) {
        // The new tree is in place before any event goes out, so a client that asks at once reads
        // new values.
        AccessTree before = std::exchange(served->tree, std::move(now));
        const AccessTree& after = served->tree;
        bool same_nodes = before.nodes.size() == after.nodes.size();
        const AccessNode* focused = nullptr;
        for (std::size_t i = 0; i < after.nodes.size(); ++i) {
            const AccessNode& node = after.nodes[i];
            if (node.has(Focused))
                focused = &node;
            const AccessNode* old = nullptr;
            for (const AccessNode& candidate : before.nodes)
                if (candidate.id == node.id)
                    old = &candidate;
            // Order counts too: [a, b] turned into [b, a] has the same size but differs at place
            // 0, so a reorder event follows.
            if (i >= before.nodes.size() || before.nodes[i].id != node.id)
                same_nodes = false;
            if (old == nullptr)
                continue;
            if (old->name != node.name)
                notify(EVENT_OBJECT_NAMECHANGE, node.id);
            if (old->text != node.text || old->fraction != node.fraction)
                notify(EVENT_OBJECT_VALUECHANGE, node.id);
            if (old->states != node.states)
                notify(EVENT_OBJECT_STATECHANGE, node.id);
            if (old->description != node.description)
                notify(EVENT_OBJECT_DESCRIPTIONCHANGE, node.id);
        }
        served->drop_gone();
        if (!same_nodes)
            notify(EVENT_OBJECT_REORDER, "");
        if (before.window_name != after.window_name)
            notify(EVENT_OBJECT_NAMECHANGE, "");
        std::string was_focused;
        for (const AccessNode& node : before.nodes)
            if (node.has(Focused))
                was_focused = node.id;
        // Focus is told when it moves to another node, when the window becomes active again, and
        // with the first tree.
        if (after.window_active && focused != nullptr &&
            (focused->id != was_focused || !before.window_active || !published))
            notify(EVENT_OBJECT_FOCUS, focused->id);
        published = true;
    }
};

Accessibility::Accessibility(std::function<void()> wake) : state_(std::make_unique<State>()) {
    state_->wake = std::move(wake);
    state_->window = windows::interface_window();
    if (state_->window == nullptr)
        return;
    // Set before the procedure is swapped, so that window_procedure finds its state from its first
    // message.
    SetPropW(state_->window, State::PROPERTY, state_.get());
    state_->previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        state_->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&State::window_procedure)));
    if (state_->previous == nullptr) {
        RemovePropW(state_->window, State::PROPERTY);
        state_->window = nullptr;
    }
}

Accessibility::~Accessibility() {
    // The window may be gone already. Otherwise the old procedure comes back before the property
    // goes, or a message in between would miss it.
    if (state_->window != nullptr && IsWindow(state_->window)) {
        SetWindowLongPtrW(state_->window, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(state_->previous));
        RemovePropW(state_->window, State::PROPERTY);
    }
    if (state_->served)
        state_->served->close();
}

bool Accessibility::active() const {
    return state_->active;
}

void Accessibility::publish(const AccessTree& tree) {
    // The first tree passes even when it equals the served one, since apply() has to set
    // `published`.
    if (!state_->active || (state_->published && tree == state_->served->tree))
        return;
    state_->apply(tree);
}

void Accessibility::announce(const std::string& text) {
    if (!state_->active || !state_->served)
        return;
    const std::string id = state_->served->add_alert(text);
    state_->notify(EVENT_SYSTEM_ALERT, id);
}

std::vector<AccessRequest> Accessibility::take_requests() {
    return std::exchange(state_->requests, {});
}

}  // namespace zv::platform
