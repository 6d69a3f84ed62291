// Small services the job document's operations share: the main window for
// messages, the database's custom-data definitions, an item's completeness
// test and the name of a stored object.
#ifndef VOK_JOB_DOCUMENT_JOBSUPPORT_H
#define VOK_JOB_DOCUMENT_JOBSUPPORT_H

#include <cstdint>

#include "core/VokText.h"

class CustomDataDef;
class ItemStruct;
class Storable;
class Window;

// The main frame's window handle, null while there is none.
void* JobMainWindowHandle();
// The main frame, null while there is none.
Window* JobMainWindow();
// A window's handle; null for none.
void* JobWindowHandle(Window* window);
// The custom-data definitions of items and of jobs in the database in use.
const CustomDataDef* JobItemCustomDataDefinitions();
const CustomDataDef* JobCustomDataDefinitions();
// The item's completeness test: kind 0 quantities not negative; 1 also
// material and gauge where a material is needed; 2 also developed parts.
bool JobItemIsComplete(const ItemStruct& item, int32_t kind);
// The "NAME" property of an object; empty when it has none.
VokText JobObjectName(const Storable* object);

#endif
