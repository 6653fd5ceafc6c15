/*
 * Looks for a sign of a window manager on the X root window. The Xlib functions are looked up by
 * name at run time, so nothing here links against libX11. Whatever prevents asking, be it another
 * video driver or a missing library or function, counts as a window manager running.
 */
#include "hosts/sdl/window_manager.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)

#include <dlfcn.h>

namespace {

template <typename Function>
Function* found(void* library, const char* name) {
    return reinterpret_cast<Function*>(dlsym(library, name));
}

// The root window's _NET_SUPPORTING_WM_CHECK, which a window manager sets to a window of its own.
bool supporting_wm_check_set(void* x11, Display* display) {
    auto* intern_atom = found<decltype(XInternAtom)>(x11, "XInternAtom");
    auto* root_window = found<decltype(XDefaultRootWindow)>(x11, "XDefaultRootWindow");
    auto* get_property = found<decltype(XGetWindowProperty)>(x11, "XGetWindowProperty");
    auto* free_data = found<decltype(XFree)>(x11, "XFree");
    if (!intern_atom || !root_window || !get_property || !free_data) return true;
    const Atom check = intern_atom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* value = nullptr;
    const bool read = get_property(display, root_window(display), check, 0, 1, False, XA_WINDOW,
                                   &type, &format, &items, &left, &value) == Success;
    if (value) free_data(value);
    // Reading an unset property also succeeds, but leaves the type None and no items.
    return read && type == XA_WINDOW && items == 1;
}

} // namespace

bool window_manager_runs(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    // RTLD_NOLOAD gives a handle only if the library is already loaded; dlclose then drops just
    // the reference taken here.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return true;
    const bool runs = supporting_wm_check_set(x11, info.info.x11.display);
    dlclose(x11);
    return runs;
}

#else

bool window_manager_runs(SDL_Window*) {
    return true;
}

#endif
