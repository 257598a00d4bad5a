// Linked into every test executable: a library the process loads stays loaded until exit.
// Window-system and graphics-driver libraries are unloaded while a process runs (the driver
// when its display is terminated). An allocation such a library still holds at exit is then
// reported by the leak checker with a stack ending in "<unknown module>", which no suppression
// can name, so the verdict would depend on what the driver does on that machine. Kept loaded,
// the stack names its library and the library suppressions of lsan.supp apply, while a leak in
// the engine's own code is reported as before. A closed library that is opened again is the
// one still loaded, as when another user holds it open.
#include <dlfcn.h>

extern "C" __attribute__((visibility("default"))) int dlclose(void*)
{
    return 0;
}
