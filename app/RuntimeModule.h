// LoadRuntimeModule: the one way the program loads a module at run time
// (converter and exchange libraries, post-processor plug-ins). A Winelib module is found only by the
// full path of its ".so" file, so the path as given is tried first and then
// the same path with ".so" appended.
#ifndef VOK_APP_RUNTIMEMODULE_H
#define VOK_APP_RUNTIMEMODULE_H

#include <windows.h>

HMODULE LoadRuntimeModule(const char16_t* path);

#endif
