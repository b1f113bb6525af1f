/* Asks for what a window manager's buttons do: close (WM_DELETE_WINDOW) or maximise
   (_NET_WM_STATE). The window tests use it because xdotool cannot send either.
   Usage: xwinctl close|maximize <window-id> */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  Display* display = XOpenDisplay(NULL);
  if (!display) return 1;
  Window window = (Window)strtoul(argv[2], NULL, 0);
  XEvent ev;
  memset(&ev, 0, sizeof ev);
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  ev.xclient.format = 32;
  if (strcmp(argv[1], "close") == 0) {
    ev.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    ev.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &ev);
  } else if (strcmp(argv[1], "maximize") == 0) {
    ev.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    ev.xclient.data.l[0] = 1; /* _NET_WM_STATE_ADD */
    ev.xclient.data.l[1] = (long)XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    ev.xclient.data.l[2] = (long)XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    ev.xclient.data.l[3] = 1;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  } else {
    XCloseDisplay(display);
    return 2;
  }
  XFlush(display);
  XCloseDisplay(display);
  return 0;
}
