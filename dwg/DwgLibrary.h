// The DWG library's process-wide state behind its exports: the supported-
// entities word (also its enabled flag), the last error text, the entity-file
// path and the host-services object it installed.
#ifndef VOK_DWG_DWGLIBRARY_H
#define VOK_DWG_DWGLIBRARY_H

#include <cstdint>

#include "dwg/DwgExchangeContext.h"

extern "C" {
uint32_t __cdecl GetVersionDWG();
void __cdecl SetSupportedEntitiesDWG(uint32_t mask);
uint32_t __cdecl GetSupportedEntitiesDWG();
int32_t __cdecl ImportDWG(const char16_t* path, uint32_t mode, uint32_t page,
                          const char16_t* password, DwgProgressCallback progress, void* user);
void __cdecl ExportDWG(const char16_t* path, uint32_t year);
int32_t __cdecl GetPageNamesDWG(const char16_t* path, const char16_t* password,
                                char16_t** names);
void __cdecl FreeBuffer(void* buffer);
const char16_t* __cdecl GetTempFilenameDWG();
void __cdecl GetErrorDesc(char16_t* buffer, int32_t size);
int32_t __cdecl IsPasswordedDWG(const char16_t* path);
}

// Load and unload steps of the library (the process attach and detach).
void DwgLibraryLoad();
void DwgLibraryUnload();

// The entity-file path for a drawing: the temporary folder, the drawing's
// base name and ".tmp" (".png" when the word is exactly 128). A unique path
// carries a random part after the base name.
bool DwgEntityFilePath(const char16_t* drawingPath, uint32_t word, char16_t* out, int capacity,
                       bool unique);

#endif
