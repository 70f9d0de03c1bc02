/*
 * Reaches the XID through the GTK widget's GdkWindow, which exists only once realized.
 */
#include "tests/gui/XWindowId.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace switchboard::testing {

unsigned long XWindowId(wxWindow& topLevel)
{
    return GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(topLevel.GetHandle())));
}

}  // namespace switchboard::testing
