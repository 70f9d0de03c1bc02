/*
 * Reads through a window's native handle: the X id needs a realized widget, and the label is the
 * GtkBin's single child.
 */
#include "tests/gui/GtkView.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace switchboard::testing {

unsigned long XWindowId(wxWindow& topLevel)
{
    return GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(topLevel.GetHandle())));
}

int LabelWidthInside(wxWindow& button)
{
    GtkAllocation label;
    gtk_widget_get_allocation(gtk_bin_get_child(GTK_BIN(button.GetHandle())), &label);
    return label.width;
}

}  // namespace switchboard::testing
