// CadImporter: brings foreign files into the program: file types by import
// kind, the dispatcher that runs each file through its importer, the result
// lists and the result cache, the readers of entity files and the binding of
// the converter libraries that write them.
#ifndef VOK_EXCHANGE_IMPORT_CADIMPORTER_H
#define VOK_EXCHANGE_IMPORT_CADIMPORTER_H

#include <windows.h>

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"

class ItemStruct;
class ProgressMonitor;
class SchematicObj;
class Shell3D;
class Storable;
class VokFile;
class VokIPCClient;

enum ImportKind : uint32_t
{
    ImportKindDxfItem = 1,
    ImportKindNcProgram = 4,
    ImportKindNcCleanup = 8,
    ImportKindItemFile = 64,
    ImportKindDwf = 128,
    ImportKindPdf = 256,
    ImportKindDxfDrawing = 512,
    ImportKindModel = 1024,
    ImportKindDwg = 2048,
    ImportKindPicture = 4096,
    ImportKindTracedPicture = 8192,
    ImportKindEntityFile = 0x4000,
    ImportKindIfc = 0x8000,
    ImportKindSkp = 0x10000,
    ImportKind3ds = 0x20000,
    ImportKindXgl = 0x40000,
};

// The interface version the converter libraries must report.
const int32_t ConverterVersion = 3;

VokText ImportKindDescription(uint32_t kind);
VokText ImportKindFilter(uint32_t kind);
// The icon resource of a kind; 0 when it has none.
int32_t ImportKindIconId(uint32_t kind);

class ImportFileType
{
public:
    ImportFileType(const char16_t* description, const char16_t* filter, uint32_t kind,
                   int32_t value, void* options);
    // True when "*" and the file's extension equal one of the filter's
    // comma-separated patterns exactly.
    bool Matches(const char16_t* fileName) const;

    uint32_t kind;
    int32_t value;
    VokText description;
    VokText filter;
    void* options;
};

class CadImporter
{
public:
    explicit CadImporter(const char16_t* sourcePath = nullptr);
    ~CadImporter();
    CadImporter(const CadImporter&) = delete;
    CadImporter& operator=(const CadImporter&) = delete;

    int32_t AddFileType(uint32_t kind, int32_t value);
    ImportFileType* FindFileType(const char16_t* fileName);
    void AddFile(const char16_t* path);

    // Runs every file through the importer of its type; 1 when nothing was
    // imported. mode 0-5 makes 2D drawings in one of six projections, 6 3D
    // models; page is 1-based.
    int32_t ImportFiles(ProgressMonitor* progress, int32_t profile, int32_t dxfOption,
                        int32_t mode, int32_t page, const char16_t* password);

    ItemStruct* TakeItem(bool peek);
    SchematicObj* TakeSchematic(bool peek);
    Shell3D* TakeShell(bool peek);
    int32_t TakeAllItems(DynPtrArray<ItemStruct>& list, bool copy);
    int32_t TakeAllSchematics(DynPtrArray<SchematicObj>& list, bool copy);
    int32_t TakeAllShells(DynPtrArray<Shell3D>& list, bool copy);
    void ClearResults();
    int32_t ResultCount() const;

    void AddResult(void* object, const char16_t* path, int32_t typeIndex, int32_t raster,
                   int32_t page, int32_t mode);
    void RemoveResult(void* object);
    void* FindResult(const char16_t* path, int32_t typeIndex, int32_t underlay, int32_t page,
                     int32_t mode) const;

    // Entity file readers; the file is deleted after reading when asked.
    SchematicObj* ReadEntityFile2D(const char16_t* path, int32_t mode, bool deleteFile);
    Shell3D* ReadEntityFile3D(const char16_t* path, bool deleteFile);

    // Converter libraries.
    bool LoadConverter(const char16_t* name, HMODULE* module, VokIPCClient* client);
    // A SchematicObj (2D drawing or picture) or a Shell3D (3D model), or null.
    Storable* ImportWithLibrary(const char16_t* path, int32_t mode, uint32_t kind, int32_t page,
                                const char16_t* password);
    int32_t GetPageNames(const char16_t* password, DynArray<VokText>& names);
    int32_t IsPasswordedPdf();

    const VokText& ErrorLog() const { return m_errorLog; }
    const VokText& ReportText() const { return m_reportText; }
    void SetUnderlay(int32_t on) { m_underlay = on; }
    // The folder the converter libraries are loaded from (the program's own
    // folder unless set).
    void SetLibraryFolder(const char16_t* folder) { m_libraryFolder = folder; }
    const VokText& LibraryFolder() const { return m_libraryFolder; }
    int32_t IsDone() const { return m_done; }
    // The last run was ended by the user: its result is a cancel, not an
    // import that found nothing.
    int32_t WasCancelled() const { return m_cancelled; }
    int32_t FileTypeCount() const { return m_types.Count(); }

private:
    struct CacheRecord;

    VokText m_sourcePath;
    VokFile* m_sourceFile;
    DynPtrArray<VokText> m_files;
    DynPtrArray<ImportFileType> m_types;
    int32_t m_currentType;
    DynPtrArray<ItemStruct> m_items;
    DynPtrArray<SchematicObj> m_drawings;
    DynPtrArray<Shell3D> m_models;
    DynPtrArray<CacheRecord> m_cache;
    ProgressMonitor* m_progress;
    int32_t m_profile;
    int32_t m_dxfOption;
    int32_t m_raster;
    int32_t m_underlay;
    int32_t m_done;
    int32_t m_cancelled;
    VokText m_errorLog;
    VokText m_reportText;
    VokText m_libraryFolder;
};

#endif
