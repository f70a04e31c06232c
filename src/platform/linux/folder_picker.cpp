#include "platform/folder_picker.h"
// Before X's headers, whose macro Status would replace the type of that name.
#include "platform/linux/folder_portal.h"
#include "platform/linux/library_binding.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <clocale>
#include <string>
#include <system_error>

#include "platform/linux/x11_own_window.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

// GTK is loaded when the dialog first opens: it and what it brings (GDK, Pango, Cairo, ATK...)
// would take some 7 MiB and 30 ms before the first frame of a window that may never show it.
// Every function this file calls, its toolkit's macros' included, is bound from it then.
#define ZV_GTK_FUNCTIONS(X)                   \
    X(gtk_disable_setlocale)                  \
    X(gtk_init_check)                         \
    X(gtk_events_pending)                     \
    X(gtk_main_iteration)                     \
    X(gtk_main_iteration_do)                  \
    X(gtk_window_list_toplevels)              \
    X(gtk_widget_get_type)                    \
    X(gtk_widget_get_window)                  \
    X(gtk_file_chooser_get_type)              \
    X(gtk_file_chooser_dialog_get_type)       \
    X(gtk_file_chooser_native_new)            \
    X(gtk_file_chooser_set_select_multiple)   \
    X(gtk_file_chooser_set_local_only)        \
    X(gtk_file_chooser_set_current_folder)    \
    X(gtk_file_chooser_get_filename)          \
    X(gtk_native_dialog_set_modal)            \
    X(gtk_native_dialog_show)                 \
    X(gtk_native_dialog_destroy)              \
    X(gdk_display_get_default)                \
    X(gdk_display_sync)                       \
    X(gdk_window_set_transient_for)           \
    X(gdk_x11_display_get_type)               \
    X(gdk_x11_display_get_xdisplay)           \
    X(gdk_x11_window_foreign_new_for_display) \
    X(g_type_check_instance_cast)             \
    X(g_type_check_instance_is_a)             \
    X(g_signal_connect_data)                  \
    X(g_object_unref)                         \
    X(g_list_free)                            \
    X(g_free)                                 \
    X(g_utf8_validate)
ZV_GTK_FUNCTIONS(ZV_BOUND_FUNCTION)

// GTK is loaded and set up once per process; a failure (no GTK, no display to open) is final
// too, since GTK may not be set up a second time. GTK would otherwise switch the whole process to
// the user's locale, which changes how the C library reads and writes numbers for every other
// thread; only the dialog's messages follow the user's language.
bool gtk_ready() {
    static const bool ready = [] {
        if (!bind_library("libgtk-3.so.0", {ZV_GTK_FUNCTIONS(ZV_LIBRARY_SYMBOL)}))
            return false;
        gtk_disable_setlocale();
        std::setlocale(LC_MESSAGES, "");
        return gtk_init_check(nullptr, nullptr) != FALSE;
    }();
    return ready;
}

bool usable_start(const fs::path& start) {
    const std::string& bytes = start.native();
    if (bytes.empty() || !g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr))
        return false;
    std::error_code error;
    return fs::is_directory(start, error);
}

// No GTK main loop runs between two dialogs, so the requests that take the closed dialog off the
// screen are sent and waited for here, and what they bring back is handled; otherwise its window
// could stay in front of the program's own until the next dialog.
void settle() {
    if (GdkDisplay* display = gdk_display_get_default())
        gdk_display_sync(display);
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}

// The program's own window, which is no GTK window and so cannot be handed to GTK as a parent.
// None when there is none (or no X).
Window program_window() {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display))
        return None;
    return x11::own_window(GDK_DISPLAY_XDISPLAY(display));
}

// Makes the dialog's window, the one GTK has just shown, transient for `owner`: the window
// manager keeps it above the program's window and, as it is modal, lets that window take no
// input meanwhile.
void attach_to(Window owner) {
    if (owner == None)
        return;
    GdkDisplay* display = gdk_display_get_default();
    GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, owner);
    if (foreign == nullptr)
        return;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        GtkWidget* widget = GTK_WIDGET(item->data);
        if (GTK_IS_FILE_CHOOSER_DIALOG(widget) && gtk_widget_get_window(widget) != nullptr)
            gdk_window_set_transient_for(gtk_widget_get_window(widget), foreign);
    }
    g_list_free(windows);
    g_object_unref(foreign);
}

// The dialog's answer, from its "response" signal.
struct Answer {
    bool given = false;
    gint response = GTK_RESPONSE_CANCEL;
};

void take_answer(GtkNativeDialog* /*dialog*/, gint response, gpointer answer) {
    static_cast<Answer*>(answer)->given = true;
    static_cast<Answer*>(answer)->response = response;
}

}  // namespace

std::optional<fs::path> pick_folder(const fs::path& start, std::string_view title_text) {
    // The desktop's own dialog where it offers one; GTK's where it does not.
    if (const PortalChoice choice = pick_folder_through_portal(start, title_text); choice.shown)
        return choice.folder;
    if (!gtk_ready())
        return std::nullopt;
    const std::string title(title_text);
    // Looked for before the dialog shows, so that the dialog's own window is not among them.
    const Window owner = program_window();
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
    if (dialog == nullptr)
        return std::nullopt;
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    // GTK_NATIVE_DIALOG is an inline function of GTK's headers, which would call the library's
    // own type function instead of the bound one; the dialog is a GtkNativeDialog by its type.
    auto* native = reinterpret_cast<GtkNativeDialog*>(dialog);
    gtk_native_dialog_set_modal(native, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, FALSE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (usable_start(start))
        gtk_file_chooser_set_current_folder(chooser, start.c_str());

    // What gtk_native_dialog_run does, with the dialog attached to the program's window once it
    // is shown.
    Answer answer;
    g_signal_connect(dialog, "response", G_CALLBACK(take_answer), &answer);
    gtk_native_dialog_show(native);
    attach_to(owner);
    while (!answer.given)
        gtk_main_iteration();
    std::optional<fs::path> chosen;
    if (answer.response == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            chosen = fs::path(name);
            g_free(name);
        }
    }
    gtk_native_dialog_destroy(native);
    g_object_unref(dialog);
    settle();
    return chosen;
}

}  // namespace zv::platform
