/*
 * Serves the screen tree to screen readers as IAccessible objects, made when first asked for: one
 * per node and one, with the empty id, for the window. An object holds no node, only its id and
 * the shared tree, and looks the node up when asked, so it follows each new tree and reports
 * itself disconnected once its node is gone. The tree keeps a reference to its objects and each
 * object keeps the tree alive; drop_gone() and close() end that circle. Presses and new texts
 * change nothing here but leave through the tree's `request`.
 */
#include "platform/windows/accessible_object.h"

#include <cmath>
#include <utility>

#include "platform/windows/wide_text.h"

namespace zv::platform::windows {

// `lresult_from_object` doubles as the mark of success, so it is set last, once all three
// functions are found. After a failure the next call tries everything again.
bool AccessFunctions::load() {
    if (lresult_from_object != nullptr)
        return true;
    HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
    HMODULE oleaut = LoadLibraryW(L"oleaut32.dll");
    if (oleacc == nullptr || oleaut == nullptr)
        return false;
    auto from = reinterpret_cast<decltype(lresult_from_object)>(
        reinterpret_cast<void*>(GetProcAddress(oleacc, "LresultFromObject")));
    standard_object = reinterpret_cast<decltype(standard_object)>(
        reinterpret_cast<void*>(GetProcAddress(oleacc, "CreateStdAccessibleObject")));
    alloc_string = reinterpret_cast<decltype(alloc_string)>(
        reinterpret_cast<void*>(GetProcAddress(oleaut, "SysAllocStringLen")));
    if (from == nullptr || standard_object == nullptr || alloc_string == nullptr)
        return false;
    lresult_from_object = from;
    return true;
}

// Keeps an announcement as a node outside the tree, where a new tree does not touch it, so that
// clients can still read it after the event. When KEPT_ALERTS are held, the oldest goes first. The
// count behind the ids only rises: #alert1 is followed by #alert2 even if the first has been
// dropped. The returned reference lasts as long as the alert is kept.
const std::string& ServedTree::add_alert(const std::string& text) {
    if (alerts.size() == KEPT_ALERTS)
        alerts.pop_front();
    AccessNode& alert = alerts.emplace_back();
    // "#" starts no id of the screen's own.
    alert.id = "#alert" + std::to_string(++alerts_made);
    alert.role = AccessRole::Label;
    alert.name = text;
    alert.states = Enabled;
    return alert.id;
}

// Null for an id that names nothing now, which callers use to test whether a node still exists.
// The pointer leads into `tree` or `alerts` and must not be kept past a change of either.
const AccessNode* ServedTree::node(const std::string& id) const {
    if (id.starts_with('#')) {
        for (const AccessNode& alert : alerts)
            if (alert.id == id)
                return &alert;
        return nullptr;
    }
    for (const AccessNode& node : tree.nodes)
        if (node.id == id)
            return &node;
    return nullptr;
}

// Children come in the tree's order, which fixes their child numbers. The empty id gives the
// top-level nodes. Alerts are not listed, as they are not in `tree`.
std::vector<const AccessNode*> ServedTree::children(const std::string& id) const {
    std::vector<const AccessNode*> found;
    for (const AccessNode& node : tree.nodes)
        if (node.parent == id && node.id != id)
            found.push_back(&node);
    return found;
}

// An id keeps its number for as long as it is known. Numbers count downwards and are not given out
// again after drop_gone() erases an id, so a late client cannot reach another node through an old
// number.
long ServedTree::event_child(const std::string& id) {
    const auto [place, added] = event_children_.try_emplace(id, next_event_child_);
    if (added)
        --next_event_child_;
    return place->second;
}

const AccessNode* ServedTree::node_of_event_child(long child) const {
    for (const auto& [id, number] : event_children_)
        if (number == child)
            return node(id);
    return nullptr;
}

// Makes the object at the first ask and hands out the same one afterwards. The map owns the
// reference the object starts with; the one added here is the caller's to release.
IAccessible* ServedTree::object(const std::string& id) {
    auto place = objects_.find(id);
    if (place == objects_.end())
        place = objects_.emplace(id, make_accessible_object(shared_from_this(), id)).first;
    place->second->AddRef();
    return place->second;
}

// Must run after the new tree is in place, since node() decides what is gone. The window's object
// has an empty id and no node, and stays.
void ServedTree::drop_gone() {
    for (auto place = objects_.begin(); place != objects_.end();) {
        if (!place->first.empty() && node(place->first) == nullptr) {
            // Cuts off clients in other processes. One in this process may still hold the object,
            // whose here() then says no.
            CoDisconnectObject(place->second, 0);
            place->second->Release();
            place = objects_.erase(place);
        } else {
            ++place;
        }
    }
    for (auto place = event_children_.begin(); place != event_children_.end();)
        place = node(place->first) == nullptr ? event_children_.erase(place) : std::next(place);
}

void ServedTree::close() {
    // Set first, so that objects clients still hold refuse calls from here on.
    closed = true;
    // Released after the map is emptied: a last release frees an object holding this tree.
    std::map<std::string, IAccessible*> objects = std::exchange(objects_, {});
    for (auto& [id, object] : objects) {
        CoDisconnectObject(object, 0);
        object->Release();
    }
}

namespace {

long system_role(AccessRole role) {
    switch (role) {
        case AccessRole::Entry:
            return ROLE_SYSTEM_TEXT;
        case AccessRole::ComboBox:
            return ROLE_SYSTEM_COMBOBOX;
        case AccessRole::MenuItem:
            return ROLE_SYSTEM_MENUITEM;
        case AccessRole::PushButton:
            return ROLE_SYSTEM_PUSHBUTTON;
        case AccessRole::Panel:
            return ROLE_SYSTEM_GROUPING;
        case AccessRole::ProgressBar:
            return ROLE_SYSTEM_PROGRESSBAR;
        case AccessRole::Label:
            return ROLE_SYSTEM_STATICTEXT;
    }
    return ROLE_SYSTEM_STATICTEXT;
}

// Two flags are told by their absence: a node without Enabled is unavailable, and an entry without
// Editable is read-only. Expanded counts only together with Expandable; otherwise neither expanded
// nor collapsed is reported.
long system_states(const AccessNode& node) {
    long states = 0;
    if (node.has(Focused))
        states |= STATE_SYSTEM_FOCUSED;
    if (node.has(Focusable))
        states |= STATE_SYSTEM_FOCUSABLE;
    if (!node.has(Enabled))
        states |= STATE_SYSTEM_UNAVAILABLE;
    if (node.has(Pressed))
        states |= STATE_SYSTEM_PRESSED;
    if (node.has(Expandable))
        states |= node.has(Expanded) ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED;
    if (node.has(Selectable))
        states |= STATE_SYSTEM_SELECTABLE;
    if (node.has(Selected))
        states |= STATE_SYSTEM_SELECTED;
    if (node.role == AccessRole::Entry && !node.has(Editable))
        states |= STATE_SYSTEM_READONLY;
    return states;
}

// What a screen reader says a node's action is, in the screen's language.
std::string action_name(const AccessNode& node) {
    if (node.role == AccessRole::ComboBox)
        return node.has(Expanded) ? "Fermer" : "Ouvrir";
    return "Appuyer";
}

// One node, or the window, as COM clients see it. Methods that use the child number pass it
// through resolve(), so a client may ask a parent about a child by number or ask the child's own
// object, and both read the same node.
class AccessibleObject final : public IAccessible {
  public:
    AccessibleObject(std::shared_ptr<ServedTree> served, std::string id)
        : served_(std::move(served)), id_(std::move(id)) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID asked, void** out) override {
        if (out == nullptr)
            return E_POINTER;
        if (asked == __uuidof(IUnknown) || asked == __uuidof(IDispatch) ||
            asked == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // Kept in a local, because the members are gone after the delete.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return left;
    }

    // IDispatch: screen readers call the interface's methods directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                     EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (parent == nullptr)
            return E_POINTER;
        *parent = nullptr;
        // Past this check node(id_) below cannot be null. A top-level node has an empty parent id,
        // which leads to the window's object.
        if (!here())
            return RPC_E_DISCONNECTED;
        if (id_.empty()) {
            // The window's frame, as the system describes it.
            return served_->functions.standard_object(served_->window, OBJID_WINDOW,
                                                      __uuidof(IDispatch),
                                                      reinterpret_cast<void**>(parent));
        }
        *parent = served_->object(served_->node(id_)->parent);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (count == nullptr)
            return E_POINTER;
        *count = 0;
        if (!here())
            return RPC_E_DISCONNECTED;
        *count = static_cast<long>(served_->children(id_).size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        const AccessNode* node = nullptr;
        if (const HRESULT found = begin(child, out, node); FAILED(found))
            return found;
        if (node == nullptr)
            return E_INVALIDARG;  // itself: not a child
        *out = served_->object(node->id);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return text_of(child, name, [this](const AccessNode* node) {
            return node == nullptr ? served_->tree.window_name : node->name;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return text_of(child, value, [](const AccessNode* node) -> std::string {
            if (node == nullptr)
                return {};
            if (node->role == AccessRole::Entry)
                return node->text;
            if (node->role == AccessRole::ComboBox)
                return node->name;
            // Rounded down, so that unfinished work does not read as complete: 0.999 gives "99 %".
            // Without a fraction the text stays empty and text_of() answers S_FALSE.
            if (node->role == AccessRole::ProgressBar && node->fraction)
                return std::to_string(static_cast<int>(std::floor(*node->fraction * 100.0f))) +
                       " %";
            return {};
        });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return text_of(child, description, [](const AccessNode* node) {
            return node == nullptr ? std::string() : node->description;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return number_of(child, role, [](const AccessNode* node) -> long {
            if (node == nullptr)
                return ROLE_SYSTEM_CLIENT;
            // Alerts are stored as labels; the "#" that starts their id makes them alerts here.
            return node->id.starts_with('#') ? ROLE_SYSTEM_ALERT : system_role(node->role);
        });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return number_of(child, state, [this](const AccessNode* node) -> long {
            if (node != nullptr)
                return system_states(*node);
            // The window counts as focused while it is active, even when a node in it has the
            // focus too.
            return STATE_SYSTEM_FOCUSABLE |
                   (served_->tree.window_active ? STATE_SYSTEM_FOCUSED : 0);
        });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override {
        return nothing(help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file != nullptr)
            *file = nullptr;
        if (topic != nullptr)
            *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* keys) override {
        return nothing(keys);
    }
    // Answers with the focused node below this object. The window's object names itself when the
    // window is active and no node has the focus. An empty answer with S_OK means that no focus
    // was found here.
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (focus == nullptr)
            return E_POINTER;
        focus->vt = VT_EMPTY;
        if (!here())
            return RPC_E_DISCONNECTED;
        for (const AccessNode& node : served_->tree.nodes) {
            if (node.has(Focused) && within(node)) {
                focus->vt = VT_DISPATCH;
                focus->pdispVal = served_->object(node.id);
                return S_OK;
            }
        }
        if (id_.empty() && served_->tree.window_active) {
            focus->vt = VT_I4;
            focus->lVal = CHILDID_SELF;
        }
        return S_OK;
    }
    // Reports the first selected child in tree order; deeper nodes are not looked at.
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (selection == nullptr)
            return E_POINTER;
        selection->vt = VT_EMPTY;
        if (!here())
            return RPC_E_DISCONNECTED;
        for (const AccessNode* node : served_->children(id_)) {
            if (node->has(Selected)) {
                selection->vt = VT_DISPATCH;
                selection->pdispVal = served_->object(node->id);
                return S_OK;
            }
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        const AccessNode* node = nullptr;
        if (const HRESULT found = begin(child, action, node); FAILED(found))
            return found;
        if (node == nullptr || !node->actionable)
            return S_FALSE;
        return give(action_name(*node), action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr)
            return E_POINTER;
        *left = *top = *width = *height = 0;
        const AccessNode* node = nullptr;
        const HRESULT found = resolve(child, node);
        if (FAILED(found))
            return found;
        // Client coordinates start at 0, so right and bottom are the width and height, and only
        // the corner has to be turned into screen coordinates.
        if (node == nullptr) {
            RECT inside{};
            GetClientRect(served_->window, &inside);
            POINT corner{0, 0};
            ClientToScreen(served_->window, &corner);
            *left = corner.x;
            *top = corner.y;
            *width = inside.right;
            *height = inside.bottom;
            return S_OK;
        }
        // Boxes are measured from the window's corner before scaling: with window_left 100 and
        // scale 1.5, a left of 80 lands at 100 + 120 = 220.
        const AccessTree& tree = served_->tree;
        *left = tree.window_left + std::lround(node->box.left * tree.scale);
        *top = tree.window_top + std::lround(node->box.top * tree.scale);
        *width = std::lround(node->box.width * tree.scale);
        *height = std::lround(node->box.height * tree.scale);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* end) override {
        if (end != nullptr)
            end->vt = VT_EMPTY;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
        if (hit == nullptr)
            return E_POINTER;
        hit->vt = VT_EMPTY;
        if (!here())
            return RPC_E_DISCONNECTED;
        // The last node of the screen's order that holds the point, which is the innermost.
        const AccessTree& tree = served_->tree;
        const AccessNode* found = nullptr;
        for (const AccessNode& node : tree.nodes) {
            // The reverse of accLocation: x 220 with window_left 100 and scale 1.5 gives 80. The
            // scale must not be 0.
            const float lx = (static_cast<float>(x) - tree.window_left) / tree.scale;
            const float ly = (static_cast<float>(y) - tree.window_top) / tree.scale;
            // The left and top edges belong to a box, the right and bottom ones do not, so a point
            // on an edge two boxes share falls into one of them.
            if (within(node) && lx >= node.box.left && lx < node.box.left + node.box.width &&
                ly >= node.box.top && ly < node.box.top + node.box.height)
                found = &node;
        }
        if (found != nullptr) {
            hit->vt = VT_DISPATCH;
            hit->pdispVal = served_->object(found->id);
        } else {
            hit->vt = VT_I4;
            hit->lVal = CHILDID_SELF;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        const AccessNode* node = nullptr;
        const HRESULT found = resolve(child, node);
        if (FAILED(found))
            return found;
        if (node == nullptr || !node->actionable)
            return DISP_E_MEMBERNOTFOUND;
        // The press is only queued: S_OK means that it was asked for, not that it has happened.
        served_->request({AccessRequest::Kind::Press, node->id, {}});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        const AccessNode* node = nullptr;
        const HRESULT found = resolve(child, node);
        if (FAILED(found))
            return found;
        if (node == nullptr || node->role != AccessRole::Entry || !node->has(Editable))
            return E_ACCESSDENIED;
        // A null string is taken as an empty text.
        const std::wstring_view wide =
            value == nullptr ? std::wstring_view() : std::wstring_view(value, wcslen(value));
        served_->request({AccessRequest::Kind::SetText, node->id, utf8_from_wide(wide)});
        return S_OK;
    }

  private:
    // Whether this object's node is still on the screen.
    bool here() const {
        return !served_->closed && (id_.empty() || served_->node(id_) != nullptr);
    }

    // Whether `node` lies under this object's node.
    bool within(const AccessNode& node) const {
        if (id_.empty())
            return true;
        // Climbs by parent ids, so `node` itself does not count as lying under its own object. For
        // the object "list", a node in "row" whose parent is "list" is found at the second step. A
        // parent id that names nothing ends the climb with false.
        for (const AccessNode* at = &node; at != nullptr; at = served_->node(at->parent)) {
            if (at->parent == id_)
                return true;
            if (at->parent.empty())
                return false;
        }
        return false;
    }

    // The node a child number names: null for the object itself (CHILDID_SELF), a positive
    // number is a place among its children from 1, a negative one a number of the events.
    HRESULT resolve(VARIANT child, const AccessNode*& node) const {
        node = nullptr;
        if (!here())
            return RPC_E_DISCONNECTED;
        if (child.vt != VT_I4)
            return E_INVALIDARG;
        if (child.lVal == CHILDID_SELF) {
            // Null stands for the window alone: the object of a node gives its own node here, so
            // callers read its fields as they would a child's.
            node = id_.empty() ? nullptr : served_->node(id_);
            return S_OK;
        }
        // An event number may name a node at any depth, hence within() and not a search among the
        // direct children.
        if (child.lVal < 0) {
            node = served_->node_of_event_child(child.lVal);
            return node != nullptr && within(*node) ? S_OK : E_INVALIDARG;
        }
        const std::vector<const AccessNode*> children = served_->children(id_);
        // `lVal` is above 0 here, so the cast keeps its value. With 3 children, 1 to 3 become
        // places 0 to 2 and 4 is refused.
        if (static_cast<std::size_t>(child.lVal) > children.size())
            return E_INVALIDARG;
        node = children[static_cast<std::size_t>(child.lVal) - 1];
        return S_OK;
    }

    // The client owns the new string and frees it. `text` is UTF-8, while a BSTR is wide, so the
    // length passed is that of the converted text.
    HRESULT give(const std::string& text, BSTR* out) const {
        const std::wstring wide = wide_from_utf8(text);
        *out = served_->functions.alloc_string(wide.c_str(), static_cast<UINT>(wide.size()));
        return *out == nullptr ? E_OUTOFMEMORY : S_OK;
    }

    static void clear(BSTR* out) { *out = nullptr; }
    static void clear(IDispatch** out) { *out = nullptr; }
    static void clear(VARIANT* out) { out->vt = VT_EMPTY; }

    // The start of every answer about a child: the answer emptied, then the child's node.
    template <class Out>
    HRESULT begin(VARIANT child, Out* out, const AccessNode*& node) const {
        if (out == nullptr)
            return E_POINTER;
        // Emptied before the lookup, so that a failure leaves an empty answer and not whatever the
        // caller's variable held.
        clear(out);
        return resolve(child, node);
    }

    // Runs `pick` on the resolved node, null for the window, and hands out its string. An empty
    // string becomes S_FALSE with a null answer, which is how a missing name, value or description
    // is told.
    template <class Pick>
    HRESULT text_of(VARIANT child, BSTR* out, Pick pick) const {
        const AccessNode* node = nullptr;
        if (const HRESULT found = begin(child, out, node); FAILED(found))
            return found;
        const std::string text = pick(node);
        return text.empty() ? S_FALSE : give(text, out);
    }

    // The counterpart of text_of() for roles and states, where 0 is an answer like any other and
    // S_OK goes with it.
    template <class Pick>
    HRESULT number_of(VARIANT child, VARIANT* out, Pick pick) const {
        const AccessNode* node = nullptr;
        if (const HRESULT found = begin(child, out, node); FAILED(found))
            return found;
        out->vt = VT_I4;
        out->lVal = pick(node);
        return S_OK;
    }

    // Makes no here() check, so the answer is the same after the node has gone.
    static HRESULT nothing(BSTR* out) {
        if (out != nullptr)
            *out = nullptr;
        return S_FALSE;
    }

    LONG references_ = 1;
    // Keeps the tree alive while a client holds the object, even after close().
    std::shared_ptr<ServedTree> served_;
    std::string id_;
};

}  // namespace

// The new object carries one reference, which is the caller's; ServedTree::object() keeps it in
// its map.
IAccessible* make_accessible_object(std::shared_ptr<ServedTree> served, std::string id) {
    return new AccessibleObject(std::move(served), std::move(id));
}

}  // namespace zv::platform::windows
