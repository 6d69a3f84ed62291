/*
 * Holds what a service button needs to know of an item file without loading it again: paths,
 * dimensions, flags, icon and a child entry for each product. RefreshFromFile loads the file,
 * fills the entry from it and stamps it with the file's write time, which CheckFile later compares
 * with the disk. Serialise stores top-level entries with paths relative to program folders and, on
 * reading, accepts paths only inside those folders. Product entries are the same class, marked by
 * isProductEntry, and do not store path, icon or flags.
 */
#include "database/services/CacheItem.h"

#include <windows.h>

#include <new>

#include "app/ProgramPaths.h"
#include "core/RelativePath.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "core/wSystemTime.h"
#include "database/services/IconFamilyList.h"
#include "database/services/ItemFileSummary.h"
#include "database/services/SystemDef.h"
#include "database/VokDatabase.h"
#include "gui/draw/wBitmap.h"
#include "persist/DebugLog.h"
#include "persist/StoreArchive.h"

namespace {

constexpr int32_t kPathMain = 3;
constexpr int32_t kPathImages = 34;
constexpr int32_t kPathItems = 36;
constexpr int32_t kAngleCaptionText = 3;
constexpr int32_t kMaxStoredCount = 100000;
constexpr double kUnsetValue = -1000000;
constexpr uint64_t kTicksPerMillisecond = 10000;

VokText ProgramFolder(int32_t kind)
{
    VokText folder;
    GetProgramPath(folder, kind);
    folder.ReplaceChar(u'\\', u'/');
    folder.DropLastIf(u'/');
    return folder;
}

// Last-write time of the file rounded down to whole milliseconds; false when
// there is no such file.
bool FileWriteTime(const VokText& path, wFileTime& time)
{
    if (path.IsEmpty())
        return false;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.CStr(), GetFileExInfoStandard, &data))
        return false;
    const uint64_t ticks = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) |
                           data.ftLastWriteTime.dwLowDateTime;
    // Ticks are 100 nanoseconds, so 123456789 becomes 123450000. The stamp passes through
    // wSystemTime in Serialise while CheckFile tests for exact equality, so finer digits in a
    // fresh time would make an unchanged file look changed.
    time.Set(ticks / kTicksPerMillisecond * kTicksPerMillisecond);
    return true;
}

bool ClimbsOut(const VokText& stored)
{
    VokText w(stored);
    w.ReplaceChar(u'\\', u'/');
    const char16_t* s = w.CStr();
    const int32_t n = w.Length();
    for (int32_t i = 0; i + 1 < n; ++i) {
        if (s[i] == u'.' && s[i + 1] == u'.' && (i == 0 || s[i - 1] == u'/') &&
            (i + 2 == n || s[i + 2] == u'/'))
            return true;
    }
    return false;
}

// Compares the head of the path with the folder plus a slash, ignoring case. For "C:/Items",
// "C:/Items/a" is inside; "C:/Items2/a" differs at the slash, and "C:/Items/" is too short. An
// empty folder contains nothing, so an unset program folder accepts no path.
bool InsideFolder(const VokText& path, const VokText& folder)
{
    if (folder.IsEmpty() || path.Length() <= folder.Length() + 1)
        return false;
    VokText head = path.Mid(1, folder.Length() + 1);
    VokText root = folder + u"/";
    return head.EqualsNoCase(root.CStr());
}

// The full path of a stored name (dot-relative ones read against folder, bare
// ones put into preferred), or empty when the name climbs out with ".." or
// lands outside every allowed folder.
VokText ResolveConfined(const VokText& stored, const VokText& folder, const VokText& preferred,
                        const VokText* allowed, int32_t allowedCount)
{
    if (stored.IsEmpty() || ClimbsOut(stored))
        return VokText();
    // The folder test runs on the resolved path, since a stored absolute path can lead elsewhere
    // without a "..". ProgramFolder gives forward slashes, so the path is brought to the same form
    // first.
    VokText full = ResolvePath(stored.CStr(), folder.CStr(), preferred.CStr());
    full.ReplaceChar(u'\\', u'/');
    for (int32_t i = 0; i < allowedCount; ++i) {
        if (InsideFolder(full, allowed[i]))
            return full;
    }
    return VokText();
}

void Log(const char16_t* format, const VokText& text)
{
    DebugLog::Instance()->Printf(format, text.CStr());
}

int32_t TruncateToInt(double value)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also gives 0;
    // casting an out-of-range double to int32_t is undefined. 2.9 gives 2 and -2.9 gives -2.
    if (!(value > -2147483648.0 && value < 2147483648.0))
        return 0;
    return int32_t(value);
}

// The database's item-load settings, set for loading an item file and put
// back afterwards.
class ItemLoadSettings
{
public:
    // Sets setting 7 to 1 and settings 3 and 1 to 0. A setting without a pointer is skipped here
    // and in the destructor.
    ItemLoadSettings()
    {
        LocalSettings& local = VokDatabase::Get()->localSettings;
        for (int32_t i = 0; i < 3; ++i) {
            m_value[i] = local.GetValuePtr(kIds[i], 0);
            if (m_value[i]) {
                m_saved[i] = *m_value[i];
                *m_value[i] = kForLoad[i];
            }
        }
    }
    ~ItemLoadSettings()
    {
        for (int32_t i = 0; i < 3; ++i) {
            if (m_value[i])
                *m_value[i] = m_saved[i];
        }
    }
    ItemLoadSettings(const ItemLoadSettings&) = delete;
    ItemLoadSettings& operator=(const ItemLoadSettings&) = delete;

private:
    static constexpr int32_t kIds[3] = {7, 3, 1};
    static constexpr int32_t kForLoad[3] = {1, 0, 0};
    int32_t* m_value[3] = {};
    int32_t m_saved[3] = {};
};

// Reading depth of entries, so that a damaged file cannot nest products.
int32_t g_readDepth = 0;

template <class T>
void DropTrailingEmpty(DynPtrArray<T>& list)
{
    while (list.Count() > 0 && !list.Items()[list.Count() - 1])
        list.RemoveAt(list.Count() - 1, true);
}

template <class T>
void TransferList(StoreArchive& archive, DynPtrArray<T>& list)
{
    if (archive.IsWriting()) {
        int32_t count = 0;
        for (int32_t i = 0; i < list.Count(); ++i)
            count += list.Items()[i] ? 1 : 0;
        archive.TransferInt32(count);
        for (int32_t i = 0; i < list.Count(); ++i)
            archive.WriteObject(list.Items()[i]);
        return;
    }
    int32_t count = 0;
    archive.TransferInt32(count);
    // An object takes at least its class id word.
    if (count < 0 || count > kMaxStoredCount || !archive.CountFits(count, 4)) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        count = 0;
    }
    // An object of another class is deleted and leaves a null entry behind, which holds the index
    // for the ones after it; code that walks these lists therefore has to test for null.
    for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
        Storable* made = archive.ReadNewObjectSkipping();
        T* entry = dynamic_cast<T*>(made);
        if (!entry)
            delete made;
        list.InsertAt(entry, -1);
    }
    DropTrailingEmpty(list);
}

}  // namespace

// ---- DimInfo ---------------------------------------------------------------

DimInfo::DimInfo() {}

DimInfo::DimInfo(int32_t dimension_, int32_t end_, double value_, int32_t kind_)
    : dimension(dimension_), end(end_), value(value_), kind(kind_)
{
}

uint32_t DimInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* DimInfo::Create()
{
    return new (std::nothrow) DimInfo();
}

// The position in the table plus one is the kind: "W1" gives 1, "r1" gives 3 and "D2" gives 6.
// Reordering the table would change the kinds of loaded entries.
int32_t DimInfo::KindFromCode(const VokText& code)
{
    static const char16_t* const kCodes[] = {u"W1", u"W2", u"R1", u"R2", u"D1", u"D2"};
    for (int32_t i = 0; i < 6; ++i) {
        if (code.EqualsNoCase(kCodes[i]))
            return i + 1;
    }
    return KindUnset;
}

// Writing sends both texts empty and lets the number carry the kind. Reading starts from KindUnset
// and falls back to the code when the number is negative. The order of the transfers is the stored
// layout and has to stay.
void DimInfo::Serialise(StoreArchive& archive)
{
    VokText unused;
    VokText code;
    if (archive.IsReading())
        kind = KindUnset;
    archive.TransferText(unused);
    archive.TransferInt32(end);
    archive.TransferInt32(dimension);
    archive.TransferDouble(value);
    archive.TransferText(code);
    archive.TransferInt32(kind);
    if (archive.IsReading() && kind < 0 && !code.IsEmpty())
        kind = KindFromCode(code);
    archive.EndObject();
}

// ---- CacheItem -------------------------------------------------------------

CacheItem::CacheItem()
{
    Reset();
}

CacheItem::~CacheItem() {}

uint32_t CacheItem::ClassId() const
{
    return ClassIdValue;
}

Storable* CacheItem::Create()
{
    return new (std::nothrow) CacheItem();
}

void CacheItem::DeleteLists()
{
    dims.DeleteAll();
    products.DeleteAll();
}

void CacheItem::Reset()
{
    DeleteLists();
    startDimIndex = 0;
    startDepthIndex = 0;
    matchedProduct = -1;
    sourceButton = nullptr;
    productGroupId = 0;
    isProductEntry = 0;
    imageNumber = 0;
    angleTolerance = 0;
    sizeAbove = 0;
    sizeUpTo = 0;
    bendAngle = 0;
    flags = 0;
    optionValue = 0;
    productText.Clear();
}

// Makes a deep copy, with products copied through Clone, so the two entries share no list objects.
// sourceButton is not copied.
void CacheItem::Assign(const CacheItem& other)
{
    if (&other == this)
        return;
    DeleteLists();
    for (int32_t i = 0; i < other.dims.Count(); ++i) {
        const DimInfo* d = other.dims.Items()[i];
        // Null entries are copied as null, so startDimIndex and startDepthIndex, copied below,
        // name the same dimensions.
        DimInfo* copy = d ? new (std::nothrow) DimInfo(d->dimension, d->end, d->value, d->kind) : nullptr;
        dims.InsertAt(copy, -1);
    }
    for (int32_t i = 0; i < other.products.Count(); ++i) {
        const CacheItem* p = other.products.Items()[i];
        products.InsertAt(p ? p->Clone() : nullptr, -1);
    }
    startDimIndex = other.startDimIndex;
    startDepthIndex = other.startDepthIndex;
    matchedProduct = other.matchedProduct;
    name = other.name;
    productText = other.productText;
    angleTolerance = other.angleTolerance;
    sizeUpTo = other.sizeUpTo;
    sizeAbove = other.sizeAbove;
    path = other.path;
    iconPath = other.iconPath;
    fileTime = other.fileTime;
    flags = other.flags;
    patternNumber = other.patternNumber;
    productGroupId = other.productGroupId;
    isProductEntry = other.isProductEntry;
    imageNumber = other.imageNumber;
    optionValue = other.optionValue;
    bendAngle = other.bendAngle;
}

CacheItem* CacheItem::Clone() const
{
    CacheItem* copy = new (std::nothrow) CacheItem();
    if (copy)
        copy->Assign(*this);
    return copy;
}

// One routine reads and writes, with the order of transfers as the stored layout. Paths are
// resolved only after EndObject, once iconForm and the legacy fields at the end of the record are
// known.
void CacheItem::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    if (reading) {
        fileTime.Clear();
        DeleteLists();
    }
    // Counts entries in progress, in writing as well as reading: a top-level entry sees 1, its
    // products 2. The matching decrement follows EndObject, and there must be no return between
    // the two.
    ++g_readDepth;
    archive.TransferInt32(isProductEntry);
    // Only top-level entries carry products; a nested one that claims to be
    // an item entry is damage.
    if (reading && isProductEntry == 0 && g_readDepth > 1) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        isProductEntry = 1;
    }

    const VokText items = ProgramFolder(kPathItems);
    const VokText images = ProgramFolder(kPathImages);
    VokText storedPath;
    VokText storedIcon;
    if (isProductEntry == 0) {
        if (!reading) {
            storedPath = MakeRelativePath(path.CStr(), items.CStr(), nullptr, false);
            if (!iconPath.IsEmpty())
                storedIcon = MakeRelativePath(iconPath.CStr(), items.CStr(), images.CStr(), false);
        }
        archive.TransferText(storedPath);
        archive.TransferText(storedIcon);
        // The mask is applied in both directions, so bits outside UsedFlags are neither written
        // nor taken from a file; writing also strips them from the entry in memory.
        int32_t stored = flags & UsedFlags;
        archive.TransferInt32(stored);
        flags = stored & UsedFlags;
        archive.TransferInt32(patternNumber);
        archive.TransferInt32(productGroupId);
        archive.TransferInt32(imageNumber);
        wSystemTime time;
        if (!reading && !fileTime.IsNull())
            time = wSystemTime(fileTime);
        if (archive.Transfer(time) && reading)
            fileTime = wFileTime(time);
    }
    archive.TransferDouble(angleTolerance);
    archive.TransferDouble(sizeAbove);
    archive.TransferDouble(sizeUpTo);
    archive.TransferText(productText);
    archive.NextSection();
    archive.TransferDouble(bendAngle);
    archive.TransferInt32(startDimIndex);
    archive.TransferInt32(startDepthIndex);
    archive.TransferInt32(optionValue);
    archive.TransferText(name);
    archive.NextSection();
    TransferList(archive, dims);
    archive.NextSection();
    if (isProductEntry == 0)
        TransferList(archive, products);
    int32_t legacyA = 0;
    int32_t legacyB = 0;
    // New entries are written with 1. Reading starts from 0, so the current rule for icons applies
    // only when the record itself holds 1; otherwise legacyA, then legacyB, choose the folder.
    int32_t iconForm = 1;
    if (reading)
        iconForm = 0;
    archive.TransferInt32(legacyA);
    archive.TransferInt32(legacyB);
    archive.TransferInt32(iconForm);
    archive.EndObject();
    --g_readDepth;

    if (!reading || isProductEntry != 0)
        return;
    const VokText allowed[] = {items, images};
    path = ResolveConfined(storedPath, items, items, allowed, 2);
    iconPath.Clear();
    if (!storedIcon.IsEmpty()) {
        if (iconForm == 1) {
            iconPath = ResolveConfined(storedIcon, items, images.IsEmpty() ? items : images,
                                       allowed, 2);
        } else if (legacyA) {
            iconPath = ResolveConfined(storedIcon, items, items, allowed, 2);
        } else if (legacyB) {
            iconPath = ResolveConfined(storedIcon, images, images, allowed, 2);
        } else {
            // Old entries kept pictures beside the program.
            const VokText main = ProgramFolder(kPathMain);
            const VokText legacy[] = {items, images, main};
            iconPath = ResolveConfined(storedIcon, main, main, legacy, 3);
        }
    }
    // Product entries do not store a group, so it is handed down from here after loading.
    SetProductGroup(productGroupId);
}

// ---- refresh ---------------------------------------------------------------

void CacheItem::ClearProducts()
{
    // Clearing the time along with the products makes CheckFile report 1 until a refresh succeeds.
    products.DeleteAll();
    fileTime.Clear();
}

int32_t CacheItem::SetProductGroup(int32_t groupId)
{
    productGroupId = groupId;
    for (int32_t i = 0; i < products.Count(); ++i) {
        if (CacheItem* p = products.Items()[i])
            p->productGroupId = groupId;
    }
    return groupId;
}

// Returns 0 when the file is as recorded, 1 when an update is needed and -1 when the file is gone.
// An entry without a time gives 1 before the disk is looked at. An older time counts as changed
// too, so a restored file is noticed.
int32_t CacheItem::CheckFile(bool log) const
{
    int32_t result = 1;
    if (!fileTime.IsNull()) {
        wFileTime current;
        if (!FileWriteTime(path, current))
            result = -1;
        else
            result = current.Get() == fileTime.Get() ? 0 : 1;
    }
    if (log) {
        const char16_t* text = result == 1 ? u"Scanned - Needs Update"
                               : result < 0 ? u"Scan Failed - Path does not exist!"
                                            : u"Scanned - Ok";
        DebugLog::Instance()->Printf(u"%s", text);
    }
    return result;
}

// Rebuilds the entry from its file. -1 is returned only when report is true; a silent call returns
// 0 on failure too, and then the null file time left by ClearProducts tells of it.
int32_t CacheItem::RefreshFromFile(bool report, void* mappingContext, int32_t addMode)
{
    ItemLoadSettings loadSettings;
    // SetProductGroup at the end restores this number on the entry and gives it to the rebuilt
    // products, so a refresh does not change the group.
    const int32_t group = productGroupId;
    ClearProducts();
    int32_t result = 0;
    wFileTime time;
    ItemFileSummary* item = nullptr;
    // The time is read before the load. A file rewritten during the load then has a later time
    // than the stamp, and CheckFile asks for another refresh.
    if (!FileWriteTime(path, time)) {
        if (report) {
            Log(u"\nFile does not exist \"%s\"", path);
            result = -1;
        }
    } else if (!(item = ItemFileSummary::Load(path, addMode, mappingContext))) {
        if (report) {
            Log(u"\nItem failed to load \"%s\"", path);
            result = -1;
        }
    } else {
        iconPath = item->FindImagePath();
        productGroupId = item->ProductGroupId();
        imageNumber = item->PictureNumber();
        if (item->HasPattern()) {
            patternNumber = item->PatternNumber();
            IconFamilyList families;
            const int32_t index = families.GetImageIndex(patternNumber);
            const bool second = item->GetSecondShapeFlag();
            const int32_t shape = index >= 0 ? GetShapeForImageIndex(index, second)
                                             : item->GetEndShape(0);
            const int32_t kind = IconFamilyList::KindOfImageIndex(index);
            // The word is built from nothing, so flags of the previous file do not survive; the
            // masks keep a large kind or shape out of the neighbouring bits.
            int32_t made = kind & KindMask;
            made |= (shape << ShapeShift) & ShapeMask;
            if (second)
                made |= SecondShapeFlag;
            if (item->GetOnStraightFlag())
                made |= OnStraightFlag;
            if (item->IsCatalogue())
                made |= HasSizeFlag;
            flags = made;
            if (kind == BendKind) {
                const double step = item->GetAngleStep();
                // At least 0.1: a step of 5 gives 5 unless the service kind is 1, while a step of
                // 0.05 gives 0.1.
                angleTolerance = step > 0.1 && item->ServiceKind() != 1 ? step : 0.1;
            }
            if (patternNumber == PatternWithOption)
                optionValue = TruncateToInt(item->GetOptionValue(2));
        }
        BuildDims(item);
        BuildProductEntries(item, 0, false);
        fileTime = time;
        delete item;
    }
    SetProductGroup(group);
    return result;
}

void CacheItem::AddDim(int32_t dimension, int32_t end, double value, int32_t kind)
{
    dims.InsertAt(new (std::nothrow) DimInfo(dimension, end, value, kind), -1);
}

// Lists the dimensions at the item's main ends and, for a bend, sets bendAngle. Returns 0 when a
// product list exists, because BuildProductEntries then gives the sizes to the products.
int32_t CacheItem::BuildDims(ItemFileSummary* item)
{
    dims.DeleteAll();
    if (!item || !item->HasPattern())
        return 0;
    const int32_t kind = GetKind();
    const bool singleEnded = kind == 1 || kind == 2 || kind == 5 || kind == 6;
    int32_t start = 0;
    int32_t finish = 0;
    item->GetMainEnds(start, finish);

    if (kind == BendKind) {
        int32_t angleDim = item->GetEndAngleDim(start);
        if (angleDim < 0) {
            // Without an end angle dimension, the first used one of the five whose shown name
            // equals the caption is taken.
            const char16_t* caption = UiText(kAngleCaptionText);
            const VokText wanted(caption && *caption ? caption : u"Angle");
            for (int32_t d = 0; d < 5; ++d) {
                if (item->DimIsUsed(d) && item->DimDisplayName(d).EqualsNoCase(wanted.CStr())) {
                    angleDim = d;
                    break;
                }
            }
        }
        if (angleDim >= 0) {
            // A fixed angle is recorded by its value; an angle that is an unlocked input of a
            // clamped, non-catalogue item gives -1.
            const bool fixed = item->IsUnclamped() || item->IsCatalogue() ||
                               item->DimIsLocked(angleDim) || !item->DimIsInput(angleDim);
            bendAngle = fixed ? item->GetDimValue(angleDim) : -1.0;
        }
    }

    if (item->HasProductList())
        return 0;
    const bool sized = HasSizes();
    const bool twoEnds = !singleEnded && start != finish;
    for (int32_t pass = 0; pass < (twoEnds ? 2 : 1); ++pass) {
        const bool atStart = pass == 0;
        const int32_t end = atStart ? start : finish;
        const int32_t w = item->GetEndWidthDim(end);
        const int32_t d = item->GetEndDepthDim(end);
        const bool marks = atStart && start != finish;
        if (marks) {
            startDimIndex = dims.Count();
            startDepthIndex = dims.Count();
        }
        // Equal width and depth dimensions mean one diameter. For an item with two different ends,
        // w = 0 and d = 1 at the start add a width at index 0 and a depth at index 1; w = d = 0
        // adds one diameter at index 0, which both start indexes then name.
        if (w >= 0 && w != d)
            AddDim(w, end, sized ? item->GetDimValue(w) : -1.0,
                   atStart ? DimInfo::WidthStart : DimInfo::WidthFinish);
        if (d >= 0) {
            if (marks)
                startDepthIndex = dims.Count();
            const int32_t k = w == d ? (atStart ? DimInfo::DiameterStart : DimInfo::DiameterFinish)
                                     : (atStart ? DimInfo::DepthStart : DimInfo::DepthFinish);
            AddDim(d, end, sized ? item->GetDimValue(d) : -1.0, k);
        }
    }
    return dims.Count();
}

// Makes a product entry for each product of the item. With keep they are appended, and the
// returned total includes the entries already there.
int32_t CacheItem::BuildProductEntries(ItemFileSummary* item, int32_t insertEnd, bool keep)
{
    if (!keep)
        products.DeleteAll();
    if (!item || !item->HasPattern() || !item->HasProductList() || item->ProductCount() <= 0)
        return products.Count();
    int32_t start = 0;
    int32_t finish = 0;
    item->GetMainEnds(start, finish);
    // Swapped when insertEnd is the finish, so that the start indexes of each product lead to the
    // dimensions at insertEnd.
    if (insertEnd == finish) {
        const int32_t t = start;
        start = finish;
        finish = t;
    }
    const int32_t ws = item->GetEndWidthDim(start);
    const int32_t ds = item->GetEndDepthDim(start);
    const int32_t wf = item->GetEndWidthDim(finish);
    const int32_t df = item->GetEndDepthDim(finish);
    const int32_t firstRun = item->GetFirstRunEnd();
    const int32_t count = item->ProductCount();

    // Adds one end's dimensions to a product. The call that finds the list empty sets the start
    // indexes. Whether a dimension counts as start or finish depends on the first run end and not
    // on the order of calls, so the swap above does not alter the kinds.
    auto record = [&](CacheItem* p, int32_t w, int32_t d, int32_t end) {
        const bool wasEmpty = p->dims.Count() == 0;
        if (wasEmpty) {
            p->startDimIndex = 0;
            p->startDepthIndex = 0;
        }
        const bool first = end == firstRun;
        if (w >= 0 && w != d)
            p->AddDim(w, end, item->GetDimValue(w), first ? DimInfo::WidthStart : DimInfo::WidthFinish);
        if (d >= 0) {
            if (wasEmpty)
                p->startDepthIndex = p->dims.Count();
            const int32_t k = w == d ? (first ? DimInfo::DiameterStart : DimInfo::DiameterFinish)
                                     : (first ? DimInfo::DepthStart : DimInfo::DepthFinish);
            p->AddDim(d, end, item->GetDimValue(d), k);
        }
    };

    for (int32_t i = 0; i < count; ++i) {
        // GetDimValue reads the current product, so the switch has to come before record. The item
        // is left on the last product.
        item->SetCurrentProduct(i);
        CacheItem* p = new (std::nothrow) CacheItem();
        if (!p)
            break;
        p->isProductEntry = 1;
        p->name = item->ProductName(i);
        double first = 0;
        double third = 0;
        if (item->PatternNumber() == PatternCadSupport && item->GetMainConnectorValues(first, third) &&
            third > 0 && third != kUnsetValue)
            p->bendAngle = third - first;
        record(p, ws, ds, start);
        // A finish with no dimensions, or with the same pair as the start, is left out to avoid
        // listing the same sizes twice.
        if ((wf >= 0 || df >= 0) && !(wf == ws && df == ds))
            record(p, wf, df, finish);
        products.InsertAt(p, -1);
    }
    return products.Count();
}

// ---- queries ---------------------------------------------------------------

int32_t CacheItem::GetProductCount() const
{
    return isProductEntry ? 0 : products.Count();
}

CacheItem* CacheItem::GetProduct(int32_t i) const
{
    if (isProductEntry || i < 0 || i >= products.Count())
        return nullptr;
    return products.Items()[i];
}

DimInfo* CacheItem::GetStartWidthDim() const
{
    if (startDimIndex < 0 || startDimIndex >= dims.Count())
        return nullptr;
    return dims.Items()[startDimIndex];
}

DimInfo* CacheItem::GetStartDepthDim() const
{
    if (startDepthIndex < 0 || startDepthIndex >= dims.Count())
        return nullptr;
    return dims.Items()[startDepthIndex];
}

// -1 means there is no single width to give: none is recorded, the entry was built without sizes,
// or its products carry their own.
double CacheItem::GetStartWidth() const
{
    const DimInfo* d = GetStartWidthDim();
    return d && !HasProducts() ? d->value : -1.0;
}

double CacheItem::GetStartDepth() const
{
    const DimInfo* d = GetStartDepthDim();
    return d && !HasProducts() ? d->value : -1.0;
}

double CacheItem::GetDimValue(int32_t i) const
{
    if (i < 0 || i >= dims.Count() || !dims.Items()[i])
        return -1.0;
    return dims.Items()[i]->value;
}

ProductGroupSpec* CacheItem::FindProductGroup(SystemDef* owner) const
{
    return owner ? owner->FindGroup(productGroupId) : nullptr;
}

VokText CacheItem::GetShownPath(bool full) const
{
    const VokText items = ProgramFolder(kPathItems);
    const VokText images = ProgramFolder(kPathImages);
    if (!full)
        return MakeRelativePath(path.CStr(), items.CStr(), images.CStr(), false);
    return ResolvePath(path.CStr(), items.CStr(), images.CStr());
}

#pragma push_macro("LoadIcon")
#undef LoadIcon
// windows.h defines LoadIcon as a macro, which would rename this method; it is put aside for the
// definition and restored below. The caller gets a bitmap of its own, or null when even the blank
// one cannot be allocated.
wBitmap* CacheItem::LoadIcon()
{
    // An empty icon path triggers a silent refresh, which rebuilds the dimensions and products
    // too, not just the icon.
    if (iconPath.IsEmpty())
        RefreshFromFile(false, nullptr, 1);
    if (!iconPath.IsEmpty() && FileExists(iconPath.CStr())) {
        wBitmap* bitmap = wBitmap::LoadFile(iconPath.CStr(), false, false);
        if (bitmap && bitmap->IsValid())
            return bitmap;
        delete bitmap;
    }
    SIZE size = {64, 64};
    return new (std::nothrow) wBitmap(size, 32, 1);
}
#pragma pop_macro("LoadIcon")
