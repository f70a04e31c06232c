/*
 * Serves the program's access tree to screen readers as ATK objects, through libraries bound at
 * run time. start_atk_tree binds them, registers the object types and starts the bridge;
 * run_atk_loop then alternates between the bridge's events and its caller's work, in which
 * apply_atk_tree compares a new tree with the served nodes and signals the differences. Questions
 * from the bridge are answered from those nodes, while presses and edits leave as requests and
 * change nothing here. The shared state is one unlocked Tree, used on the thread that started it;
 * wake_atk_loop is the call meant for other threads.
 */
#include "platform/linux/atk_tree.h"
// Before GLib's headers, as in the other files that bind their functions.
#include "platform/linux/library_binding.h"

#include <atk-bridge.h>
#include <atk/atk.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace zv::platform {
namespace {

// GLib, GObject, ATK and its bridge are loaded only once the session has an accessibility bus;
// every function this file calls is bound from them then. The type macros of their headers are
// not used: they call functions that are not bound.
#define ZV_GLIB_FUNCTIONS(X)              \
    X(g_main_context_new)                 \
    X(g_main_context_push_thread_default) \
    X(g_main_context_iteration)           \
    X(g_main_context_wakeup)              \
    X(g_strdup)                           \
    X(g_strndup)                          \
    X(g_free)                             \
    X(g_utf8_strlen)                      \
    X(g_utf8_offset_to_pointer)           \
    X(g_utf8_get_char)                    \
    X(g_quark_from_string)
#define ZV_GOBJECT_FUNCTIONS(X)      \
    X(g_type_register_static_simple) \
    X(g_type_add_interface_static)   \
    X(g_type_class_peek_parent)      \
    X(g_type_class_ref)              \
    X(g_type_default_interface_ref)  \
    X(g_type_from_name)              \
    X(g_type_fundamental)            \
    X(g_object_new)                  \
    X(g_object_ref)                  \
    X(g_object_unref)                \
    X(g_object_notify)               \
    X(g_signal_new)                  \
    X(g_signal_emit_by_name)         \
    X(g_signal_lookup)               \
    X(g_signal_add_emission_hook)    \
    X(g_signal_remove_emission_hook) \
    X(g_value_init)                  \
    X(g_value_set_double)
#define ZV_ATK_FUNCTIONS(X)       \
    X(atk_object_get_type)        \
    X(atk_util_get_type)          \
    X(atk_action_get_type)        \
    X(atk_component_get_type)     \
    X(atk_window_get_type)        \
    X(atk_text_get_type)          \
    X(atk_editable_text_get_type) \
    X(atk_value_get_type)         \
    X(atk_state_set_new)          \
    X(atk_state_set_add_state)    \
    X(atk_object_set_name)        \
    X(atk_object_set_description) \
    X(atk_object_set_role)        \
    X(atk_object_set_parent)      \
    X(atk_object_notify_state_change)
#define ZV_BRIDGE_FUNCTIONS(X)      \
    X(atk_bridge_set_event_context) \
    X(atk_bridge_adaptor_init)      \
    X(atk_bridge_adaptor_cleanup)
// The lists expand twice: here into definitions and in bind_libraries into the symbols to look up.
// A new call to one of these libraries needs its name in the matching list.
ZV_GLIB_FUNCTIONS(ZV_BOUND_FUNCTION)
ZV_GOBJECT_FUNCTIONS(ZV_BOUND_FUNCTION)
ZV_ATK_FUNCTIONS(ZV_BOUND_FUNCTION)
ZV_BRIDGE_FUNCTIONS(ZV_BOUND_FUNCTION)

Status bind_libraries() {
    // The pointers cannot be called before this succeeds. The first library that fails to bind
    // ends the work and its status is returned, so start_atk_tree goes no further.
    if (Status glib = bind_library("libglib-2.0.so.0", {ZV_GLIB_FUNCTIONS(ZV_LIBRARY_SYMBOL)});
        !glib)
        return glib;
    if (Status gobject =
            bind_library("libgobject-2.0.so.0", {ZV_GOBJECT_FUNCTIONS(ZV_LIBRARY_SYMBOL)});
        !gobject)
        return gobject;
    if (Status atk = bind_library("libatk-1.0.so.0", {ZV_ATK_FUNCTIONS(ZV_LIBRARY_SYMBOL)}); !atk)
        return atk;
    return bind_library("libatk-bridge-2.0.so.0", {ZV_BRIDGE_FUNCTIONS(ZV_LIBRARY_SYMBOL)});
}

constexpr GType kTypeString = G_TYPE_MAKE_FUNDAMENTAL(16);
constexpr GType kTypeNone = G_TYPE_MAKE_FUNDAMENTAL(1);
constexpr GType kTypeDouble = G_TYPE_MAKE_FUNDAMENTAL(15);
constexpr GType kTypeInterface = G_TYPE_MAKE_FUNDAMENTAL(2);

// One served object: the node it stands for and where it sits.
struct Served {
    AccessNode node;
    AtkObject* object = nullptr;
    // Not owning, as are the children: Tree::nodes owns the published nodes, and Tree itself holds
    // the application and the frame. Null for the application, the root.
    Served* parent = nullptr;
    std::vector<Served*> children;
};

// The instance: ATK's object and the node it serves (none once the node is gone).
struct ZvAccessible {
    // First, because GObject treats a pointer to the instance as a pointer to its parent type; the
    // casts in served_of and atk depend on it.
    AtkObject parent;
    Served* served;
};
struct ZvAccessibleClass {
    AtkObjectClass parent_class;
};

struct Tree {
    std::function<void(AccessRequest)> ask;
    void* context = nullptr;
    // These two are no published nodes: they are made by start_atk_tree, stay outside `nodes` and
    // are recognised by their addresses.
    Served application;
    Served frame;
    // Only the window's place, scale and active state are refreshed here; its list of nodes is not
    // filled, as `nodes` holds them.
    AccessTree last;
    // Owned through pointers, so that a Served keeps its address while the map changes; the
    // objects, parents and children point to it.
    std::map<std::string, std::unique_ptr<Served>> nodes;
    AtkObjectClass* base_class = nullptr;
    // The types by the interfaces they carry.
    GType plain = 0;
    GType frame_type = 0;
    GType action = 0;
    GType entry = 0;
    GType bar = 0;
    GType label = 0;
    // The bridge's listeners: its id for each, the signal and the hook.
    std::map<guint, std::pair<guint, gulong>> listeners;
    guint next_listener = 1;
};

Tree& tree() {
    static Tree served;
    return served;
}

Served* served_of(gpointer object) {
    // `object` must be of a type registered here, since nothing checks the cast. Null means the
    // node is gone, which a caller has to test before using it.
    return reinterpret_cast<ZvAccessible*>(object)->served;
}

AtkObject* atk(gpointer object) {
    return reinterpret_cast<AtkObject*>(object);
}

// The object's class functions.

gint n_children(AtkObject* object) {
    const Served* served = served_of(object);
    return served ? static_cast<gint>(served->children.size()) : 0;
}

AtkObject* ref_child(AtkObject* object, gint index) {
    const Served* served = served_of(object);
    if (served == nullptr || index < 0 || index >= static_cast<gint>(served->children.size()))
        return nullptr;
    // ATK's caller owns the reference it gets, so one is added here; without it the caller's unref
    // would use up the one this file holds.
    return atk(g_object_ref(served->children[static_cast<std::size_t>(index)]->object));
}

gint index_in_parent(AtkObject* object) {
    const Served* served = served_of(object);
    // -1 stands for no place: a node that is gone, the application, or a child not in its parent's
    // list.
    if (served == nullptr || served->parent == nullptr)
        return -1;
    const auto& siblings = served->parent->children;
    const auto found = std::find(siblings.begin(), siblings.end(), served);
    return found == siblings.end() ? -1 : static_cast<gint>(found - siblings.begin());
}

AtkStateSet* ref_state_set(AtkObject* object) {
    AtkStateSet* set = atk_state_set_new();
    const Served* served = served_of(object);
    // The set is new and belongs to the caller. A gone node has the one state DEFUNCT, which tells
    // whoever still holds the object that nothing stands behind it.
    if (served == nullptr) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    atk_state_set_add_state(set, ATK_STATE_SHOWING);
    // The frame's states come from the window, not from node flags, so it returns before the table
    // is read.
    if (served == &tree().frame) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
        if (tree().last.window_active)
            atk_state_set_add_state(set, ATK_STATE_ACTIVE);
        return set;
    }
    const AccessNode& node = served->node;
    const std::pair<AccessState, AtkStateType> pairs[] = {
        {Focused, ATK_STATE_FOCUSED},       {Focusable, ATK_STATE_FOCUSABLE},
        {Enabled, ATK_STATE_ENABLED},       {Enabled, ATK_STATE_SENSITIVE},
        {Pressed, ATK_STATE_PRESSED},       {Expandable, ATK_STATE_EXPANDABLE},
        {Expanded, ATK_STATE_EXPANDED},     {Selected, ATK_STATE_SELECTED},
        {Selectable, ATK_STATE_SELECTABLE}, {Editable, ATK_STATE_EDITABLE},
    };
    for (const auto& [state, atk_state] : pairs) {
        if (node.has(state))
            atk_state_set_add_state(set, atk_state);
    }
    if (node.has(Expandable) && !node.has(Expanded))
        atk_state_set_add_state(set, ATK_STATE_COLLAPSED);
    if (node.role == AccessRole::Entry)
        atk_state_set_add_state(set, ATK_STATE_SINGLE_LINE);
    if (node.role == AccessRole::ProgressBar && !node.fraction)
        atk_state_set_add_state(set, ATK_STATE_INDETERMINATE);
    return set;
}

// Component: the node's box on the screen or in the window.
void get_extents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                 AtkCoordType coords) {
    const Served* served = served_of(component);
    const AccessTree& last = tree().last;
    AccessBox box{0.0f, 0.0f, 0.0f, 0.0f};
    if (served != nullptr && served != &tree().frame && served != &tree().application)
        box = served->node.box;
    const bool whole = served == &tree().frame;
    // The cast drops the fraction. With scale 1.5 and window_left 50, a box at left 100 is at 50 +
    // 150 = 200 on the screen and at 150 for the other coordinate types.
    const auto pixels = [&](float logical) { return static_cast<gint>(logical * last.scale); };
    const gint left = coords == ATK_XY_SCREEN ? last.window_left : 0;
    const gint top = coords == ATK_XY_SCREEN ? last.window_top : 0;
    *x = left + pixels(box.left);
    *y = top + pixels(box.top);
    *width = whole ? 0 : pixels(box.width);
    *height = whole ? 0 : pixels(box.height);
}

// Action: the node's one action, which does what a click does.
gboolean do_action(AtkAction* action, gint index) {
    const Served* served = served_of(action);
    if (served == nullptr || index != 0 || !served->node.actionable)
        return FALSE;
    // TRUE says that the press was passed on, not that it was carried out; its effect shows when a
    // later tree is applied.
    tree().ask({AccessRequest::Kind::Press, served->node.id, {}});
    return TRUE;
}
gint n_actions(AtkAction* action) {
    const Served* served = served_of(action);
    return served != nullptr && served->node.actionable ? 1 : 0;
}
const gchar* action_name(AtkAction*, gint index) {
    return index == 0 ? "click" : nullptr;
}
const gchar* action_description(AtkAction*, gint) {
    return nullptr;
}
const gchar* action_keybinding(AtkAction*, gint) {
    return nullptr;
}

// Text: an entry's contents, a label's words.
const std::string& text_of(gpointer object) {
    static const std::string none;
    const Served* served = served_of(object);
    if (served == nullptr)
        return none;
    return served->node.role == AccessRole::Entry ? served->node.text : served->node.name;
}
gint character_count(AtkText* text) {
    const std::string& words = text_of(text);
    // ATK counts characters, std::string bytes: "été" has 5 bytes and gives 3.
    return static_cast<gint>(g_utf8_strlen(words.c_str(), static_cast<gssize>(words.size())));
}
gchar* get_text(AtkText* text, gint start, gint end) {
    const std::string& words = text_of(text);
    const gint count = character_count(text);
    // Start is clamped first, since std::clamp needs its lower bound to be no greater than the
    // upper one. A negative end means the end of the text; of 3 characters, start 5 and end 2
    // become 3 and 3, an empty piece.
    start = std::clamp(start, 0, count);
    end = end < 0 ? count : std::clamp(end, start, count);
    // Character offsets become byte positions: in "été", 1 to 2 is byte 2 to byte 3, the "t". The
    // copy is the caller's to free with g_free.
    const gchar* from = g_utf8_offset_to_pointer(words.c_str(), start);
    const gchar* to = g_utf8_offset_to_pointer(words.c_str(), end);
    return g_strndup(from, static_cast<gsize>(to - from));
}
gint caret_offset(AtkText* text) {
    return character_count(text);
}
gunichar character_at(AtkText* text, gint offset) {
    const std::string& words = text_of(text);
    if (offset < 0 || offset >= character_count(text))
        return 0;
    return g_utf8_get_char(g_utf8_offset_to_pointer(words.c_str(), offset));
}
// The text holds one line: every unit but a character is the whole of it.
gchar* string_at(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start,
                 gint* end) {
    const gint count = character_count(text);
    // A character asked for outside the text falls to the other branch and gets the whole line.
    if (granularity == ATK_TEXT_GRANULARITY_CHAR && offset >= 0 && offset < count) {
        *start = offset;
        *end = offset + 1;
    } else {
        *start = 0;
        *end = count;
    }
    return get_text(text, *start, *end);
}
gint n_selections(AtkText*) {
    return 0;
}

// Editable text: the new contents go to the interface thread, as typed.
void set_text_contents(AtkEditableText* text, const gchar* contents) {
    const Served* served = served_of(text);
    if (served != nullptr && contents != nullptr)
        tree().ask({AccessRequest::Kind::SetText, served->node.id, contents});
}
void insert_text(AtkEditableText* text, const gchar* inserted, gint length, gint* position) {
    const Served* served = served_of(text);
    if (served == nullptr || inserted == nullptr)
        return;
    const std::string& words = served->node.text;
    const gint count = character_count(reinterpret_cast<AtkText*>(text));
    const gint at = std::clamp(position != nullptr ? *position : count, 0, count);
    const std::size_t byte =
        static_cast<std::size_t>(g_utf8_offset_to_pointer(words.c_str(), at) - words.c_str());
    // `length` counts bytes here, and a negative one means up to the terminating zero.
    const std::string piece = length < 0 ? std::string(inserted)
                                         : std::string(inserted, static_cast<std::size_t>(length));
    // The request carries the whole new contents: "é" inserted at 1 into "ab" sends "aéb" and
    // moves *position to 2, one character on though two bytes were added. The node keeps "ab"
    // until a tree with the new text is applied.
    tree().ask({AccessRequest::Kind::SetText, served->node.id,
                words.substr(0, byte) + piece + words.substr(byte)});
    if (position != nullptr)
        *position = at + static_cast<gint>(g_utf8_strlen(piece.c_str(), -1));
}
void delete_text(AtkEditableText* text, gint start, gint end) {
    const Served* served = served_of(text);
    if (served == nullptr)
        return;
    const std::string& words = served->node.text;
    const gint count = character_count(reinterpret_cast<AtkText*>(text));
    // Same clamping as in get_text: in "abcd", 1 to 3 leaves "ad", and 1 to -1 leaves "a".
    start = std::clamp(start, 0, count);
    end = end < 0 ? count : std::clamp(end, start, count);
    const auto byte = [&](gint offset) {
        return static_cast<std::size_t>(g_utf8_offset_to_pointer(words.c_str(), offset) -
                                        words.c_str());
    };
    tree().ask({AccessRequest::Kind::SetText, served->node.id,
                words.substr(0, byte(start)) + words.substr(byte(end))});
}

// Value: a progress bar's fraction, from 0 to 1.
void set_double(GValue* value, double number) {
    // g_value_init needs a zero-filled value, so `value` must not hold a type yet.
    g_value_init(value, kTypeDouble);
    g_value_set_double(value, number);
}
void current_value(AtkValue* value, GValue* out) {
    const Served* served = served_of(value);
    // A bar without a fraction gives 0, the same as one just begun; ref_state_set tells them apart
    // by INDETERMINATE.
    set_double(out, served != nullptr && served->node.fraction ? *served->node.fraction : 0.0);
}
void minimum_value(AtkValue*, GValue* out) {
    set_double(out, 0.0);
}
void maximum_value(AtkValue*, GValue* out) {
    set_double(out, 1.0);
}

void action_init(gpointer iface, gpointer) {
    auto* action = static_cast<AtkActionIface*>(iface);
    action->do_action = do_action;
    action->get_n_actions = n_actions;
    action->get_name = action_name;
    action->get_localized_name = action_name;
    action->get_description = action_description;
    action->get_keybinding = action_keybinding;
}
void component_init(gpointer iface, gpointer) {
    static_cast<AtkComponentIface*>(iface)->get_extents = get_extents;
}
void text_init(gpointer iface, gpointer) {
    auto* text = static_cast<AtkTextIface*>(iface);
    text->get_text = get_text;
    text->get_character_count = character_count;
    text->get_caret_offset = caret_offset;
    text->get_character_at_offset = character_at;
    text->get_string_at_offset = string_at;
    text->get_n_selections = n_selections;
}
void editable_init(gpointer iface, gpointer) {
    auto* editable = static_cast<AtkEditableTextIface*>(iface);
    editable->set_text_contents = set_text_contents;
    editable->insert_text = insert_text;
    editable->delete_text = delete_text;
}
void value_init(gpointer iface, gpointer) {
    auto* value = static_cast<AtkValueIface*>(iface);
    value->get_current_value = current_value;
    value->get_minimum_value = minimum_value;
    value->get_maximum_value = maximum_value;
}

void class_init(gpointer klass, gpointer) {
    // Runs for the plain type; the types derived from it pass no class function of their own and
    // start from a copy of its class, with these functions in it.
    auto* object = static_cast<AtkObjectClass*>(klass);
    object->get_n_children = n_children;
    object->ref_child = ref_child;
    object->get_index_in_parent = index_in_parent;
    object->ref_state_set = ref_state_set;
}

// AtkUtil: the root the bridge serves, and the signals it listens to. An event type reads
// "Toolkit:Type:signal[:detail]"; the bridge's own kind, "window:create", is not served.
AtkObject* get_root() {
    // The bridge starts from here, so start_atk_tree makes the application before it starts the
    // bridge.
    return tree().application.object;
}
const gchar* toolkit_name() {
    return "ZovezaVorarovero";
}
const gchar* toolkit_version() {
    return "1.0.0";
}

std::vector<std::string> split_event(const char* event_type) {
    std::vector<std::string> parts;
    std::string part;
    // "Gtk:AtkObject:state-changed:focused" gives four parts. An empty part is kept, so the places
    // of the others do not shift; the last one has no colon after it and is added after the loop.
    for (const char* c = event_type; *c != '\0'; ++c) {
        if (*c == ':') {
            parts.push_back(part);
            part.clear();
        } else {
            part += *c;
        }
    }
    parts.push_back(part);
    return parts;
}

guint add_listener(GSignalEmissionHook listener, const gchar* event_type) {
    if (event_type == nullptr)
        return 0;
    const std::vector<std::string> parts = split_event(event_type);
    GType type = 0;
    std::string signal_name;
    std::string detail;
    // "window:create" has two parts, so the type stays 0 and the listener is refused below, as for
    // a type name GObject does not know.
    if (parts.size() >= 3) {
        type = g_type_from_name(parts[1].c_str());
        signal_name = parts[2];
        if (parts.size() > 3)
            detail = parts[3];
    }
    if (type == 0)
        return 0;
    // A type's signals exist only once its class or its default interface has been made, so this
    // comes before the lookup. The reference is kept, which keeps the class and its signals.
    if (g_type_fundamental(type) == kTypeInterface)
        g_type_default_interface_ref(type);
    else
        g_type_class_ref(type);
    guint signal = g_signal_lookup(signal_name.c_str(), type);
    if (signal == 0)  // a signal ATK lacks is the program's own type's
        signal = g_signal_lookup(signal_name.c_str(), tree().plain);
    if (signal == 0)
        return 0;
    // A quark of 0 hooks the signal whatever its detail; "focused" narrows state-changed to that
    // one state.
    const GQuark quark = detail.empty() ? 0 : g_quark_from_string(detail.c_str());
    const gulong hook = g_signal_add_emission_hook(signal, quark, listener, nullptr, nullptr);
    const guint id = tree().next_listener++;
    tree().listeners[id] = {signal, hook};
    return id;
}

void remove_listener(guint id) {
    // The bridge passes back its id alone, while GObject needs the signal and the hook, so both
    // were stored. An unknown id is ignored.
    const auto found = tree().listeners.find(id);
    if (found == tree().listeners.end())
        return;
    g_signal_remove_emission_hook(found->second.first, found->second.second);
    tree().listeners.erase(found);
}

GType register_type(GType parent, const char* name, GClassInitFunc init) {
    // The types made here differ in interfaces, not in fields, so one pair of sizes serves them.
    // GObject zero-fills a new instance, so `served` is null until make_object sets it.
    return g_type_register_static_simple(parent, name, sizeof(ZvAccessibleClass), init,
                                         sizeof(ZvAccessible), nullptr, GTypeFlags(0));
}

void add_interface(GType type, GType interface, GInterfaceInitFunc init) {
    const GInterfaceInfo info{init, nullptr, nullptr};
    g_type_add_interface_static(type, interface, &info);
}

void register_types(Tree& served) {
    served.plain = register_type(atk_object_get_type(), "ZvAccessible", class_init);
    // Given to the plain type, this interface passes to the types derived from it below.
    add_interface(served.plain, atk_component_get_type(), component_init);
    // The frame's announcements: ATK's own signal once its class is made, where ATK has one
    // (2.46 does); the program's otherwise, under the name the bridge listens to.
    g_type_class_ref(atk_object_get_type());
    // The fallback carries one string and returns nothing, as announce_atk emits it, and
    // add_listener finds it by its second lookup.
    if (g_signal_lookup("announcement", atk_object_get_type()) == 0)
        g_signal_new("announcement", served.plain, G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr,
                     kTypeNone, 1, kTypeString);
    // The frame is a window, whose activation the bridge passes on.
    served.frame_type = register_type(served.plain, "ZvAccessibleFrame", nullptr);
    add_interface(served.frame_type, atk_window_get_type(), nullptr);
    served.action = register_type(served.plain, "ZvAccessibleAction", nullptr);
    add_interface(served.action, atk_action_get_type(), action_init);
    served.entry = register_type(served.plain, "ZvAccessibleEntry", nullptr);
    add_interface(served.entry, atk_text_get_type(), text_init);
    add_interface(served.entry, atk_editable_text_get_type(), editable_init);
    served.bar = register_type(served.plain, "ZvAccessibleBar", nullptr);
    add_interface(served.bar, atk_value_get_type(), value_init);
    served.label = register_type(served.plain, "ZvAccessibleLabel", nullptr);
    add_interface(served.label, atk_text_get_type(), text_init);
    // These replace ATK's process-wide functions and must stand before the bridge starts, because
    // it asks for the root and adds its listeners through them.
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(atk_util_get_type()));
    util->get_root = get_root;
    util->get_toolkit_name = toolkit_name;
    util->get_toolkit_version = toolkit_version;
    util->add_global_event_listener = add_listener;
    util->remove_global_event_listener = remove_listener;
}

AtkRole atk_role(AccessRole role) {
    switch (role) {
        case AccessRole::Entry:
            return ATK_ROLE_ENTRY;
        case AccessRole::ComboBox:
            return ATK_ROLE_COMBO_BOX;
        case AccessRole::MenuItem:
            return ATK_ROLE_MENU_ITEM;
        case AccessRole::PushButton:
            return ATK_ROLE_PUSH_BUTTON;
        case AccessRole::Panel:
            return ATK_ROLE_PANEL;
        case AccessRole::ProgressBar:
            return ATK_ROLE_PROGRESS_BAR;
        case AccessRole::Label:
            return ATK_ROLE_LABEL;
    }
    return ATK_ROLE_UNKNOWN;
}

GType type_for(const AccessNode& node) {
    const Tree& served = tree();
    // The order decides: an entry gets its text interfaces even when it is actionable, and an
    // actionable label gets the action instead of text. The type of an object cannot change, so
    // apply_atk_tree replaces an object when this answer differs.
    if (node.role == AccessRole::Entry)
        return served.entry;
    if (node.role == AccessRole::ProgressBar)
        return served.bar;
    if (node.actionable)
        return served.action;
    if (node.role == AccessRole::Label)
        return served.label;
    return served.plain;
}

AtkObject* make_object(Served& served, GType type, AtkRole role, const std::string& name) {
    // The new object's one reference belongs to `served` until apply_atk_tree drops it. The two
    // then point to each other, so `served` must keep its address.
    auto* object = static_cast<ZvAccessible*>(g_object_new(type, nullptr));
    object->served = &served;
    served.object = &object->parent;
    atk_object_set_role(served.object, role);
    atk_object_set_name(served.object, name.c_str());
    return served.object;
}

void notify_states(AtkObject* object, std::uint32_t before, std::uint32_t after) {
    const std::pair<AccessState, AtkStateType> pairs[] = {
        {Focused, ATK_STATE_FOCUSED},   {Enabled, ATK_STATE_ENABLED},
        {Enabled, ATK_STATE_SENSITIVE}, {Pressed, ATK_STATE_PRESSED},
        {Expanded, ATK_STATE_EXPANDED}, {Selected, ATK_STATE_SELECTED},
        {Editable, ATK_STATE_EDITABLE}, {Focusable, ATK_STATE_FOCUSABLE},
    };
    for (const auto& [state, atk_state] : pairs) {
        // Only flips are sent: Focused alone before and Focused with Enabled after gives two
        // changes, ENABLED and SENSITIVE, and none for FOCUSED.
        if ((before & state) != (after & state))
            atk_object_notify_state_change(object, atk_state, (after & state) != 0);
    }
}

// Tells the bridge what changed in a node that stays.
void update_node(Served& served, const AccessNode& now) {
    // The new node is in place before any signal goes out, so a listener that asks back gets the
    // new values, and `before` keeps the old ones for comparison.
    AccessNode before = std::move(served.node);
    served.node = now;
    AtkObject* object = served.object;
    if (before.name != now.name)
        atk_object_set_name(object, now.name.c_str());
    if (before.description != now.description)
        atk_object_set_description(object, now.description.c_str());
    // An edit is told as the old text removed whole and the new one inserted whole: "ab" to "abc"
    // sends text-remove 0, 2 and text-insert 0, 3. An empty side sends nothing.
    if (before.text != now.text && now.role == AccessRole::Entry) {
        const auto length = [](const std::string& text) {
            return static_cast<gint>(g_utf8_strlen(text.c_str(), -1));
        };
        if (!before.text.empty())
            g_signal_emit_by_name(object, "text-remove", 0, length(before.text),
                                  before.text.c_str());
        if (!now.text.empty())
            g_signal_emit_by_name(object, "text-insert", 0, length(now.text), now.text.c_str());
    }
    if (before.fraction != now.fraction)
        g_object_notify(reinterpret_cast<GObject*>(object), "accessible-value");
    // Gaining or losing the fraction turns the bar between measured and indeterminate: from none
    // to 0.5 sends the value and then INDETERMINATE as false.
    if (before.fraction.has_value() != now.fraction.has_value())
        atk_object_notify_state_change(object, ATK_STATE_INDETERMINATE, !now.fraction);
    notify_states(object, before.states, now.states);
}

}  // namespace

Status start_atk_tree(std::function<void(AccessRequest)> ask) {
    if (Status bound = bind_libraries(); !bound)
        return bound;
    Tree& served = tree();
    served.ask = std::move(ask);
    served.context = g_main_context_new();
    // The context becomes the default of the calling thread, so run_atk_loop has to run on this
    // same thread.
    g_main_context_push_thread_default(static_cast<GMainContext*>(served.context));
    register_types(served);
    make_object(served.application, served.plain, ATK_ROLE_APPLICATION, "ZovezaVorarovero");
    make_object(served.frame, served.frame_type, ATK_ROLE_FRAME, "ZovezaVorarovero");
    served.frame.parent = &served.application;
    served.application.children = {&served.frame};
    atk_object_set_parent(served.frame.object, served.application.object);
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0)
        return Error{"the ATK bridge could not start"};
    // Its connection moves to this thread's context: the default one is left to GTK's dialog.
    atk_bridge_set_event_context(static_cast<GMainContext*>(served.context));
    return Ok{};
}

void apply_atk_tree(const AccessTree& now) {
    Tree& served = tree();
    const bool was_active = served.last.window_active;
    served.last.window_active = now.window_active;
    served.last.window_left = now.window_left;
    served.last.window_top = now.window_top;
    served.last.scale = now.scale;
    if (served.frame.node.name != now.window_name) {
        served.frame.node.name = now.window_name;
        atk_object_set_name(served.frame.object, now.window_name.c_str());
    }
    // Nodes gone: out of their parents' lists first, then dead to anyone still holding them.
    std::map<std::string, const AccessNode*> wanted;
    for (const AccessNode& node : now.nodes)
        wanted[node.id] = &node;
    // Keeps the removed nodes alive to the end of the function: a node's parent may be gone as
    // well, and is still reached through old->parent.
    std::vector<std::unique_ptr<Served>> gone;
    for (auto it = served.nodes.begin(); it != served.nodes.end();) {
        const auto found = wanted.find(it->first);
        // A node stays only with the same id, type and parent id. One that moved to another parent
        // is removed here and made anew below under its old id.
        if (found != wanted.end() && type_for(*found->second) == type_for(it->second->node) &&
            found->second->parent == it->second->node.parent) {
            ++it;
            continue;
        }
        gone.push_back(std::move(it->second));
        it = served.nodes.erase(it);
    }
    for (const std::unique_ptr<Served>& old : gone) {
        auto& siblings = old->parent->children;
        const auto at = std::find(siblings.begin(), siblings.end(), old.get());
        if (at != siblings.end()) {
            // Taken from the list as it is now: with a, b, c and both a and c going, a is removed
            // at 0 and c then at 1.
            const auto index = static_cast<guint>(at - siblings.begin());
            siblings.erase(at);
            g_signal_emit_by_name(old->parent->object, "children-changed::remove", index,
                                  old->object);
        }
        // Cleared before the DEFUNCT signal, so that a listener asking for the states gets
        // DEFUNCT, and before the Served is freed, since others may still hold the object.
        reinterpret_cast<ZvAccessible*>(old->object)->served = nullptr;
        atk_object_notify_state_change(old->object, ATK_STATE_DEFUNCT, TRUE);
    }
    // Nodes new or changed, then every parent's list in the tree's order.
    std::vector<Served*> added;
    for (const AccessNode& node : now.nodes) {
        auto& slot = served.nodes[node.id];
        if (!slot) {
            slot = std::make_unique<Served>();
            slot->node = node;
            make_object(*slot, type_for(node), atk_role(node.role), node.name);
            atk_object_set_description(slot->object, node.description.c_str());
            added.push_back(slot.get());
        } else {
            update_node(*slot, node);
        }
    }
    // Rebuilt from nothing, which also takes up a changed order. Parents are looked up only now
    // that every node exists, so a child may stand before its parent in the list.
    served.frame.children.clear();
    for (auto& [id, node] : served.nodes)
        node->children.clear();
    for (const AccessNode& node : now.nodes) {
        Served* child = served.nodes[node.id].get();
        const auto parent = served.nodes.find(node.parent);
        // A parent id that no node has puts the child directly under the frame.
        child->parent = parent == served.nodes.end() ? &served.frame : parent->second.get();
        child->parent->children.push_back(child);
    }
    // Signalled once the lists are complete, so that the index agrees with what the parent
    // answers: b added between a and c is told at 1.
    for (Served* child : added) {
        atk_object_set_parent(child->object, child->parent->object);
        const gint index = index_in_parent(child->object);
        g_signal_emit_by_name(child->parent->object, "children-changed::add", index, child->object);
    }
    if (was_active != now.window_active) {
        atk_object_notify_state_change(served.frame.object, ATK_STATE_ACTIVE, now.window_active);
        g_signal_emit_by_name(served.frame.object, now.window_active ? "activate" : "deactivate");
    }
    // Drops this file's own reference; an object that someone else holds lives on without a node.
    for (std::unique_ptr<Served>& old : gone)
        g_object_unref(old->object);
}

void announce_atk(const std::string& text) {
    g_signal_emit_by_name(tree().frame.object, "announcement", text.c_str());
}

void run_atk_loop(const std::function<bool()>& running, const std::function<void()>& between) {
    auto* context = static_cast<GMainContext*>(tree().context);
    while (running()) {
        // Blocks until an event or a wakeup. A wakeup that arrives before the call makes it return
        // at once, so none is lost; `between` then runs, also once more after the wakeup that ends
        // the loop.
        g_main_context_iteration(context, TRUE);
        between();
    }
}

void wake_atk_loop() {
    // GLib allows this from any thread. Only the context is read, and start_atk_tree has set it
    // before Accessibility counts as active and calls this.
    g_main_context_wakeup(static_cast<GMainContext*>(tree().context));
}

void stop_atk_tree() {
    // The context, types and objects stay with the static Tree; a type registered statically
    // cannot be taken back.
    atk_bridge_adaptor_cleanup();
}

}  // namespace zv::platform
