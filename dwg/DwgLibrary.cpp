/*
 * Exposes drawing import to a host program as plain C functions, keeping the state between calls
 * in file-level globals. Loading installs the host services, and a failure there zeroes the
 * supported-entities word, which makes the import, export and page-name calls return early. An
 * import derives a temporary path from the drawing's name, has the entity records written there,
 * and leaves the path and any message for the caller to fetch afterwards. Unloading takes the
 * services down again.
 */
#include "dwg/DwgLibrary.h"

#include <windows.h>
extern "C" {
#include <bcrypt.h>
}

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "dwg/DwgHostServices.h"
#include "dwg/DwgImport.h"

namespace {

// Doubles as the on/off switch: zero disables the library, and the value 128 also changes the
// extension of the temporary file.
uint32_t g_supportedEntities = 8063;
std::u16string g_lastError;
char16_t g_entityFilePath[MAX_PATH] = {};
HostApp* g_hostApp = nullptr;

// Widens byte by byte, which is right for ASCII release codes such as AC1015.
std::u16string ReleaseText(const std::string& release)
{
    return std::u16string(release.begin(), release.end());
}

// A status without a case here leaves the previous message standing.
void SetRefusal(DwgReadStatus status, const std::string& release)
{
    switch (status) {
    case DwgReadNoFile: g_lastError = u"\nThe drawing cannot be opened"; break;
    case DwgReadNotDrawing: g_lastError = u"\nThe file is not a DWG drawing"; break;
    case DwgReadOtherRelease:
        g_lastError = u"\nThe drawing is of format " + ReleaseText(release) +
                      u"; only release 2000 drawings (AC1015) can be read";
        break;
    case DwgReadDamaged: g_lastError = u"\nThe drawing is damaged and cannot be read"; break;
    default: break;
    }
}

}  // namespace

void DwgLibraryLoad()
{
    // Services installed by someone else are left in place; g_hostApp then stays null, so
    // unloading won't delete them.
    if (DwgInstalledHostServices())
        return;
    g_hostApp = new (std::nothrow) HostApp();
    if (!g_hostApp || DwgSetHostServices(g_hostApp) != DwgStatusOk) {
        g_lastError = u"Failed to initialise Host Services";
        g_supportedEntities = 0;
    }
    // Skipped once the step above has failed, so its message is not overwritten.
    if (g_supportedEntities != 0 && DwgValidateSetup(1033) != DwgStatusOk) {
        g_lastError = u"Language DLL missing";
        g_supportedEntities = 0;
    }
}

void DwgLibraryUnload()
{
    DwgCleanUp();
    if (g_hostApp) {
        // Unregistered before the delete, so that no pointer to a freed object stays installed.
        DwgSetHostServices(nullptr);
        DwgHostServices* services = g_hostApp;
        delete services;
        g_hostApp = nullptr;
    }
}

// Builds temp folder + drawing name + optional random suffix + extension. out is written only on
// success, so after a false return it still holds its earlier path.
bool DwgEntityFilePath(const char16_t* drawingPath, uint32_t word, char16_t* out, int capacity,
                       bool unique)
{
    if (!drawingPath)
        return false;
    char16_t temp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, reinterpret_cast<LPWSTR>(temp));
    // With too small a buffer GetTempPathW returns the size it needs, hence the upper check.
    if (n == 0 || n > MAX_PATH)
        return false;
    std::u16string path(temp, n);
    if (!path.empty() && path.back() != u'\\' && path.back() != u'/')
        path.push_back(u'\\');
    std::u16string name(drawingPath);
    size_t slash = name.find_last_of(u"\\/:");
    // The folder goes first, so a dot in it is not taken for the extension: C:\v1.2\plan gives
    // plan, and a.b.dwg gives a.b.
    if (slash != std::u16string::npos)
        name.erase(0, slash + 1);
    size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos)
        name.erase(dot);
    path += name;
    if (unique) {
        // A name nobody can guess or share: the temporary folder is common to
        // every program of the user.
        uint8_t random[8] = {};
        if (BCryptGenRandom(nullptr, random, sizeof(random), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
            return false;
        static const char16_t digits[] = u"0123456789abcdef";
        path.push_back(u'-');
        // Two digits per byte, high half first: 0xA7 becomes "a7", so eight bytes add 16
        // characters.
        for (uint8_t b : random) {
            path.push_back(digits[b >> 4]);
            path.push_back(digits[b & 15]);
        }
    }
    path += word == 128 ? u".png" : u".tmp";
    // Equality is refused too, since the terminator needs a place: a capacity of 260 takes at most
    // 259 characters.
    if (path.size() >= static_cast<size_t>(capacity))
        return false;
    memcpy(out, path.c_str(), (path.size() + 1) * sizeof(char16_t));
    return true;
}

extern "C" {

uint32_t __cdecl GetVersionDWG()
{
    return 3;
}

void __cdecl SetSupportedEntitiesDWG(uint32_t mask)
{
    g_supportedEntities = mask;
}

uint32_t __cdecl GetSupportedEntitiesDWG()
{
    return g_supportedEntities;
}

int32_t __cdecl ImportDWG(const char16_t* path, uint32_t mode, uint32_t page,
                          const char16_t* password, DwgProgressCallback progress, void* user)
{
    if (!g_supportedEntities)
        return 0;
    int32_t result = 0;
    try {
        DwgExchangeContext context;
        // Pages count from 1 and layouts from 0: page 1 selects layout 0, and page 0 gives -1.
        context.selectedLayout = static_cast<int32_t>(page) - 1;
        context.progress = progress;
        context.progressUser = user;
        if (!path || !DwgEntityFilePath(path, g_supportedEntities, g_entityFilePath, MAX_PATH, true))
            return 0;
        DwgReadStatus status = DwgReadOk;
        int32_t skipped = 0;
        std::string release;
        result = DwgImportDrawing(context, path, g_entityFilePath, status, release, skipped);
        if (status != DwgReadOk) {
            SetRefusal(status, release);
        } else if (skipped > 0) {
            // The import's log: solids need a modelling kernel to be faceted.
            std::u16string count;
            // Takes digits from the right and inserts each in front: 120 yields "0", "20", "120".
            // The message accompanies the result and does not turn it into a failure.
            for (int32_t v = skipped; v > 0; v /= 10)
                count.insert(count.begin(), static_cast<char16_t>(u'0' + v % 10));
            g_lastError = u"\n" + count + u" solids, regions or bodies were skipped";
        }
    } catch (...) {
        g_lastError = u"\nUnknown Error";
    }
    return result;
}

void __cdecl ExportDWG(const char16_t* path, uint32_t year)
{
    if (!g_supportedEntities)
        return;
    DwgEntityFilePath(path, g_supportedEntities, g_entityFilePath, MAX_PATH, false);
    // Writing drawings is not built yet.
}

// *names is set only when there is text and the allocation succeeds, so the caller should null it
// beforehand. The buffer then belongs to the caller.
int32_t __cdecl GetPageNamesDWG(const char16_t* path, const char16_t* password,
                                char16_t** names)
{
    if (!g_supportedEntities)
        return 0;
    int32_t count = 0;
    try {
        DwgExchangeContext context;
        std::u16string text;
        count = DwgCollectPageNames(context, path, text);
        if (!text.empty() && names) {
            char16_t* buffer =
                static_cast<char16_t*>(malloc((text.size() + 1) * sizeof(char16_t)));
            if (buffer) {
                memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
                *names = buffer;
            }
        }
    } catch (...) {
        g_lastError = u"\nUnknown Error";
    }
    return count;
}

// Releases the names from GetPageNamesDWG with the same runtime heap that allocated them.
void __cdecl FreeBuffer(void* buffer)
{
    if (buffer)
        free(buffer);
}

// Points into the global buffer, so the text changes with the next successful path; copy it to
// keep it.
const char16_t* __cdecl GetTempFilenameDWG()
{
    return g_entityFilePath;
}

void __cdecl GetErrorDesc(char16_t* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return;
    size_t n = g_lastError.size();
    // Cuts a long message to fit: size 5 keeps four characters and puts the terminator at index 4.
    if (n >= static_cast<size_t>(size))
        n = static_cast<size_t>(size) - 1;
    memcpy(buffer, g_lastError.c_str(), n * sizeof(char16_t));
    buffer[n] = 0;
}

int32_t __cdecl IsPasswordedDWG(const char16_t* path)
{
    if (!g_supportedEntities)
        return 0;
    DwgExchangeContext context;
    return 1;
}

}  // extern "C"
