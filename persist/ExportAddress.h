// Looking up an exported function of a loaded library by a wide-character
// name, for binding plug-in and converter libraries.
#ifndef VOK_PERSIST_EXPORTADDRESS_H
#define VOK_PERSIST_EXPORTADDRESS_H

// The address of the function in the module (an HMODULE), or null when the
// module, the name or the function is missing or the name is too long.
void* GetExportAddress(void* module, const char16_t* name);

#endif
