#include "platform/failure_notice.h"

#include "platform/linux/library_binding.h"

#include <gtk/gtk.h>

namespace zv::platform {
namespace {

// GTK is loaded only for the notice: a program that opens its window never needs it here.
#define ZV_NOTICE_FUNCTIONS(X)     \
    X(gtk_disable_setlocale)       \
    X(gtk_init_check)              \
    X(gtk_events_pending)          \
    X(gtk_main_iteration)          \
    X(gtk_message_dialog_new)      \
    X(gtk_window_get_type)         \
    X(gtk_window_set_title)        \
    X(gtk_window_set_keep_above)   \
    X(gtk_dialog_get_type)         \
    X(gtk_dialog_run)              \
    X(gtk_widget_destroy)          \
    X(g_type_check_instance_cast)
ZV_NOTICE_FUNCTIONS(ZV_BOUND_FUNCTION)

}  // namespace

void show_failure_notice(const std::string& title, const std::string& text) {
    if (!bind_library("libgtk-3.so.0", {ZV_NOTICE_FUNCTIONS(ZV_LIBRARY_SYMBOL)}))
        return;
    // The C library's number formats stay as they are; the program ends after this anyway.
    gtk_disable_setlocale();
    if (gtk_init_check(nullptr, nullptr) == FALSE)
        return;
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                               GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Lets the dialog's window go from the display before the process ends.
    while (gtk_events_pending() != FALSE)
        gtk_main_iteration();
}

}  // namespace zv::platform
