#pragma once
// The screen's tree as Active Accessibility (MSAA) objects: one IAccessible per node, made when a
// client first reaches it and kept for as long as the node is in the tree, so that a client
// holding one keeps talking to the same control frame after frame. Screen readers (Narrator
// through UI Automation's own bridge, NVDA directly) read these. Interface thread only: clients
// in other processes reach the objects through COM, which calls them on this thread while it
// takes its messages.
#include <windows.h>

#include <oleacc.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/accessible_tree.h"

namespace zv::platform::windows {

// The system functions of the objects, found once the first client asks, so that a program
// nobody reads never loads oleacc.dll or oleaut32.dll.
struct AccessFunctions {
    decltype(&::LresultFromObject) lresult_from_object = nullptr;
    decltype(&::CreateStdAccessibleObject) standard_object = nullptr;
    BSTR(WINAPI* alloc_string)(const OLECHAR*, UINT) = nullptr;

    // False when either library or one of its functions is missing.
    bool load();
};

// What the objects share: the last tree, the window, the requests they make, and the objects
// made so far. Owned by the program's accessibility state; each object holds it too, since a
// client may keep an object past the program's last frame.
struct ServedTree : std::enable_shared_from_this<ServedTree> {
    HWND window = nullptr;
    AccessFunctions functions;
    AccessTree tree;
    std::function<void(AccessRequest)> request;  // a client's action, for the next frame
    bool closed = false;                         // the program has stopped serving
    // The last announcements, each an alert of its own that is no child of anything: screen
    // readers say an alert's name when they take its event, wherever the focus is, and by then
    // the next one may have been made.
    std::deque<AccessNode> alerts;
    long alerts_made = 0;

    static constexpr std::size_t KEPT_ALERTS = 8;

    // Makes the alert that says `text`; its id.
    const std::string& add_alert(const std::string& text);

    // The node called `id`, or null; "" is the window itself, which has no node.
    const AccessNode* node(const std::string& id) const;
    // The nodes whose parent is `id`, in screen order.
    std::vector<const AccessNode*> children(const std::string& id) const;
    // The number that names node `id` in the system's events (negative, as the convention for
    // objects that are not a window's own children asks); the same for the node's life.
    long event_child(const std::string& id);
    // The node whose event number is `child`; null when none.
    const AccessNode* node_of_event_child(long child) const;
    // The object for `id`, with a reference for the caller.
    IAccessible* object(const std::string& id);
    // Forgets the objects of nodes no longer in the tree.
    void drop_gone();
    // Cuts every object from its clients and drops them all.
    void close();

  private:
    std::map<std::string, IAccessible*> objects_;
    std::map<std::string, long> event_children_;
    long next_event_child_ = -1;
};

// A new object for node `id` (the window for ""), holding `served`, with one reference.
IAccessible* make_accessible_object(std::shared_ptr<ServedTree> served, std::string id);

}  // namespace zv::platform::windows
