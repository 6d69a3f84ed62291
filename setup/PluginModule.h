// PluginModule: the state of the plug-in module as a whole: the module itself,
// the module its resources are taken from, and its lock count.
#ifndef VOK_SETUP_PLUGINMODULE_H
#define VOK_SETUP_PLUGINMODULE_H

#include <windows.h>

namespace PluginModule {

// The module the plug-in's code lives in (the program's own module when the
// code is linked into a program).
HINSTANCE Instance();
void SetInstance(HINSTANCE instance);

// Templates and texts are looked up in this module; the plug-in's own module
// until a resource library is put in its place.
HINSTANCE ResourceInstance();
// Puts instance in place and answers the one it replaced.
HINSTANCE ExchangeResourceInstance(HINSTANCE instance);

LONG Lock();
LONG Unlock();
LONG LockCount();

} // namespace PluginModule

#endif
