// The file manager request as the real D-Bus clients send it over a private bus, to a stand-in
// file manager that this test serves with GIO.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_manager.h"
#include "platform/process.h"
#include "support/child_output.h"
#include "support/fake_tool.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

// A session bus of the test's own with the usual session policy but no services to activate, so
// a name nobody owns fails at once.
class PrivateBus {
  public:
    explicit PrivateBus(const fs::path& folder) {
        const fs::path config = folder / "bus.conf";
        test::write_file(config,
                         "<busconfig><type>session</type><listen>unix:dir=" + folder.string() +
                             "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                             "</policy></busconfig>");
        auto daemon = ChildProcess::start(Command{
            "/usr/bin/dbus-daemon",
            {"--config-file=" + config.string(), "--nofork", "--nopidfile", "--print-address=1"},
            {}});
        if (!daemon)
            throw std::runtime_error("cannot start dbus-daemon: " + daemon.error());
        daemon_ = std::move(daemon).value();
        address_ = test::read_line(daemon_->take_stdout());
        if (address_.empty())
            throw std::runtime_error("dbus-daemon gave no address");
    }
    ~PrivateBus() { (void)daemon_->stop(); }
    const std::string& address() const { return address_; }

  private:
    std::optional<ChildProcess> daemon_;
    std::string address_;
};

struct ShowItemsCall {
    std::vector<std::string> uris;
    std::string startup_id;
};

// Owns org.freedesktop.FileManager1 on the bus and records every ShowItems call, on a thread
// with its own GLib main loop.
class FakeFileManager {
  public:
    explicit FakeFileManager(const std::string& address) {
        std::promise<std::string> started;
        auto outcome = started.get_future();
        thread_ = std::thread([this, address, &started] { serve(address, started); });
        const std::string error = outcome.get();
        if (!error.empty()) {
            thread_.join();
            throw std::runtime_error(error);
        }
    }
    ~FakeFileManager() {
        g_main_loop_quit(loop_);
        thread_.join();
    }
    std::vector<ShowItemsCall> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    static constexpr const char* kInterface =
        "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
        "<arg type='as' name='uris' direction='in'/>"
        "<arg type='s' name='startup_id' direction='in'/>"
        "</method></interface></node>";

    static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* method, GVariant* parameters,
                        GDBusMethodInvocation* invocation, gpointer self) {
        if (std::string_view(method) == "ShowItems") {
            GVariantIter* uris = nullptr;
            const gchar* startup_id = nullptr;
            g_variant_get(parameters, "(as&s)", &uris, &startup_id);
            ShowItemsCall call;
            call.startup_id = startup_id;
            const gchar* uri = nullptr;
            while (g_variant_iter_next(uris, "&s", &uri))
                call.uris.emplace_back(uri);
            g_variant_iter_free(uris);
            auto* manager = static_cast<FakeFileManager*>(self);
            std::lock_guard lock(manager->mutex_);
            manager->calls_.push_back(std::move(call));
        }
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    void serve(const std::string& address, std::promise<std::string>& started) {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        loop_ = g_main_loop_new(context, FALSE);
        GError* error = nullptr;
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, &error);
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        guint object = 0;
        if (connection != nullptr) {
            static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
            object = g_dbus_connection_register_object(connection, "/org/freedesktop/FileManager1",
                                                       node->interfaces[0], &vtable, this, nullptr,
                                                       &error);
        }
        if (object != 0) {
            // 4: fail rather than wait in the queue for the name.
            GVariant* reply = g_dbus_connection_call_sync(
                connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "RequestName", g_variant_new("(su)", "org.freedesktop.FileManager1", 4u),
                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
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
    std::mutex mutex_;
    std::vector<ShowItemsCall> calls_;
};

std::string path_of_uri(const std::string& uri) {
    gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    std::string result = path != nullptr ? path : "(not a file URI)";
    g_free(path);
    return result;
}

// PATH holds the one real D-Bus client under test and a recording stand-in for xdg-open.
class ShowResultOverTheBus : public ::testing::TestWithParam<const char*> {
  protected:
    ShowResultOverTheBus() {
        fs::create_directories(root_ / "bin");
        fs::create_symlink(fs::path("/usr/bin") / GetParam(), root_ / "bin" / GetParam());
        test::write_recording_fake(root_ / "bin/xdg-open", opened());
        env_.set("PATH", (root_ / "bin").string()).set("DBUS_SESSION_BUS_ADDRESS", bus_.address());
        fs::create_directories(output());
        test::write_file(file(), "ID3");
    }
    fs::path output() const { return root_ / "Mes vidéos"; }
    fs::path file() const { return output() / "l'été \"2026\" #1, 100%.mp3"; }
    fs::path opened() const { return root_ / "xdg-open.args"; }

    test::TempDir root_;
    PrivateBus bus_{root_.path()};
    test::ScopedEnv env_;
};

TEST_P(ShowResultOverTheBus, SelectsTheFileInTheFileManager) {
    FakeFileManager manager(bus_.address());
    show_result_and_wait(file(), output());

    const auto calls = manager.calls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].uris.size(), 1u);
    EXPECT_EQ(calls[0].uris[0], file_uri(file()));
    EXPECT_EQ(path_of_uri(calls[0].uris[0]), file().string());
    EXPECT_EQ(calls[0].startup_id, "");
    EXPECT_EQ(test::recorded_arguments(opened()), std::nullopt);
}

TEST_P(ShowResultOverTheBus, OpensTheFolderWhenNoFileManagerAnswers) {
    show_result_and_wait(file(), output());
    EXPECT_EQ(test::recorded_arguments(opened()), std::vector<std::string>{output().string()});
}

INSTANTIATE_TEST_SUITE_P(Clients, ShowResultOverTheBus, ::testing::Values("gdbus", "dbus-send"),
                         [](const auto& info) {
                             return std::string(info.param) == "gdbus" ? "gdbus" : "dbus_send";
                         });

}  // namespace
}  // namespace zv::platform
