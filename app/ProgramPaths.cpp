/*
 * Keeps one folder per path kind and hands out full paths built from them. The first GetPath call
 * reads the INI file through ReadPaths, which passes each value through SetPath, fills gaps with
 * default folders below the main one and writes those back. INI entries are bound to a local array
 * of texts, used for both reading and writing. Paths are resolved on reading, and made relative on
 * writing, against the configuration folder, which comes from the host when it supplies one. The
 * loaded and reading flags decide whether a request may start a read.
 */
#include "app/ProgramPaths.h"

#include "core/RelativePath.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "persist/IniFile.h"
#include "persist/VokFile.h"
#include "persist/iniStruct.h"

#include <windows.h>

namespace {

struct ProgramPathKind
{
    int kind;
    const char16_t* name;
    const char16_t* folder;   // default sub-folder of the main folder
};

// The name is also the key in the INI file, so renaming an entry cuts it off from the values
// already stored. Kinds 8 and 45 share the default folder CNC but have separate keys.
const ProgramPathKind kProgramPathKinds[] = {
    {3, u"Main", u""},
    {4, u"Project", u"PROJECTS"},
    {5, u"Parts", u"PARTS"},
    {8, u"CNC", u"CNC"},
    {9, u"Database", u"DATABASE"},
    {15, u"DXF", u"DXFS"},
    {32, u"Filters", u"FILTERS"},
    {33, u"Remnants", u"REMNANTS"},
    {34, u"Images", u"IMAGES"},
    {35, u"Reports", u"MIS"},
    {36, u"Items", u"ITEMS"},
    {37, u"Scripts", u"SCRIPTS"},
    {38, u"Backup", u"BACKUP"},
    {39, u"Profiles", u"PROFILES"},
    {40, u"Textures", u"TEXTURES"},
    {41, u"Download", u"DOWNLOAD"},
    {42, u"Common", u"COMMON"},
    {45, u"Rotary NC", u"CNC"},
    {46, u"Shear NC", u"SHEARNC"},
};

// Ended by -1. It must list each kind of the table above, because SetKinds uses it to add the
// named kinds that a caller's list leaves out.
const int kProgramPathDefaultKinds[] = {3, 4, 38, 9, 15, 5, 8, 32, 33, 34, 35, 36, 37, 39, 40,
                                        41, 42, 45, 46, -1};

const char16_t kProgramPathSection[] = u"PROGRAM PATHS";
const char16_t kProgramPathCaption[] = u"Corrupt Installation";
const char16_t kProgramPathMissing[] = u"Unable to locate Program Paths";

// Zeroed means no host. Members may be null one by one, so each is tested before its call.
ProgramPathsHost g_programPathsHost = {};

const ProgramPathKind* ProgramPathFindKind(int kind)
{
    for (const ProgramPathKind& k : kProgramPathKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

VokText ProgramPathServiceKindName(int kind)
{
    return ProgramPaths::KindName(kind);
}

VokText ProgramPathServiceConfigFolder()
{
    return ProgramPaths::Instance()->ConfigFolder();
}

VokText ProgramPathCurrentFolder()
{
    char16_t buffer[MAX_PATH + 1];
    DWORD n = GetCurrentDirectoryW(MAX_PATH + 1, reinterpret_cast<LPWSTR>(buffer));
    VokText folder;
    // When the buffer is too small, Windows returns the size it needs, which is above MAX_PATH;
    // the folder text is then left unfilled.
    if (n > 0 && n <= MAX_PATH)
        folder.AssignStr(buffer);
    folder.ReplaceChar(u'\\', u'/');
    folder.EnsureLast(u'/', false);
    return folder;
}

// Binds every listed kind to its value text in the INI file.
void ProgramPathBind(IniFile& ini, DynArray<int>& kinds, VokText* values)
{
    for (int32_t i = 0; i < kinds.Count(); ++i) {
        int kind = kinds.At(i);
        // Keeps the address taken below inside the values array.
        if (kind < 0 || kind >= ProgramPaths::KindCount)
            continue;
        VokText name = ProgramPaths::KindName(kind);
        // The entry points into values, so that array must outlive the IniFile; callers declare it
        // first for this reason.
        ini.Add(new iniString(kProgramPathSection, name.CStr(), &values[kind], u""));
    }
}

} // namespace

ProgramPaths::ProgramPaths()
    : m_loaded(0), m_reading(0)
{
    for (int i = 0; i < KindCount; ++i) {
        m_created[i] = 0;
        m_reported[i] = 0;
    }
    // Taken once, when the table is built; later changes of the current folder don't affect it.
    m_ownConfigFolder = ProgramPathCurrentFolder();
}

ProgramPaths* ProgramPaths::Instance()
{
    static ProgramPaths paths;
    return &paths;
}

void ProgramPaths::SetHost(const ProgramPathsHost* host)
{
    if (host)
        g_programPathsHost = *host;
    else
        g_programPathsHost = ProgramPathsHost();
}

void ProgramPaths::RegisterPathServices()
{
    PathServices services = {};
    services.kindName = &ProgramPathServiceKindName;
    services.programPath = &GetProgramPath;
    services.configFolder = &ProgramPathServiceConfigFolder;
    SetPathServices(&services);
}

VokText ProgramPaths::ConfigFolder() const
{
    if (g_programPathsHost.configFolder)
        return g_programPathsHost.configFolder();
    return m_ownConfigFolder;
}

// Folders already resolved keep their old location until the next ReadPaths or SetPath.
void ProgramPaths::SetConfigFolder(const char16_t* folder)
{
    VokText text(folder);
    text.ReplaceChar(u'\\', u'/');
    text.EnsureLast(u'/', false);
    if (g_programPathsHost.setConfigFolder)
        g_programPathsHost.setConfigFolder(text.CStr());
    else
        m_ownConfigFolder = text;
}

VokText ProgramPaths::SharedDocumentsFolder() const
{
    return g_programPathsHost.sharedDocumentsFolder ? g_programPathsHost.sharedDocumentsFolder()
                                                    : VokText();
}

VokText ProgramPaths::ExecutableFolder() const
{
    if (g_programPathsHost.executableFolder)
        return g_programPathsHost.executableFolder();
    char16_t buffer[MAX_PATH + 1];
    DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<LPWSTR>(buffer), MAX_PATH + 1);
    VokText name;
    // A path too long for the buffer is cut and reported as MAX_PATH + 1 characters, so this test
    // rejects it.
    if (n > 0 && n <= MAX_PATH)
        name.AssignStr(buffer);
    VokText folder = name.TakeFolder(false);
    folder.ReplaceChar(u'\\', u'/');
    folder.EnsureLast(u'/', false);
    return folder;
}

void* ProgramPaths::MainWindow() const
{
    return g_programPathsHost.mainWindow ? g_programPathsHost.mainWindow() : nullptr;
}

VokText ProgramPaths::KindName(int kind)
{
    const ProgramPathKind* k = ProgramPathFindKind(kind);
    // A kind without a table entry, such as KindTemp, yields the text "ERROR", not an empty one.
    return VokText(k ? k->name : u"ERROR");
}

VokText ProgramPaths::DefaultFolderName(int kind)
{
    const ProgramPathKind* k = ProgramPathFindKind(kind);
    return VokText(k ? k->folder : u"ERROR");
}

int ProgramPaths::FindKindByName(const char16_t* name)
{
    for (int kind = 0; kind < KindCount; ++kind)
        if (KindName(kind).EqualsNoCase(name ? name : u""))
            return kind;
    return -1;
}

bool ProgramPaths::HasKind(int kind)
{
    return m_kinds.Find(kind) >= 0;
}

int32_t ProgramPaths::GetKinds(DynArray<int>& kinds)
{
    kinds.Assign(m_kinds);
    return kinds.Count();
}

// The fallback is only for callers of this method: ReadPaths and SavePaths test m_iniName itself
// and fail when it is empty.
VokText ProgramPaths::IniFileName() const
{
    return m_iniName.IsEmpty() ? VokText(u"VOK.INI") : m_iniName;
}

// The kinds and the INI name stay, since the read that follows needs them.
void ProgramPaths::Reset()
{
    m_loaded = 0;
    for (int i = 0; i < KindCount; ++i) {
        m_folders[i].Clear();
        m_created[i] = 0;
        m_reported[i] = 0;
    }
}

// The given list (or the default one) up to its first negative value, then
// every named kind the list left out, so that no named folder stays empty.
void ProgramPaths::SetKinds(const int* kinds)
{
    m_kinds.RemoveAll();
    // Duplicates and kinds beyond the table are dropped: {5, 5, 60, -1} takes 5 once and skips 60.
    for (const int* k = kinds ? kinds : kProgramPathDefaultKinds; *k >= 0; ++k)
        if (*k < KindCount && m_kinds.Find(*k) < 0)
            m_kinds.InsertAt(*k, -1);
    for (const int* k = kProgramPathDefaultKinds; *k >= 0; ++k)
        if (m_kinds.Find(*k) < 0)
            m_kinds.InsertAt(*k, -1);
}

// The kind indexes m_reported unchecked, so the caller must have tested its range.
void ProgramPaths::ReportMissing(int kind)
{
    if (m_reported[kind])
        return;
    // Set before the box opens, so a request for the same kind made while it is showing stays
    // quiet.
    m_reported[kind] = 1;
    VokText text(kProgramPathMissing);
    text.AppendStr(u"\n\n");
    text.Append(KindName(kind));
    if (!m_iniName.IsEmpty()) {
        text.AppendStr(u" in ");
        text.Append(ConfigFolder());
        text.Append(m_iniName);
    }
    UiMessageBox(text.CStr(), kProgramPathCaption, MB_ICONERROR);
}

// Clears out before using fileName, so fileName must not point into out. With the folder
// C:/DATA/PARTS and the file A.TXT the result is C:/DATA/PARTS/A.TXT.
VokText& ProgramPaths::GetPath(VokText& out, int kind, const char16_t* fileName, bool checkFile,
                               bool createFolder, bool report, bool noSubFolder)
{
    out.Clear();
    // m_reading lets a request made during a read use the folders set so far instead of starting
    // another read. A failed read also marks the table as loaded, so it isn't tried again on each
    // call.
    if (!m_loaded && !m_reading && !ReadPaths()) {
        if (report) {
            VokText text(kProgramPathMissing);
            if (!m_iniName.IsEmpty()) {
                text.AppendStr(u" in\n\n");
                text.Append(ConfigFolder());
                text.Append(m_iniName);
            } else {
                text.AppendStr(u"\n\nVOK.CFG=[DRIVE:\\PATH\\FILE] must be set up to point to "
                               u"your VOK.CFG file");
            }
            UiMessageBox(text.CStr(), kProgramPathCaption, MB_ICONINFORMATION);
            // The failure has been told; the empty folders need not be.
            for (int i = 0; i < KindCount; ++i)
                m_reported[i] = 1;
        }
        return out;
    }
    if (kind < 0 || kind >= KindCount)
        return out;
    // An empty folder would put the file name at the root of the drive.
    if (m_folders[kind].IsEmpty()) {
        if (report && !m_reading)
            ReportMissing(kind);
        return out;
    }
    out = m_folders[kind];
    if (kind == KindReports && !m_reportFolder.IsEmpty() && !noSubFolder) {
        out.AppendChar(u'/');
        out.Append(m_reportFolder);
    }
    // The flag saves a disk check on later calls; SetPath, Override and Reset clear it.
    if (createFolder && !m_created[kind]) {
        VokFile folder(out.CStr());
        folder.AsFolder();
        if (!folder.Exists())
            folder.CreateFolder(true);
        m_created[kind] = 1;
    }
    if (fileName) {
        out.AppendChar(u'/');
        out.AppendStr(fileName);
        // The message doesn't change the result: the path is returned even if the file is missing.
        if (checkFile && report && !FileExists(out.CStr()))
            UiMessageBox(out.CStr(), UiText(240), MB_ICONERROR);
    }
    return out;
}

// Returns true when the main or the temporary folder could be set. m_loaded is set on every way
// out, and in between it tells the write-back step that a main folder was found.
bool ProgramPaths::ReadPaths()
{
    Reset();
    if (m_iniName.IsEmpty()) {
        m_loaded = 1;
        return false;
    }
    m_reading = 1;
    bool result = false;
    bool filled = false;
    VokText configFolder = ConfigFolder();
    VokText values[KindCount];
    IniFile ini((configFolder + m_iniName).CStr());
    ProgramPathBind(ini, m_kinds, values);
    ini.Read();

    VokText main = values[KindMain];
    // Without a stored main folder, the configuration folder takes its place.
    if (main.IsEmpty())
        main = configFolder;
    if (!main.IsEmpty()) {
        // Main goes first, because the defaults of the other kinds are built from it.
        SetPath(KindMain, main.CStr());
        m_loaded = 1;
        for (int32_t i = 0; i < m_kinds.Count(); ++i) {
            int kind = m_kinds.At(i);
            if (kind == KindMain || kind < 0 || kind >= KindCount)
                continue;
            // With main at C:/VOK, a missing Parts entry becomes C:/VOK/PARTS. Stored folders have
            // no trailing slash, so one is added here.
            if (values[kind].IsEmpty()) {
                values[kind] = m_folders[KindMain];
                values[kind].AppendChar(u'/');
                values[kind].Append(DefaultFolderName(kind));
                filled = true;
            }
            SetPath(kind, values[kind].CStr());
        }
        result = true;
    }

    char16_t temp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, reinterpret_cast<LPWSTR>(temp));
    if (n > 0 && n <= MAX_PATH) {
        // The temporary folder comes from Windows and is set after the INI kinds.
        SetPath(KindTemp, temp);
        result = true;
    }

    // Written back only when a default was filled in. The bound values are first replaced by paths
    // relative to the configuration folder, the one SetPath resolves against.
    if (m_loaded && filled) {
        for (int32_t i = 0; i < m_kinds.Count(); ++i) {
            int kind = m_kinds.At(i);
            if (kind >= 0 && kind < KindCount)
                values[kind] = MakeRelativePath(m_folders[kind].CStr(), configFolder.CStr(),
                                                nullptr, false);
        }
        ini.Write();
    }
    m_reading = 0;
    m_loaded = 1;
    return result;
}

bool ProgramPaths::SavePaths()
{
    // An unread table is read first, so that its empty folders don't overwrite the stored ones.
    if (!m_loaded && !ReadPaths())
        return false;
    if (m_iniName.IsEmpty())
        return false;
    VokText configFolder = ConfigFolder();
    VokText values[KindCount];
    for (int32_t i = 0; i < m_kinds.Count(); ++i) {
        int kind = m_kinds.At(i);
        if (kind < 0 || kind >= KindCount)
            continue;
        VokText folder;
        // The last argument leaves out the report sub-folder; otherwise it would be saved as part
        // of the Reports folder and appended again on the next request.
        GetPath(folder, kind, nullptr, false, false, false, true);
        values[kind] = MakeRelativePath(folder.CStr(), configFolder.CStr(), nullptr, false);
    }
    IniFile ini((configFolder + m_iniName).CStr());
    ProgramPathBind(ini, m_kinds, values);
    return ini.Write();
}

VokText ProgramPaths::SetPath(int kind, const char16_t* path)
{
    if (kind < 0 || kind >= KindCount)
        return VokText();
    VokText configFolder = ConfigFolder();
    VokText folder = ResolvePath(path, configFolder.CStr(), nullptr);
    folder.ReplaceChar(u'\\', u'/');
    folder.EnsureLast(u'/', false);
    // GetPath puts its own slash before a file name, so the folder is stored without one.
    folder.DropLastIf(u'/');
    m_folders[kind] = folder;
    // A new folder may not exist yet and may be missing again, so both flags start over.
    m_created[kind] = 0;
    m_reported[kind] = 0;
    return folder;
}

// Unlike SetPath, this doesn't resolve the path against the configuration folder, and it can
// create the folder at once. ReadPaths clears all folders, so call this after the table is loaded,
// or the first GetPath will discard the override.
bool ProgramPaths::Override(int kind, const char16_t* path, bool create)
{
    if (kind < 0 || kind >= KindCount)
        return false;
    m_created[kind] = 0;
    m_reported[kind] = 0;
    VokFile folder(path);
    folder.AsFolder();
    if (create && !folder.Path().IsEmpty()) {
        if (!folder.Exists())
            folder.CreateFolder(true);
        m_created[kind] = 1;
    }
    VokText text = folder.Path();
    text.DropLastIf(u'/');
    m_folders[kind] = text;
    return true;
}

VokText& GetProgramPath(VokText& out, int kind, const char16_t* fileName, bool checkFile,
                        bool createFolder, bool report, bool noSubFolder)
{
    return ProgramPaths::Instance()->GetPath(out, kind, fileName, checkFile, createFolder, report,
                                             noSubFolder);
}
