// Watches a rectangle of the X display and prints, whenever it changes, the time
// (CLOCK_MONOTONIC, microseconds) and its colour as RRGGBB when it is one colour, else a
// hash of its pixels ("h" and hex digits). One X connection polled in a loop: a change shows
// within a few milliseconds, where starting a screenshot tool per look takes a tenth of a
// second. Usage: pixel_watch X Y WIDTH HEIGHT SECONDS   (DISPLAY names the display)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static long long now_us(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

int main(int argc, char** argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: pixel_watch X Y WIDTH HEIGHT SECONDS\n");
    return 2;
  }
  const int x = atoi(argv[1]);
  const int y = atoi(argv[2]);
  const int w = atoi(argv[3]);
  const int h = atoi(argv[4]);
  const long long end = now_us() + (long long)(atof(argv[5]) * 1e6);
  if (w <= 0 || h <= 0) {
    fprintf(stderr, "pixel_watch: the rectangle is empty\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "pixel_watch: cannot open the display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  char last[24] = "";
  printf("ready %lld\n", now_us());
  fflush(stdout);
  while (now_us() < end) {
    XImage* image = XGetImage(display, root, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!image) break;
    const unsigned long first = XGetPixel(image, 0, 0) & 0xffffff;
    int uniform = 1;
    unsigned long long hash = 1469598103934665603ULL;  // FNV-1a over the pixels
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        const unsigned long p = XGetPixel(image, i, j) & 0xffffff;
        if (p != first) uniform = 0;
        hash = (hash ^ p) * 1099511628211ULL;
      }
    }
    XDestroyImage(image);
    char colour[24];
    if (uniform)
      snprintf(colour, sizeof colour, "%06lx", first);
    else
      snprintf(colour, sizeof colour, "h%016llx", hash);
    if (strcmp(colour, last) != 0) {
      printf("%lld %s\n", now_us(), colour);
      fflush(stdout);
      strcpy(last, colour);
    }
    struct timespec pause = {0, 1000000};
    nanosleep(&pause, NULL);
  }
  XCloseDisplay(display);
  return 0;
}
