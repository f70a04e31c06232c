// The file manager request as the real D-Bus clients send it over a private bus, to a stand-in
// file manager that this test serves with GIO.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "desktop/linux/bus_service.h"
#include "platform/file_manager.h"
#include "platform/process.h"
#include "support/child_output.h"
#include "support/fake_tool.h"
#include "support/linux/private_bus.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

struct ShowItemsCall {
    std::vector<std::string> uris;
    std::string startup_id;
};

// Owns org.freedesktop.FileManager1 on the bus and records every ShowItems call.
class FakeFileManager {
  public:
    explicit FakeFileManager(const std::string& address)
        : service_(address, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                   kInterface, kVtable, this) {}
    // Returns a copy made under the lock, because the service's thread may append while the test
    // reads.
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
            // "as" allocates an iterator that must be freed here, while "&s" only borrows a
            // pointer into `parameters`, so both strings are copied into `call`.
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
        // The call is recorded before this reply, so a client that waits for the answer cannot
        // finish before its call is in the list. Null stands for an empty result, as ShowItems
        // declares no output.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
    static constexpr GDBusInterfaceVTable kVtable = {on_call, nullptr, nullptr, {}};

    std::mutex mutex_;
    std::vector<ShowItemsCall> calls_;
    test::BusService service_;  // last: it calls on_call until it goes
};

// GLib gives null for anything that is not a valid file URI; the placeholder then makes the
// comparison fail with readable text.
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
        // PATH is narrowed to this one folder, so a lookup through it finds neither the other
        // client nor the real xdg-open.
        env_.set("PATH", (root_ / "bin").string()).set("DBUS_SESSION_BUS_ADDRESS", bus_.address());
        fs::create_directories(output());
        test::write_file(file(), "ID3");
    }
    fs::path output() const { return root_ / "Mes vidéos"; }
    // The name is full of characters that need escaping: dbus-send splits array items at commas,
    // and a bare "%.m" from "100%.mp3" is not a valid URI escape.
    fs::path file() const { return output() / "l'été \"2026\" #1, 100%.mp3"; }
    fs::path opened() const { return root_ / "xdg-open.args"; }

    test::TempDir root_;
    // Needs `root_` to be built first, so it must stay declared after it.
    test::PrivateBus bus_{root_.path()};
    test::ScopedEnv env_;
};

TEST_P(ShowResultOverTheBus, SelectsTheFileInTheFileManager) {
    FakeFileManager manager(bus_.address());
    show_result_and_wait(file(), output());

    const auto calls = manager.calls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].uris.size(), 1u);
    EXPECT_EQ(calls[0].uris[0], file_uri(file()));
    // Decoding with GLib checks the URI independently of file_uri, which produced the expected
    // value just above.
    EXPECT_EQ(path_of_uri(calls[0].uris[0]), file().string());
    EXPECT_EQ(calls[0].startup_id, "");
    EXPECT_EQ(test::recorded_arguments(opened()), std::nullopt);
}

TEST_P(ShowResultOverTheBus, OpensTheFolderWhenNoFileManagerAnswers) {
    show_result_and_wait(file(), output());
    // The fallback gets the folder, not the file, as its single argument.
    EXPECT_EQ(test::recorded_arguments(opened()), std::vector<std::string>{output().string()});
}

INSTANTIATE_TEST_SUITE_P(Clients, ShowResultOverTheBus, ::testing::Values("gdbus", "dbus-send"),
                         [](const auto& info) {
                             // GoogleTest does not accept a hyphen in a test name, so "dbus-send"
                             // becomes "dbus_send".
                             return std::string(info.param) == "gdbus" ? "gdbus" : "dbus_send";
                         });

}  // namespace
}  // namespace zv::platform
