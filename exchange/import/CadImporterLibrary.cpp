// The converter libraries: loading, binding, version check, the import call
// and the page and password queries.
#include <cstdio>
#include <new>
#include <string>

#include "app/IpcLink.h"
#include "app/IpcRecord.h"
#include "app/ProgressMonitor.h"
#include "app/TextHolder.h"
#include "core/VokPath.h"
#include "exchange/entity/EntityRecords.h"
#include "exchange/import/CadImporter.h"
#include "app/RuntimeModule.h"
#include "geometry/shell/Shell3D.h"
#include "gui/draw/wBitmap.h"
#include "reports/library/GuardedLibraryCall.h"
#include "views/underlay/SchematicObj.h"

namespace {

// These signatures are a contract with the converter libraries. GetProcAddress checks the name
// only, so a changed parameter or return type here would compile and then fail at the call.
typedef int32_t(__cdecl* VersionFn)();
typedef void(__cdecl* SetMaskFn)(uint32_t);
typedef uint32_t(__cdecl* GetMaskFn)();
typedef const char16_t*(__cdecl* TempNameFn)();
typedef void(__cdecl* ErrorDescFn)(char16_t*, int32_t);
typedef int32_t(__cdecl* PasswordedFn)(const char16_t*);

// Null means the kind has no converter library. ImportWithLibrary adds "64.DLL" to the stem for
// direct loading, giving "VOK_PDF64.DLL", and passes the SKP stem on as it is.
const char16_t* LibraryStem(uint32_t kind)
{
    switch (kind) {
    case ImportKindDwf: return u"VOK_DWF";
    case ImportKindPdf: return u"VOK_PDF";
    case ImportKindDwg: return u"VOK_DWG";
    case ImportKindSkp: return u"VOK_SKP";
    default: return nullptr;
    }
}

// Gives null when the module lacks the export, so callers must test the pointer before using it.
template <typename T> T BindEntry(HMODULE module, const char* name)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

VokText SystemMessage(DWORD code)
{
    char16_t buffer[512] = {};
    // No arguments are passed, so inserts must be ignored. The size of 512 counts characters, not
    // bytes.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             code, 0, reinterpret_cast<LPWSTR>(buffer), 512, nullptr);
    VokText text(buffer);
    // A code the system has no text for, or any other failure, still yields something readable,
    // such as "Error 126" for code 126.
    if (n == 0)
        text.Format(u"Error %u", static_cast<unsigned>(code));
    text.Trim();
    return text;
}

int32_t IpcInt(VokIPCClient& client, const char16_t* entry, int32_t count, ...)
{
    IpcRecord result;
    if (count == 0)
        client.CallFunction(result, IpcRecord::TypeInt, entry, 0);
    // A reply of another type counts as 0. For the version query this means a failed call is
    // refused too, since 0 differs from ConverterVersion, which is 3.
    return result.Type() == IpcRecord::TypeInt ? result.GetInt() : 0;
}

}  // namespace

// Works in two ways. With a client the library is reached over the IPC connection and *module is
// left untouched; without one it is loaded into this process and the caller must free *module.
bool CadImporter::LoadConverter(const char16_t* name, HMODULE* module, VokIPCClient* client)
{
    if (client) {
        if (!client->Connect(u"VOKDLL32", u"", name, 30000, m_libraryFolder.CStr()))
            return false;
        client->Hello();
        return client->HasModule();
    }
    VokText folder = m_libraryFolder;
    folder.ReplaceChar(u'/', u'\\');
    // Folder and name are joined with no separator between them, so the library folder has to end
    // with one.
    VokText path = folder + name;
    *module = LoadRuntimeModule(path.CStr());
    return *module != nullptr;
}

// The library converts the source into an intermediate file, which is then read into a drawing or
// model, or loaded as a picture for an underlay. The order is fixed: load, bind, check the
// version, set the entity mask, import, ask for the file name, read. Null is returned for a kind
// without a library, a failure or a cancel. Each exit after loading has to call release.
Storable* CadImporter::ImportWithLibrary(const char16_t* path, int32_t mode, uint32_t kind,
                                         int32_t page, const char16_t* password)
{
    const char16_t* stem = LibraryStem(kind);
    if (!stem)
        return nullptr;
    const bool ipc = kind == ImportKindSkp;
    VokText file(stem);
    if (!ipc)
        file.AppendStr(u"64.DLL");
    HMODULE module = nullptr;
    VokIPCClient* client = ipc ? new (std::nothrow) VokIPCClient() : nullptr;
    // Used on every way out. The function pointers bound below point into the module, so none may
    // be called after this. Clearing the pointers makes a second call harmless.
    auto release = [&]() {
        if (client) {
            client->Bye();
            delete client;
            client = nullptr;
        }
        if (module) {
            FreeLibrary(module);
            module = nullptr;
        }
    };
    // The test for a missing client must come first: LoadConverter takes a null client as a
    // request to load a DLL directly.
    if ((ipc && !client) || !LoadConverter(file.CStr(), &module, client)) {
        // Both error sources are read before release, which deletes the client and may change the
        // last error code.
        if (ipc)
            m_errorLog.AppendFormat(u"\n%s", client ? client->LastError().CStr() : u"");
        else
            m_errorLog.AppendFormat(u"\n%s", SystemMessage(GetLastError()).CStr());
        release();
        return nullptr;
    }
    VokText suffix;
    if (kind == ImportKindDwf)
        suffix = u"DWF";
    else if (kind == ImportKindPdf)
        suffix = u"PDF";
    else if (kind == ImportKindDwg)
        suffix = u"DWG";
    // Builds the export name for the kind: "Import" and "PDF" give "ImportPDF". CharAt counts from
    // 1, hence i + 1, and the zeroed fourth element of tail ends the string. A std::string is
    // returned because the buffer is local.
    auto entryName = [&](const char* base) {
        char name[64];
        char tail[4] = {};
        for (int i = 0; i < 3 && i < suffix.Length(); ++i)
            tail[i] = static_cast<char>(*const_cast<VokText&>(suffix).CharAt(i + 1));
        snprintf(name, sizeof(name), "%s%s", base, tail);
        return std::string(name);
    };
    LibraryImportFn importEntry = nullptr;
    LibraryShortImportFn shortImport = nullptr;
    GetMaskFn getMask = nullptr;
    SetMaskFn setMask = nullptr;
    TempNameFn tempName = nullptr;
    VersionFn version = nullptr;
    ErrorDescFn errorDesc = nullptr;
    if (!ipc) {
        // The DWF entry has a shorter signature, without page and password, so those two arguments
        // have no effect for that kind.
        if (kind == ImportKindDwf)
            shortImport = BindEntry<LibraryShortImportFn>(module, entryName("Import").c_str());
        else
            importEntry = BindEntry<LibraryImportFn>(module, entryName("Import").c_str());
        getMask = BindEntry<GetMaskFn>(module, entryName("GetSupportedEntities").c_str());
        setMask = BindEntry<SetMaskFn>(module, entryName("SetSupportedEntities").c_str());
        tempName = BindEntry<TempNameFn>(module, entryName("GetTempFilename").c_str());
        version = BindEntry<VersionFn>(module, entryName("GetVersion").c_str());
        errorDesc = BindEntry<ErrorDescFn>(module, "GetErrorDesc");
        // The temporary name and error text entries are optional and tested where they are used;
        // the others are called without a test and must exist.
        if ((!importEntry && !shortImport) || !getMask || !setMask || !version) {
            m_errorLog.AppendFormat(u"\n%s: %s", file.CStr(), TextHolder::GetText(545));
            release();
            return nullptr;
        }
    }
    int32_t found = ipc ? IpcInt(*client, u"GetVersionSKP", 0) : version();
    // Needs an exact match, so a newer library is refused as well. A library that reports 2 is
    // logged with "2 (3)", the found version followed by the wanted one.
    if (found != ConverterVersion) {
        m_errorLog.AppendFormat(u"\n%s: %s %i (%i)", file.CStr(), TextHolder::GetText(249), found,
                                ConverterVersion);
        release();
        return nullptr;
    }
    // An underlay asks for a raster picture, except from DWG, which delivers its entities in both
    // cases. This is only a request; what the library accepted is read back after the import.
    uint32_t mask = m_underlay && kind != ImportKindDwg ? EntityKindRasterOnly : EntityImportMask;
    if (ipc) {
        IpcRecord ignored;
        client->CallFunction(ignored, IpcRecord::TypeInt, u"SetSupportedEntitiesSKP", 1,
                             IpcRecord::TypeInt, static_cast<int32_t>(mask));
    } else {
        setMask(mask);
    }
    if (m_progress) {
        // The outer stage has two halves, the conversion and the reading of its result, and the
        // inner one covers the conversion. The inner stage ends right after the import call, while
        // the outer one must be ended on each later way out.
        m_progress->BeginStage(2);
        m_progress->BeginStage(100);
    }
    SetLastError(0);
    const char16_t* noPassword = u"";
    int32_t result = 0;
    if (ipc) {
        // The third value is ten times larger during the import call than afterwards, when it is
        // set back to 30000 for the short queries that follow.
        client->SetTimeouts(5000, 10000, 300000);
        IpcRecord answer;
        // The 4 counts pairs of type and value. The list is variadic, so the compiler can't check
        // that count, types and values agree.
        client->CallFunction(answer, IpcRecord::TypeInt, u"ImportSKP", 4, IpcRecord::TypeText,
                             path, IpcRecord::TypeInt, 0, IpcRecord::TypeInt, page,
                             IpcRecord::TypeText, password ? password : noPassword);
        result = answer.Type() == IpcRecord::TypeInt ? answer.GetInt() : 0;
        client->SetTimeouts(5000, 10000, 30000);
    } else if (shortImport) {
        result = GuardedLibraryCall(shortImport, path, 0, ImportProgressCallback, m_progress,
                                    m_errorLog);
    } else {
        result = GuardedLibraryCall(importEntry, path, 0, page, password ? password : noPassword,
                                    ImportProgressCallback, m_progress, m_errorLog);
    }
    if (m_progress) {
        m_progress->EndStage();
        m_progress->Step();
    }
    Storable* object = nullptr;
    if (result && m_progress && m_progress->IsCancelled()) {
        // A library stopped by the user returns what it had written: the
        // partial file is thrown away, not read as the drawing.
        if (!ipc && tempName && tempName()) {
            EntityStream partial(tempName());
            partial.Delete();
        }
        result = 0;
        m_progress->EndStage();
        release();
        return nullptr;
    }
    if (result) {
        VokText entityFile;
        if (ipc) {
            IpcRecord answer;
            client->CallFunction(answer, IpcRecord::TypeText, u"GetTempFilenameSKP", 0);
            entityFile = answer.GetText();
        } else if (tempName) {
            entityFile = tempName();
        }
        // Without a name from the library, the file is expected beside the source with another
        // extension: "C:\jobs\plan.dwg" becomes "C:\jobs\plan.tmp".
        if (entityFile.IsEmpty()) {
            entityFile = path;
            ChangeExtension(u".tmp", entityFile);
        }
        uint32_t inForce = 0;
        if (m_underlay)
            inForce = ipc ? static_cast<uint32_t>(IpcInt(*client, u"GetSupportedEntitiesSKP", 0))
                          : getMask();
        // The picture path is taken only if the library confirms the raster mask. A library that
        // kept another mask has written entities, and its file goes to the readers below.
        if (m_underlay && inForce == EntityKindRasterOnly) {
            // Tells ImportFiles to mark the cache record as a picture.
            m_raster = 1;
            VokText picture = entityFile;
            ChangeExtension(u".png", picture);
            EntityStream renamer(entityFile.CStr());
            // If the rename fails, object stays null and the caller treats the file as not
            // imported.
            if (renamer.Rename(picture.CStr())) {
                SchematicObj* drawing = new (std::nothrow) SchematicObj();
                if (drawing) {
                    drawing->bitmap = wBitmap::LoadFile(picture.CStr(), false, false);
                    object = drawing;
                }
                renamer.Delete();
            }
        } else if (ipc || mode > 5) {
            object = ReadEntityFile3D(entityFile.CStr(), true);
        } else {
            object = ReadEntityFile2D(entityFile.CStr(), mode, true);
        }
        // The library's log of an import that went through (solids skipped).
        if (errorDesc && !ipc && kind == ImportKindDwg) {
            // The buffer starts zeroed, so an entry that writes nothing reads as an empty log and
            // adds nothing to the report.
            char16_t log[260] = {};
            errorDesc(log, 260);
            if (log[0])
                m_reportText.AppendStr(log);
        }
    } else {
        VokText message(TextHolder::GetText(6170));
        VokText text;
        if (ipc) {
            IpcRecord answer;
            client->CallFunction(answer, IpcRecord::TypeText, u"GetErrorDesc", 0);
            text = answer.GetText();
        } else if (errorDesc) {
            char16_t buffer[260] = {};
            errorDesc(buffer, 260);
            text = buffer;
        }
        // Library texts may begin with a line break of their own.
        text.Trim(0, u'\n');
        text.Trim();
        // The library's own reason is optional: it follows the general message on a new line in
        // quotes, and without one only the general message is logged.
        if (!text.IsEmpty())
            message.AppendFormat(u"\n\"%s\"", text.CStr());
        m_errorLog.AppendFormat(u"\n%s", message.CStr());
    }
    if (m_progress)
        m_progress->EndStage();
    // The name and error texts have been fetched by now, and the object was built by this
    // program's own code, so it outlives the library.
    release();
    return object;
}

// Looks at the first file only and appends to names without clearing it. FindFileType also changes
// the current type, which the next ImportFiles tries first. A result of 0 covers an empty list,
// another kind and a library that can't be loaded.
int32_t CadImporter::GetPageNames(const char16_t* password, DynArray<VokText>& names)
{
    if (m_files.Count() == 0 || !m_files.At(0) || m_files.At(0)->IsEmpty())
        return 0;
    const VokText& path = *m_files.At(0);
    ImportFileType* type = FindFileType(path.CStr());
    if (!type || (type->kind != ImportKindPdf && type->kind != ImportKindDwg))
        return 0;
    HMODULE module = nullptr;
    const char16_t* file = type->kind == ImportKindPdf ? u"VOK_PDF64.DLL" : u"VOK_DWG64.DLL";
    if (!LoadConverter(file, &module, nullptr))
        return 0;
    const char16_t* noPassword = u"";
    int32_t count = 0;
    if (type->kind == ImportKindPdf) {
        LibraryPageCountFn pageCount = BindEntry<LibraryPageCountFn>(module, "GetPageCountPDF");
        if (pageCount) {
            count = GuardedLibraryCall(pageCount, path.CStr(), password ? password : noPassword,
                                       m_errorLog);
            // PDF pages are named by number: a count of 3 appends "1", "2" and "3", in line with
            // the 1-based page of ImportFiles. A count of 0 or below appends nothing.
            for (int32_t i = 1; i <= count; ++i) {
                VokText number;
                number.SetInteger(i);
                names.InsertAt(number, -1);
            }
        }
    } else {
        LibraryPageNamesFn pageNames = BindEntry<LibraryPageNamesFn>(module, "GetPageNamesDWG");
        LibraryFreeFn freeBuffer = BindEntry<LibraryFreeFn>(module, "FreeBuffer");
        if (pageNames) {
            char16_t* text = nullptr;
            count = GuardedLibraryCall(pageNames, path.CStr(), password ? password : noPassword,
                                       &text, m_errorLog);
            if (text) {
                VokText rest(text);
                // The names arrive in one text parted by bars, so "Model|A1|A2" appends three
                // entries. The returned count is the library's own figure and isn't taken from
                // this split.
                while (!rest.IsEmpty()) {
                    VokText piece;
                    rest.TakeUntil(piece, u'|', 0, true);
                    names.InsertAt(piece, -1);
                }
                // The buffer belongs to the library and must go back through its own entry, after
                // the split and before the module is freed.
                if (freeBuffer)
                    GuardedLibraryCall(freeBuffer, text);
            }
        }
    }
    FreeLibrary(module);
    return count;
}

// Nonzero is the library's answer for the first file. 0 can also mean that there is no file, that
// it isn't a PDF, or that the library or its entry is not available, so it doesn't prove that the
// file opens without a password.
int32_t CadImporter::IsPasswordedPdf()
{
    if (m_files.Count() == 0 || !m_files.At(0))
        return 0;
    ImportFileType* type = FindFileType(m_files.At(0)->CStr());
    if (!type || type->kind != ImportKindPdf)
        return 0;
    HMODULE module = nullptr;
    if (!LoadConverter(u"VOK_PDF64.DLL", &module, nullptr))
        return 0;
    int32_t result = 0;
    PasswordedFn passworded = BindEntry<PasswordedFn>(module, "IsPasswordedPDF");
    if (passworded)
        result = passworded(m_files.At(0)->CStr());
    FreeLibrary(module);
    return result;
}
