/*
 * Runs a list of foreign files through their importers and hands the results out as 2D drawings or
 * 3D models. The caller first registers file types and adds paths; ImportFiles then picks a type
 * for each path by its extension, looks in the cache, and otherwise calls an entity file reader or
 * a converter library. Results go into lists by class, and the Take methods give them away. The
 * cache keeps a record of each new result by path, type, page and mode, so a repeated run can
 * reuse the object until it is taken. The index of the current type and the raster flag are shared
 * state that ImportFiles and its helpers pass between them.
 */
#include "exchange/import/CadImporter.h"

#include <new>

#include "app/ProgressMonitor.h"
#include "app/TextHolder.h"
#include "core/VokPath.h"
#include "geometry/shell/Shell3D.h"
#include "item/ItemStruct.h"
#include "persist/VokFile.h"
#include "views/underlay/SchematicObj.h"

// Ties a finished object to the request that made it. Deleting a record leaves the object alone,
// because the pointer is untyped and the record has no destructor that touches it.
struct CadImporter::CacheRecord
{
    void* object;
    VokText path;
    int32_t typeIndex;
    // Nonzero when the result is a picture made for an underlay; FindResult keeps such a record
    // from ordinary imports.
    int32_t raster;
    int32_t page;
    int32_t mode;
};

namespace {

struct ImportKindInfo
{
    uint32_t kind;
    int32_t textId;
    // A null description means the text of textId is the whole description. With both set, this is
    // a format whose %s takes that text, and with textId 0 it is used as it stands.
    const char16_t* description;
    const char16_t* filter;
    int32_t icon;
};

// The lookup goes by kind and not by position, so rows may be reordered, but each kind needs a row
// of its own since the first hit wins.
const ImportKindInfo ImportKinds[] = {
    { ImportKindDxfItem, 6717, nullptr, u"*.DXF", 4043 },
    { ImportKindNcProgram, 1720, nullptr, u"*.*", 2092 },
    { ImportKindNcCleanup, 2017, nullptr, u"*.*", 4045 },
    { ImportKindItemFile, 1396, nullptr, u"*.ITM", 4005 },
    { ImportKindDwf, 6720, nullptr, u"*.DWF,*.DWFX", 4229 },
    { ImportKindPdf, 6721, nullptr, u"*.PDF", 4230 },
    { ImportKindDxfDrawing, 6717, nullptr, u"*.DXF", 4043 },
    { ImportKindModel, 6716, nullptr, u"*.V3D,*.SLX,*.bSLX,*.zSLX", 4265 },
    { ImportKindDwg, 7512, nullptr, u"*.DWG", 4237 },
    { ImportKindPicture, 6719, nullptr, u"*.BMP,*.PNG,*.TIF", 4228 },
    { ImportKindTracedPicture, 7306, nullptr, u"*.BMP,*.PNG", 4228 },
    { ImportKindEntityFile, 0, u"Intermediate Entity File", u"*.IEF", 0 },
    { ImportKindIfc, 7513, nullptr, u"*.ifc,*.ifcXML,*.ifcZIP,*.BIX,*.bIFC", 4248 },
    { ImportKindSkp, 8815, nullptr, u"*.SKP", 4241 },
    { ImportKind3ds, 4131, u"3DS %s", u"*.3DS", 0 },
    { ImportKindXgl, 4131, u"XGL %s", u"*.XGL", 0 },
};

const ImportKindInfo* FindImportKind(uint32_t kind)
{
    for (const ImportKindInfo& info : ImportKinds)
        if (info.kind == kind)
            return &info;
    return nullptr;
}

}  // namespace

VokText ImportKindDescription(uint32_t kind)
{
    const ImportKindInfo* info = FindImportKind(kind);
    VokText text;
    if (!info)
        return text;
    // The combined case must be tested first: ImportKind3ds has both parts and needs formatting,
    // while ImportKindEntityFile has a description and textId 0, so it takes the second branch.
    if (info->description && info->textId)
        text.Format(info->description, TextHolder::GetText(info->textId));
    else if (info->description)
        text = info->description;
    else
        text = TextHolder::GetText(info->textId);
    return text;
}

VokText ImportKindFilter(uint32_t kind)
{
    const ImportKindInfo* info = FindImportKind(kind);
    return VokText(info ? info->filter : u"");
}

int32_t ImportKindIconId(uint32_t kind)
{
    const ImportKindInfo* info = FindImportKind(kind);
    return info ? info->icon : 0;
}

// ---- ImportFileType ---------------------------------------------------------

ImportFileType::ImportFileType(const char16_t* descriptionText, const char16_t* filterText,
                               uint32_t kindValue, int32_t callerValue, void* optionsObject)
    : kind(kindValue), value(callerValue), description(descriptionText), filter(filterText),
      options(optionsObject)
{
}

// Compares whole patterns and does no wildcard matching. For "plan.dwg" the pattern is "*.dwg",
// which equals "*.DWG" without regard to case; against "*.DWF,*.DWFX" both pieces fail. A name
// with no extension matches no type.
bool ImportFileType::Matches(const char16_t* fileName) const
{
    VokText extension = ExtensionOf(fileName);
    if (extension.IsEmpty())
        return false;
    VokText pattern(u"*");
    pattern.Append(extension);
    VokText rest = filter;
    while (!rest.IsEmpty()) {
        VokText piece;
        rest.TakeUntil(piece, u',', 0, true);
        // File names carry their extensions in any case ("plan.dwg").
        if (piece.EqualsNoCase(pattern.CStr()))
            return true;
    }
    return false;
}

// ---- CadImporter ------------------------------------------------------------

CadImporter::CadImporter(const char16_t* sourcePath)
    : m_sourceFile(nullptr), m_files(true), m_types(true), m_currentType(-1), m_items(false),
      m_drawings(false), m_models(false), m_cache(true), m_progress(nullptr), m_profile(1),
      m_dxfOption(0), m_raster(0), m_underlay(0), m_done(1), m_cancelled(0)
{
    if (sourcePath && sourcePath[0]) {
        m_sourcePath = sourcePath;
        m_sourceFile = new (std::nothrow) VokFile(sourcePath);
        if (m_sourceFile)
            m_sourceFile->Open(VokFile::ModeRead);
    }
    // Drawings made here may be stored with the job.
    SchematicObj::RegisterStoredClass();
    Shell3D::RegisterStoredClass();
    char16_t module[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<LPWSTR>(module), MAX_PATH);
    // GetModuleFileNameW returns 0 on failure and the full buffer size when it had to cut the
    // path, so both are refused and the folder stays unset until SetLibraryFolder is called.
    if (n > 0 && n < MAX_PATH)
        m_libraryFolder = FolderOf(module, false);
}

CadImporter::~CadImporter()
{
    m_files.DeleteAll(true);
    m_types.DeleteAll(true);
    m_cache.DeleteAll(true);
    delete m_sourceFile;
}

// Returns the number of types afterwards, so a new type has the index one below it; if allocation
// fails the count is unchanged. The order of registration matters because FindFileType takes the
// first match.
int32_t CadImporter::AddFileType(uint32_t kind, int32_t value)
{
    ImportFileType* type = new (std::nothrow) ImportFileType(
        ImportKindDescription(kind).CStr(), ImportKindFilter(kind).CStr(), kind, value, nullptr);
    if (type)
        m_types.InsertAt(type, -1);
    return m_types.Count();
}

// Also records the index of the match in m_currentType, which ImportFiles uses as part of the
// cache key. Without a match the earlier index stays.
ImportFileType* CadImporter::FindFileType(const char16_t* fileName)
{
    for (int32_t i = 0; i < m_types.Count(); ++i) {
        ImportFileType* type = m_types.At(i);
        if (type && type->Matches(fileName)) {
            m_currentType = i;
            return type;
        }
    }
    return nullptr;
}

void CadImporter::AddFile(const char16_t* path)
{
    VokText* text = new (std::nothrow) VokText(path);
    if (text)
        m_files.InsertAt(text, -1);
}

// Files that are missing or fail to import are skipped and the run goes on; only a cancel ends it
// early. The progress monitor is borrowed for the length of the call.
int32_t CadImporter::ImportFiles(ProgressMonitor* progress, int32_t profile, int32_t dxfOption,
                                 int32_t mode, int32_t page, const char16_t* password)
{
    m_done = 0;
    m_cancelled = 0;
    if (m_files.Count() == 0)
        return 0;
    m_progress = progress;
    m_dxfOption = dxfOption;
    m_profile = profile;
    if (m_progress) {
        m_progress->SetCaption(TextHolder::GetText(1637));
        m_progress->BeginStage(m_files.Count());
    }
    m_reportText.Clear();
    m_errorLog.Clear();
    int32_t appended = 0;
    for (int32_t f = 0; f < m_files.Count(); ++f) {
        if (m_progress && m_progress->IsCancelled()) {
            m_cancelled = 1;
            break;
        }
        if (m_progress)
            m_progress->SetPosition(m_files.Count(), f);
        const VokText* path = m_files.At(f);
        if (!path || path->IsEmpty())
            continue;
        VokFile probe(path->CStr());
        uint32_t attributes = 0;
        // A path that can't be queried or that names a folder is logged and passed over before the
        // stage for this file begins, so there is no stage to end here.
        if (!probe.GetAttributes(attributes) || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            m_errorLog.AppendFormat(u"\n%s [%s]", TextHolder::GetText(523), path->CStr());
            continue;
        }
        // The current type is kept while it still fits, and only otherwise are all types searched.
        // This matters for shared patterns: with DXF items at index 0 and DXF drawings at 1, a
        // current index of 1 stays in use for "plan.dxf", whereas a new search would pick 0.
        ImportFileType* type = m_currentType >= 0 && m_currentType < m_types.Count() &&
                                       m_types.At(m_currentType) &&
                                       m_types.At(m_currentType)->Matches(path->CStr())
                                   ? m_types.At(m_currentType)
                                   : FindFileType(path->CStr());
        if (!m_underlay && m_progress)
            m_progress->BeginStage(1);
        if (!type) {
            if (!m_underlay && m_progress) {
                m_progress->Step();
                m_progress->Step();
                m_progress->EndStage();
            }
            continue;
        }
        if (m_progress) {
            VokText caption;
            caption.Format(u"%s \"%s\"", TextHolder::GetText(661),
                           FileNameOf(path->CStr(), false).CStr());
            m_progress->SetCaption(caption);
        }
        // Must be cleared before each file: ImportWithLibrary sets it for a picture, and AddResult
        // below stores it. A value left from the file before would mark this result wrongly.
        m_raster = 0;
        // The cache holds void pointers that were stored from a Storable*, so the cast back has to
        // name that same type.
        Storable* result =
            static_cast<Storable*>(FindResult(path->CStr(), m_currentType, m_underlay, page, mode));
        // A hit is the earlier object itself and not a copy. It is therefore not renamed, not
        // recorded again and not deleted on a cancel.
        bool cached = result != nullptr;
        if (!cached) {
            switch (type->kind) {
            case ImportKindDwf:
            case ImportKindDwg:
                result = ImportWithLibrary(path->CStr(), mode, type->kind, page, password);
                break;
            case ImportKindPdf:
                // Mode 0 selects the 2D reader whatever the caller asked for, since
                // ImportWithLibrary makes models from these libraries only above mode 5.
                result = ImportWithLibrary(path->CStr(), 0, ImportKindPdf, page, password);
                break;
            case ImportKindEntityFile:
                if (mode == 6)
                    result = ReadEntityFile3D(path->CStr(), false);
                else
                    result = ReadEntityFile2D(path->CStr(), mode, false);
                break;
            case ImportKindSkp:
                result = ImportWithLibrary(path->CStr(), m_underlay ? 0 : 6, ImportKindSkp, 0,
                                           nullptr);
                break;
            default:
                // DXF, NC programs, item files, pictures, models and IFC files
                // have importers of their own, not part of this importer yet.
                result = nullptr;
                break;
            }
        }
        SchematicObj* drawing = result && result->ClassId() == SchematicObj::ClassIdValue
                                    ? static_cast<SchematicObj*>(result)
                                    : nullptr;
        Shell3D* model = result && result->ClassId() == Shell3D::ClassIdValue
                             ? static_cast<Shell3D*>(result)
                             : nullptr;
        if (result && !drawing && !model) {
            delete result;
            result = nullptr;
        }
        if (drawing && !cached)
            drawing->name = FileNameOf(path->CStr(), false);
        // Checked before AddResult, so an object from a cancelled import never enters the cache or
        // the lists.
        if (m_progress && m_progress->IsCancelled()) {
            if (result && !cached)
                delete result;
            m_cancelled = 1;
            break;
        }
        if (result && !cached)
            AddResult(result, path->CStr(), m_currentType, m_raster, page, mode);
        if (!m_underlay && m_progress)
            m_progress->Step();
        if (drawing) {
            m_drawings.InsertAt(drawing, -1);
            ++appended;
        } else if (model) {
            m_models.InsertAt(model, -1);
            ++appended;
        }
        if (!m_underlay && m_progress)
            m_progress->EndStage();
    }
    if (m_progress)
        m_progress->EndStage();
    m_progress = nullptr;
    m_done = 1;
    return appended == 0 ? 1 : 0;
}

// ---- Results and cache -------------------------------------------------------

namespace {

// Removal passes false so that the object survives and can be returned. An empty list gives null.
template <typename T> T* TakeFirst(DynPtrArray<T>& list, bool peek)
{
    if (list.Count() == 0)
        return nullptr;
    T* object = list.At(0);
    if (!peek)
        list.RemoveAt(0, false);
    return object;
}

}  // namespace

ItemStruct* CadImporter::TakeItem(bool peek)
{
    ItemStruct* item = TakeFirst(m_items, peek);
    // Once taken, the object is the caller's to delete, so its record must go or a later import
    // could return a dead pointer. A peek leaves both list and cache as they were.
    if (item && !peek)
        RemoveResult(item);
    return item;
}

SchematicObj* CadImporter::TakeSchematic(bool peek)
{
    SchematicObj* drawing = TakeFirst(m_drawings, peek);
    if (drawing && !peek)
        RemoveResult(drawing);
    return drawing;
}

Shell3D* CadImporter::TakeShell(bool peek)
{
    Shell3D* model = TakeFirst(m_models, peek);
    if (model && !peek)
        RemoveResult(model);
    return model;
}

namespace {

// Appends to the target without clearing it and returns the number of objects handed over. With
// copy set, only pointers are copied: both lists then name the same objects and the cache records
// stay.
template <typename T>
int32_t MoveAll(DynPtrArray<T>& from, DynPtrArray<T>& to, bool copy, CadImporter& importer)
{
    int32_t n = from.Count();
    for (int32_t i = 0; i < n; ++i) {
        to.InsertAt(from.At(i), -1);
        if (!copy)
            importer.RemoveResult(from.At(i));
    }
    // The source is emptied only after the loop, which still reads it by index.
    if (!copy)
        from.SetSize(0);
    return n;
}

}  // namespace

int32_t CadImporter::TakeAllItems(DynPtrArray<ItemStruct>& list, bool copy)
{
    return MoveAll(m_items, list, copy, *this);
}

int32_t CadImporter::TakeAllSchematics(DynPtrArray<SchematicObj>& list, bool copy)
{
    return MoveAll(m_drawings, list, copy, *this);
}

int32_t CadImporter::TakeAllShells(DynPtrArray<Shell3D>& list, bool copy)
{
    return MoveAll(m_models, list, copy, *this);
}

// Leaves the cache records in place, so a later run for the same path, type, page and mode can
// list these objects again.
void CadImporter::ClearResults()
{
    m_items.SetSize(0);
    m_drawings.SetSize(0);
    m_models.SetSize(0);
}

int32_t CadImporter::ResultCount() const
{
    return m_items.Count() + m_drawings.Count() + m_models.Count();
}

void CadImporter::AddResult(void* object, const char16_t* path, int32_t typeIndex,
                            int32_t raster, int32_t page, int32_t mode)
{
    // Keeps one record for each object: adding it again replaces the old request with the new one.
    RemoveResult(object);
    CacheRecord* record = new (std::nothrow) CacheRecord{ object, VokText(path), typeIndex,
                                                          raster, page, mode };
    if (record)
        m_cache.InsertAt(record, -1);
}

void CadImporter::RemoveResult(void* object)
{
    // Runs backwards because each removal shifts the records behind it. Passing true deletes the
    // record.
    for (int32_t i = m_cache.Count() - 1; i >= 0; --i)
        if (m_cache.At(i) && m_cache.At(i)->object == object)
            m_cache.RemoveAt(i, true);
}

void* CadImporter::FindResult(const char16_t* path, int32_t typeIndex, int32_t underlay,
                              int32_t page, int32_t mode) const
{
    // The search starts at the end, so the newest of several matching records wins.
    for (int32_t i = m_cache.Count() - 1; i >= 0; --i) {
        const CacheRecord* r = const_cast<DynPtrArray<CacheRecord>&>(m_cache).At(i);
        if (!r || r->path.ComparePath(path) != 0 || r->typeIndex != typeIndex ||
            r->page != page || r->mode != mode)
            continue;
        // The rule is one-sided: an underlay may reuse a drawing or a picture, but an ordinary
        // import must not be given a picture where it needs geometry.
        if (r->raster && !underlay)
            continue;
        return r->object;
    }
    return nullptr;
}
