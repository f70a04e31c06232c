#include "platform/linux/folder_portal.h"
// Before GLib's headers, as in the other files that bind their functions.
#include "platform/linux/library_binding.h"
#include "platform/linux/session_bus.h"
#include "platform/linux/x11_own_window.h"

#include <gio/gio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/folder_picker.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kFileChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kToken = "zovezavorarovero_folder";

// GIO is loaded when the dialog first opens, as GTK is (which brings it as well); every function
// this file calls is bound from it then.
#define ZV_GIO_FUNCTIONS(X)                   \
    X(g_dbus_connection_new_for_address_sync) \
    X(g_dbus_connection_get_unique_name)      \
    X(g_dbus_connection_call_sync)            \
    X(g_dbus_connection_signal_subscribe)     \
    X(g_dbus_connection_signal_unsubscribe)   \
    X(g_dbus_connection_close_sync)           \
    X(g_variant_new)                          \
    X(g_variant_new_boolean)                  \
    X(g_variant_new_string)                   \
    X(g_variant_new_bytestring)               \
    X(g_variant_builder_init)                 \
    X(g_variant_builder_add)                  \
    X(g_variant_builder_end)                  \
    X(g_variant_is_of_type)                   \
    X(g_variant_get)                          \
    X(g_variant_get_uint32)                   \
    X(g_variant_lookup)                       \
    X(g_variant_unref)                        \
    X(g_main_context_new)                     \
    X(g_main_context_push_thread_default)     \
    X(g_main_context_pop_thread_default)      \
    X(g_main_context_iteration)               \
    X(g_main_context_unref)                   \
    X(g_filename_from_uri)                    \
    X(g_utf8_validate)                        \
    X(g_strfreev)                             \
    X(g_free)                                 \
    X(g_error_free)                           \
    X(g_object_unref)
ZV_GIO_FUNCTIONS(ZV_BOUND_FUNCTION)

bool gio_loaded() {
    static const bool bound =
        bind_library("libgio-2.0.so.0", {ZV_GIO_FUNCTIONS(ZV_LIBRARY_SYMBOL)}).ok();
    return bound;
}

const GVariantType* variant_type(const char* text) {
    return reinterpret_cast<const GVariantType*>(text);  // a type is its type string
}

// One call to the portal; its reply or null.
GVariant* call_portal(GDBusConnection* bus, const char* interface, const char* method,
                      GVariant* parameters, const char* reply_type) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, kPortal, kPortalPath, interface, method,
                                                  parameters, variant_type(reply_type),
                                                  G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (error != nullptr)
        g_error_free(error);
    return reply;
}

// Whether the portal's file chooser can choose folders: version 3 or later.
bool chooses_folders(GDBusConnection* bus) {
    GVariant* reply = call_portal(bus, "org.freedesktop.DBus.Properties", "Get",
                                  g_variant_new("(ss)", kFileChooser, "version"), "(v)");
    if (reply == nullptr)
        return false;
    GVariant* version = nullptr;
    g_variant_get(reply, "(v)", &version);
    const bool usable =
        g_variant_is_of_type(version, variant_type("u")) && g_variant_get_uint32(version) >= 3;
    g_variant_unref(version);
    g_variant_unref(reply);
    return usable;
}

// What the portal's request said, from its Response signal, or that the portal went away.
struct Response {
    bool arrived = false;
    std::optional<fs::path> folder;
};

void take_response(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                   GVariant* parameters, gpointer data) {
    auto& response = *static_cast<Response*>(data);
    response.arrived = true;
    if (!g_variant_is_of_type(parameters, variant_type("(ua{sv})")))
        return;
    guint32 code = 2;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &code, &results);
    const gchar** uris = nullptr;
    if (code == 0 && g_variant_lookup(results, "uris", "^a&s", &uris) && uris != nullptr &&
        uris[0] != nullptr) {
        if (gchar* path = g_filename_from_uri(uris[0], nullptr, nullptr)) {
            response.folder = fs::path(path);
            g_free(path);
        }
    }
    g_free(uris);
    g_variant_unref(results);
}

void portal_gone(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                 GVariant* parameters, gpointer data) {
    const gchar* name = nullptr;
    const gchar* old_owner = nullptr;
    const gchar* new_owner = nullptr;
    g_variant_get(parameters, "(&s&s&s)", &name, &old_owner, &new_owner);
    if (*new_owner == '\0')
        static_cast<Response*>(data)->arrived = true;
}

// Where the portal puts the request for `token`: known before the call, so that its answer is
// listened for before it can come.
std::string request_path(GDBusConnection* bus) {
    std::string sender = g_dbus_connection_get_unique_name(bus) + 1;  // without its ":"
    for (char& c : sender) {
        if (c == '.')
            c = '_';
    }
    return std::string(kPortalPath) + "/request/" + sender + "/" + kToken;
}

GVariant* open_options(const fs::path& start) {
    GVariantBuilder options;
    g_variant_builder_init(&options, variant_type("a{sv}"));
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(kToken));
    g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&options, "{sv}", "directory", g_variant_new_boolean(TRUE));
    const std::string& bytes = start.native();
    std::error_code error;
    if (!bytes.empty() &&
        g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr) &&
        fs::is_directory(start, error)) {
        g_variant_builder_add(&options, "{sv}", "current_folder",
                              g_variant_new_bytestring(bytes.c_str()));
    }
    return g_variant_builder_end(&options);
}

// The program's window as the portal names a parent ("x11:" and its id in hex), so that the
// dialog belongs to it; empty without one.
std::string parent_window() {
    // A connection of its own, closed again: GLFW's is GLFW's.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    const Window window = x11::own_window(display);
    XCloseDisplay(display);
    if (window == None)
        return {};
    char name[32];
    std::snprintf(name, sizeof name, "x11:%lx", static_cast<unsigned long>(window));
    return name;
}

// Shows the dialog through the portal on `bus` and waits for its answer.
PortalChoice ask(GDBusConnection* bus, GMainContext* context, const fs::path& start,
                 std::string_view title_text) {
    if (!chooses_folders(bus))
        return {};
    Response response;
    const std::string path = request_path(bus);
    const guint answer = g_dbus_connection_signal_subscribe(
        bus, kPortal, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, take_response, &response, nullptr);
    const guint gone = g_dbus_connection_signal_subscribe(
        bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
        "/org/freedesktop/DBus", kPortal, G_DBUS_SIGNAL_FLAGS_NONE, portal_gone, &response,
        nullptr);
    const std::string title(title_text);
    GVariant* handle = call_portal(
        bus, kFileChooser, "OpenFile",
        g_variant_new("(ss@a{sv})", parent_window().c_str(), title.c_str(), open_options(start)),
        "(o)");
    PortalChoice choice;
    if (handle != nullptr) {
        choice.shown = true;
        while (!response.arrived)
            g_main_context_iteration(context, TRUE);
        choice.folder = response.folder;
        g_variant_unref(handle);
    }
    g_dbus_connection_signal_unsubscribe(bus, gone);
    g_dbus_connection_signal_unsubscribe(bus, answer);
    return choice;
}

}  // namespace

PortalChoice pick_folder_through_portal(const fs::path& start, std::string_view title) {
    if (const char* use = std::getenv("GTK_USE_PORTAL"); use != nullptr && std::string(use) == "0")
        return {};
    const std::string address = session_bus_address();
    if (address.empty() || !gio_loaded())
        return {};
    // A context of this call's own: the signals are handled here, while the call waits, and
    // nothing else of the process runs in it.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    PortalChoice choice;
    if (bus != nullptr) {
        choice = ask(bus, context, start, title);
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
    }
    if (error != nullptr)
        g_error_free(error);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return choice;
}

}  // namespace zv::platform
