#pragma once
// A stand-in service for the desktop tests: owns a well-known name on a bus and serves one object
// with one interface, on a thread with its own GLib main loop, until it goes.
#include <gio/gio.h>

#include <future>
#include <stdexcept>
#include <string>
#include <thread>

namespace zv::test {

class BusService {
  public:
    // Main thread. Returns once the name is owned; throws when it cannot be. `vtable` and
    // `handler` (its user data) are used on the service's thread until the object goes.
    BusService(const std::string& address, const char* name, const char* object_path,
               const char* interface_xml, const GDBusInterfaceVTable& vtable, void* handler) {
        std::promise<std::string> started;
        auto outcome = started.get_future();
        thread_ = std::thread([=, this, &vtable, &started] {
            serve(address, name, object_path, interface_xml, vtable, handler, started);
        });
        const std::string error = outcome.get();
        if (!error.empty()) {
            thread_.join();
            throw std::runtime_error(error);
        }
    }
    ~BusService() {
        g_main_loop_quit(loop_);
        thread_.join();
    }
    BusService(const BusService&) = delete;
    BusService& operator=(const BusService&) = delete;

  private:
    void serve(const std::string& address, const char* name, const char* object_path,
               const char* interface_xml, const GDBusInterfaceVTable& vtable, void* handler,
               std::promise<std::string>& started) {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        loop_ = g_main_loop_new(context, FALSE);
        GError* error = nullptr;
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(interface_xml, &error);
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        guint object = 0;
        if (connection != nullptr) {
            object = g_dbus_connection_register_object(connection, object_path, node->interfaces[0],
                                                       &vtable, handler, nullptr, &error);
        }
        if (object != 0) {
            // 4: fail rather than wait in the queue for the name.
            GVariant* reply = g_dbus_connection_call_sync(
                connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "RequestName", g_variant_new("(su)", name, 4u), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
            if (reply != nullptr)
                g_variant_unref(reply);
        }
        started.set_value(error == nullptr ? "" : error->message);
        if (error == nullptr)
            g_main_loop_run(loop_);
        if (error != nullptr)
            g_error_free(error);
        if (object != 0)
            g_dbus_connection_unregister_object(connection, object);
        if (connection != nullptr) {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        g_dbus_node_info_unref(node);
        g_main_loop_unref(loop_);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    std::thread thread_;
    GMainLoop* loop_ = nullptr;
};

}  // namespace zv::test
