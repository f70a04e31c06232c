// The folder dialog through the desktop's file-chooser portal, served on a private bus by a
// stand-in portal of this test's own (GIO), and GTK's own dialog where no portal can choose a
// folder.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "desktop/linux/bus_service.h"
#include "platform/folder_picker.h"
#include "support/dialog_driver.h"
#include "support/linux/private_bus.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"
// Last: X's macros (Status, None, Bool) would change the names of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

// The caller's title, which the dialog shows as it is given.
constexpr std::string_view kTitle = "CHOISIR UN DOSSIER POUR L'ESSAI";

// What OpenFile was asked.
struct OpenFileCall {
    std::string parent;
    std::string title;
    bool directory = false;
    bool modal = false;
    std::string current_folder;
};

// How the stand-in answers.
struct PortalBehaviour {
    guint32 version = 3;     // of its file chooser; 3 is the first that chooses folders
    guint32 response = 0;    // 0: chosen, 1: cancelled
    std::string folder_uri;  // given back when chosen
};

// Owns org.freedesktop.portal.Desktop on the bus and answers every OpenFile at once.
class FakePortal {
  public:
    FakePortal(const std::string& address, PortalBehaviour behaviour)
        : behaviour_(std::move(behaviour)),
          service_(address, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                   kInterface, kVtable, this) {}
    std::vector<OpenFileCall> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    static constexpr const char* kInterface =
        "<node><interface name='org.freedesktop.portal.FileChooser'><method name='OpenFile'>"
        "<arg type='s' name='parent_window' direction='in'/>"
        "<arg type='s' name='title' direction='in'/>"
        "<arg type='a{sv}' name='options' direction='in'/>"
        "<arg type='o' name='handle' direction='out'/></method>"
        "<property name='version' type='u' access='read'/></interface></node>";

    static GVariant* on_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar*, GError**, gpointer self) {
        return g_variant_new_uint32(static_cast<FakePortal*>(self)->behaviour_.version);
    }

    static void on_call(GDBusConnection* connection, const gchar* sender, const gchar*,
                        const gchar*, const gchar*, GVariant* parameters,
                        GDBusMethodInvocation* invocation, gpointer self) {
        auto* portal = static_cast<FakePortal*>(self);
        const gchar* parent = nullptr;
        const gchar* title = nullptr;
        GVariant* options = nullptr;
        g_variant_get(parameters, "(&s&s@a{sv})", &parent, &title, &options);
        OpenFileCall call;
        call.parent = parent;
        call.title = title;
        gboolean flag = FALSE;
        call.directory = g_variant_lookup(options, "directory", "b", &flag) && flag;
        call.modal = g_variant_lookup(options, "modal", "b", &flag) && flag;
        const gchar* folder = nullptr;
        if (g_variant_lookup(options, "current_folder", "^&ay", &folder))
            call.current_folder = folder;
        const gchar* token = "t";
        g_variant_lookup(options, "handle_token", "&s", &token);
        std::string caller = sender + 1;
        std::replace(caller.begin(), caller.end(), '.', '_');
        const std::string handle =
            "/org/freedesktop/portal/desktop/request/" + caller + "/" + token;
        g_variant_unref(options);
        {
            std::lock_guard lock(portal->mutex_);
            portal->calls_.push_back(call);
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", handle.c_str()));
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE("a{sv}"));
        if (portal->behaviour_.response == 0) {
            const gchar* uris[] = {portal->behaviour_.folder_uri.c_str(), nullptr};
            g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(uris, 1));
        }
        g_dbus_connection_emit_signal(
            connection, sender, handle.c_str(), "org.freedesktop.portal.Request", "Response",
            g_variant_new("(ua{sv})", portal->behaviour_.response, &results), nullptr);
    }

    static constexpr GDBusInterfaceVTable kVtable = {on_call, on_property, nullptr, {}};

    PortalBehaviour behaviour_;
    std::mutex mutex_;
    std::vector<OpenFileCall> calls_;
    test::BusService service_;  // last: it calls on_call until it goes
};

std::string uri_of(const fs::path& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string text = uri != nullptr ? uri : "";
    g_free(uri);
    return text;
}

// A desktop of the test's own whose session bus is a private one, with GTK free to choose.
class PortalPick : public ::testing::Test {
  protected:
    PortalPick() {
        test::use_private_desktop(env_, display_.name(), root_ / "home");
        env_.set("DBUS_SESSION_BUS_ADDRESS", bus_.address()).unset("GTK_USE_PORTAL");
        fs::create_directories(start_);
    }

    // GTK's dialog, closed with Escape: nothing is chosen.
    void expect_the_gtk_dialog() {
        test::DialogDriver driver({{"key", "Escape"}}, [this] { display_.stop(); });
        EXPECT_EQ(pick_folder(start_, kTitle), std::nullopt);
        EXPECT_TRUE(driver.finish()) << "no dialog of GTK's took the focus";
        EXPECT_EQ(driver.title(), kTitle);
    }

    test::TempDir root_;
    test::VirtualDisplay display_;
    test::PrivateBus bus_{root_.path()};
    test::ScopedEnv env_;
    const fs::path start_ = root_ / "Vidéos de départ";
};

TEST_F(PortalPick, GivesBackTheFolderThePortalChose) {
    const fs::path chosen = root_ / "Mes vidéos #1 100%";
    fs::create_directories(chosen);
    FakePortal portal(bus_.address(), {3, 0, uri_of(chosen)});
    EXPECT_EQ(pick_folder(start_, kTitle), chosen);
    const auto calls = portal.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].parent, "");  // this process shows no window
    EXPECT_EQ(calls[0].title, kTitle);
    EXPECT_TRUE(calls[0].directory);
    EXPECT_TRUE(calls[0].modal);
    EXPECT_EQ(calls[0].current_folder, start_.string());
}

// The dialog belongs to the program's window: the portal is told the viewable X window of this
// process, as GLFW's window names it.
TEST_F(PortalPick, TheDialogBelongsToTheProgramsWindow) {
    Display* x = XOpenDisplay(display_.name().c_str());
    ASSERT_NE(x, nullptr);
    const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 200, 100, 0, 0, 0);
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(x, window, XInternAtom(x, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(x, window);
    XSync(x, False);
    {
        FakePortal portal(bus_.address(), {3, 0, uri_of(start_)});
        EXPECT_EQ(pick_folder(start_, kTitle), start_);
        const auto calls = portal.calls();
        ASSERT_EQ(calls.size(), 1u);
        char expected[32];
        std::snprintf(expected, sizeof expected, "x11:%lx", static_cast<unsigned long>(window));
        EXPECT_EQ(calls[0].parent, expected);
    }
    XDestroyWindow(x, window);
    XCloseDisplay(x);
}

TEST_F(PortalPick, ACancelOrAnAnswerWithoutALocalPathChoosesNothing) {
    for (const PortalBehaviour& behaviour :
         {PortalBehaviour{3, 1, ""}, PortalBehaviour{3, 0, "sftp://host/folder"}}) {
        SCOPED_TRACE(behaviour.response);
        FakePortal portal(bus_.address(), behaviour);
        EXPECT_EQ(pick_folder(start_, kTitle), std::nullopt);
        EXPECT_EQ(portal.calls().size(), 1u);
    }
}

// A machine without a portal, or whose portal cannot choose folders, gets GTK's dialog.
TEST_F(PortalPick, WithoutAPortalThatChoosesFoldersGtksDialogShows) {
    expect_the_gtk_dialog();
    FakePortal old_portal(bus_.address(), {2, 0, uri_of(start_)});
    expect_the_gtk_dialog();
    EXPECT_TRUE(old_portal.calls().empty());
}

// GTK_USE_PORTAL=0 asks for GTK's own dialog, as it does of GTK itself.
TEST_F(PortalPick, GtkUsePortalZeroKeepsGtksDialog) {
    env_.set("GTK_USE_PORTAL", "0");
    FakePortal portal(bus_.address(), {3, 0, uri_of(start_)});
    expect_the_gtk_dialog();
    EXPECT_TRUE(portal.calls().empty());
}

}  // namespace
}  // namespace zv::platform
