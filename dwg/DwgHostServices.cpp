/*
 * Holds the process's installed host-services pointer and the two sets of answers behind it. The
 * base class declines file and folder requests, while HostApp searches the Windows search path and
 * answers folder requests with the running module's path, kept in a static buffer for each of the
 * two folder calls.
 */
#include "dwg/DwgHostServices.h"

#include <windows.h>

namespace {

DwgHostServices* g_dwgHostServices = nullptr;
char16_t g_dwgRootFolder[MAX_PATH] = {};
char16_t g_dwgSecondRootFolder[MAX_PATH] = {};

// The buffer is filled on first use and reused later; after a failure it stays empty, so the next
// call tries again. The stored text is the module's full path, file name included.
int DwgFillRootFolder(char16_t* buffer, const char16_t*& folder)
{
    if (!buffer[0]) {
        DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<LPWSTR>(buffer), MAX_PATH);
        if (n == 0 || n >= MAX_PATH)
            buffer[0] = 0;
    }
    folder = buffer;
    return buffer[0] ? DwgStatusOk : DwgStatusNoFolder;
}

}  // namespace

int DwgHostServices::FindFile(char16_t* out, int outLength, const char16_t* name,
                              const void* database, int hint)
{
    return DwgStatusFileNotFound;
}

int DwgHostServices::GetRootFolder(const char16_t*& folder)
{
    folder = u"";
    return DwgStatusNoFolder;
}

int DwgHostServices::GetSecondRootFolder(const char16_t*& folder)
{
    folder = u"";
    return DwgStatusNoFolder;
}

const char16_t* DwgHostServices::GetAlternateFont()
{
    return u"";
}

const char16_t* DwgHostServices::GetFontMapFile()
{
    return u"";
}

const char16_t* HostApp::DefaultExtension(int hint)
{
    // A hint without an extension yields null, and the search then adds nothing to the name.
    switch (hint) {
    case DwgHintShape: return u".shx";
    case DwgHintTrueType: return u".ttf";
    case DwgHintDrawing: return u".dwg";
    case DwgHintPattern: return u".pat";
    case DwgHintModule: return u".dbx";
    case DwgHintFontMap: return u".fmp";
    default: return nullptr;
    }
}

int HostApp::FindFile(char16_t* out, int outLength, const char16_t* name, const void* database,
                      int hint)
{
    if (!out || outLength <= 0 || !name)
        return DwgStatusFileNotFound;
    DWORD n = SearchPathW(nullptr, reinterpret_cast<LPCWSTR>(name),
                          reinterpret_cast<LPCWSTR>(DefaultExtension(hint)),
                          static_cast<DWORD>(outLength), reinterpret_cast<LPWSTR>(out), nullptr);
    // When the buffer is too small, SearchPathW returns the size it needs, so a result at or above
    // the buffer's length also means failure.
    if (n == 0 || n >= static_cast<DWORD>(outLength)) {
        out[0] = 0;
        return DwgStatusFileNotFound;
    }
    return DwgStatusOk;
}

int HostApp::GetRootFolder(const char16_t*& folder)
{
    return DwgFillRootFolder(g_dwgRootFolder, folder);
}

int HostApp::GetSecondRootFolder(const char16_t*& folder)
{
    return DwgFillRootFolder(g_dwgSecondRootFolder, folder);
}

DwgHostServices* DwgInstalledHostServices()
{
    return g_dwgHostServices;
}

int DwgSetHostServices(DwgHostServices* services)
{
    // The bare pointer is stored without taking ownership: the caller must keep the object alive
    // while it is installed, and null removes it.
    g_dwgHostServices = services;
    return DwgStatusOk;
}

int DwgValidateSetup(int language)
{
    // The reader's messages are built in; every language is served.
    return DwgStatusOk;
}

void DwgCleanUp()
{
}
