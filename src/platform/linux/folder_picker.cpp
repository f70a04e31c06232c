#include "platform/folder_picker.h"

#include <gtk/gtk.h>

#include <clocale>
#include <string>
#include <system_error>

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

// GTK is set up once per process; a failure (no display to open) is final too, since GTK may not
// be set up a second time. GTK would otherwise switch the whole process to the user's locale,
// which changes how the C library reads and writes numbers for every other thread; only the
// dialog's messages follow the user's language.
bool gtk_ready() {
    static const bool ready = [] {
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

}  // namespace

std::optional<fs::path> pick_folder(const fs::path& start) {
    if (!gtk_ready())
        return std::nullopt;
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
    if (dialog == nullptr)
        return std::nullopt;
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    gtk_file_chooser_set_select_multiple(chooser, FALSE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (usable_start(start))
        gtk_file_chooser_set_current_folder(chooser, start.c_str());

    std::optional<fs::path> chosen;
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            chosen = fs::path(name);
            g_free(name);
        }
    }
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(dialog));
    g_object_unref(dialog);
    settle();
    return chosen;
}

}  // namespace zv::platform
