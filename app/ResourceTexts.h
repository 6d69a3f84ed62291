// Resource-module texts: the module that holds the dialogs, bitmaps and icons
// of each program area. An empty text means the program's own resources.
#ifndef VOK_APP_RESOURCETEXTS_H
#define VOK_APP_RESOURCETEXTS_H

#include <cstdint>

#include "core/VokText.h"

enum ResourceArea : int32_t {
    ResourceAreaDatabase = 0,
    ResourceAreaJob = 1,
    ResourceAreaDesign = 2,
    ResourceAreaScript = 3
};

// The window framework's module (controls, menus, data views, printing and
// the application core's own dialogs).
const VokText& GetGuiResourceModule();
void SetGuiResourceModule(const char16_t* name);

// The module of one area; an unknown area gives an empty text and takes no
// assignment.
const VokText& GetResourceModuleName(ResourceArea area);
void SetResourceModuleName(ResourceArea area, const char16_t* name);

#endif
