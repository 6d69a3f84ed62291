// ProgramPaths: the program's data folders, one per path kind, read from the
// [PROGRAM PATHS] section of the configuration's INI file.
#ifndef VOK_APP_PROGRAMPATHS_H
#define VOK_APP_PROGRAMPATHS_H

#include "core/DynArray.h"
#include "core/VokText.h"

// What the program paths need of the application: its folders (with '/'
// and a trailing '/') and its main window. The application fills it at
// start-up; without it the table keeps a configuration folder of its own
// (the current folder at first) and knows no shared documents folder.
struct ProgramPathsHost
{
    VokText (*configFolder)();
    void (*setConfigFolder)(const char16_t* folder);
    VokText (*sharedDocumentsFolder)();
    VokText (*executableFolder)();
    void* (*mainWindow)();
};

class ProgramPaths
{
public:
    static constexpr int KindCount = 47;
    static constexpr int KindMain = 3;
    static constexpr int KindTemp = 12;
    static constexpr int KindReports = 35;

    // The one table, built on first use.
    static ProgramPaths* Instance();

    // Copies the host; null goes back to none.
    static void SetHost(const ProgramPathsHost* host);
    // Lets ResolvePath and EncodePath know the program-path codes.
    static void RegisterPathServices();

    // The folder of a kind (no trailing '/'), with '/' and the file name
    // appended when one is given. A kind out of range or without a folder
    // gives an empty text; with report the missing folder is shown once.
    VokText& GetPath(VokText& out, int kind, const char16_t* fileName, bool checkFile,
                     bool createFolder, bool report, bool noSubFolder);
    bool ReadPaths();
    bool SavePaths();
    VokText SetPath(int kind, const char16_t* path);
    bool Override(int kind, const char16_t* path, bool create);

    static VokText KindName(int kind);
    static VokText DefaultFolderName(int kind);
    static int FindKindByName(const char16_t* name);
    bool HasKind(int kind);
    int32_t GetKinds(DynArray<int>& kinds);
    VokText IniFileName() const;

    // Chooses the configuration folder (the remembered start-in folder, the
    // only registered configuration or the one picked) and resets the
    // table; kinds is a list ended by a negative value, null for the
    // default list. True when a configuration folder was set.
    bool Load(const char16_t* iniName, const int* kinds, const char16_t* subKey, bool alwaysPick,
              bool makeDefault);

    // ---- the application's folders, through the host ----------------------
    VokText ConfigFolder() const;
    void SetConfigFolder(const char16_t* folder);
    VokText SharedDocumentsFolder() const;
    VokText ExecutableFolder() const;
    void* MainWindow() const;

    bool IsLoaded() const { return m_loaded != 0; }

private:
    ProgramPaths();
    ProgramPaths(const ProgramPaths&) = delete;
    ProgramPaths& operator=(const ProgramPaths&) = delete;

    void Reset();
    void SetKinds(const int* kinds);
    void ReportMissing(int kind);

    int m_loaded;
    VokText m_iniName;
    VokText m_reportFolder;
    VokText m_folders[KindCount];
    int m_created[KindCount];
    DynArray<int> m_kinds;
    // Not stored: a read in progress, and the kinds whose empty folder was
    // reported since the last read.
    int m_reading;
    int m_reported[KindCount];
    VokText m_ownConfigFolder;
};

VokText& GetProgramPath(VokText& out, int kind, const char16_t* fileName = nullptr,
                        bool checkFile = false, bool createFolder = false, bool report = false,
                        bool noSubFolder = false);

#endif
