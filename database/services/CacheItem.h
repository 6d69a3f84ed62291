// CacheItem: the cached summary of one item file a service button places
// (path, time, picture, pattern number, kind and shape, end sizes, products),
// so that panes and editors need not open the file. DimInfo is one end size.
#ifndef VOK_DATABASE_SERVICES_CACHEITEM_H
#define VOK_DATABASE_SERVICES_CACHEITEM_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "core/wFileTime.h"
#include "persist/Storable.h"

class ItemFileSummary;
class ProductGroupSpec;
class ScriptCmds;
class SystemDef;
class wBitmap;

class DimInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 6030305;
    enum Kind : int32_t {
        KindUnset = -1,
        WidthStart = 1, WidthFinish = 2,
        DiameterStart = 3, DiameterFinish = 4,
        DepthStart = 5, DepthFinish = 6
    };

    DimInfo();
    DimInfo(int32_t dimension, int32_t end, double value, int32_t kind);

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // The kind an old text code stands for ("W1".."D2", case ignored); -1 else.
    static int32_t KindFromCode(const VokText& code);

    int32_t dimension = 0;  // pattern dimension the size came from
    int32_t end = 0;        // item end the size belongs to
    double value = 0;       // -1 when any size will do
    int32_t kind = KindUnset;
};

class CacheItem : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 6030304;

    // Bit fields of flags.
    static constexpr int32_t KindMask = 0xF;
    static constexpr int32_t HasSizeFlag = 0x10;
    static constexpr int32_t ShapeShift = 6;
    static constexpr int32_t ShapeMask = 0xF << ShapeShift;
    static constexpr int32_t SecondShapeFlag = 0x400;
    static constexpr int32_t OnStraightFlag = 0x800;
    static constexpr int32_t UsedFlags = KindMask | HasSizeFlag | ShapeMask | SecondShapeFlag | OnStraightFlag;

    static constexpr int32_t BendKind = 2;
    static constexpr int32_t PatternWithOption = 900;
    static constexpr int32_t PatternCadSupport = 838;

    CacheItem();
    ~CacheItem() override;
    CacheItem(const CacheItem&) = delete;
    CacheItem& operator=(const CacheItem&) = delete;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Back to the constructed values; the name, paths, file time and pattern
    // number stay.
    void Reset();
    // Deep copy of everything but the source button.
    void Assign(const CacheItem& other);
    CacheItem* Clone() const;

    // Re-reads the summary from the item file at path. 0, or -1 when report
    // is set and the file is missing or does not load.
    int32_t RefreshFromFile(bool report, void* mappingContext, int32_t addMode);
    // 1 needs update, -1 the recorded file is gone, 0 up to date.
    int32_t CheckFile(bool log) const;
    // Drops the product entries and the file time, so the entry needs update.
    void ClearProducts();
    int32_t SetProductGroup(int32_t groupId);
    // Both return the number of records made.
    int32_t BuildDims(ItemFileSummary* item);
    int32_t BuildProductEntries(ItemFileSummary* item, int32_t insertEnd, bool keep);

    bool IsLoaded() const { return isProductEntry != 0 || !fileTime.IsNull(); }
    int32_t GetDimCount() const { return dims.Count(); }
    int32_t GetProductCount() const;
    bool HasProducts() const { return GetProductCount() > 0; }
    CacheItem* GetProduct(int32_t i) const;

    int32_t GetKind() const { return flags & KindMask; }
    int32_t GetShape() const { return (flags & ShapeMask) >> ShapeShift; }
    bool GetSecondShapeFlag() const { return (flags & SecondShapeFlag) != 0; }
    bool GetOnStraightFlag() const { return (flags & OnStraightFlag) != 0; }
    bool HasSizes() const { return (flags & HasSizeFlag) != 0; }
    bool IsBendKind() const { return GetKind() == BendKind; }

    DimInfo* GetStartWidthDim() const;
    DimInfo* GetStartDepthDim() const;
    // -1 when the record is missing or the entry has products.
    double GetStartWidth() const;
    double GetStartDepth() const;
    double GetDimValue(int32_t i) const;

    ProductGroupSpec* FindProductGroup(SystemDef* owner) const;

    // ---- size matching (ItemSizeMatching.cpp) -------------------------------
    // The band test with the entry's own start sizes as the working size
    // (restored after); a product entry is judged by the bounds passed.
    int32_t IsAllowed(const SystemDef* owner, int32_t groupId, double upTo, double above) const;
    // Start width and depth into the working size when both are above 0.
    int32_t UseSizesAsWorking() const;
    // 1 = insertion end, 2 = other end; w width, d depth, r diameter. hits
    // gets every matching product entry; path and budget bound a chain of
    // product entries from one end size to the other.
    int32_t Matches(double w1, double d1, double r1, double w2, double d2, double r2,
                    DynArray<int32_t>* hits, DynArray<int32_t>* path, int32_t* budget);
    int32_t NextSize(bool upward, double width, double depth, double& outWidth,
                     double& outDepth) const;
    // end 0 insertion end, 1 other end; outputs not met stay as they were.
    int32_t GetProductEndSizes(int32_t index, int32_t end, double& width, double& depth,
                               double& diameter) const;
    int32_t CollectFittingProducts(DynArray<int32_t>& list, const SystemDef* owner,
                                   bool allowSwap) const;
    int32_t MatchesAngle(int32_t direction, double angle, bool fixedTolerance) const;
    // 1 when the angle was already in angles (nothing added).
    int32_t CollectBendAngle(DynArray<double>& angles, DynArray<double>& tolerances,
                             DynArray<double>& anglesB, DynArray<double>& tolerancesB,
                             bool fixedTolerance) const;
    // The value of the first record of the kind; -1 when the entry has no
    // real sizes; missing gives missingValue.
    double DimValueOfKind(int32_t kind, double missingValue) const;
    // Relative to the items folder, or with full the resolved full path.
    VokText GetShownPath(bool full) const;
    // The item's picture, or an empty 64 x 64 bitmap; the caller owns it.
#pragma push_macro("LoadIcon")
#undef LoadIcon
    wBitmap* LoadIcon();
    // The Win32 headers turn LoadIcon into LoadIconW; this keeps calls
    // compiled after them working.
    wBitmap* LoadIconW() { return LoadIcon(); }
#pragma pop_macro("LoadIcon")

    DynPtrArray<CacheItem> products{true};
    DynPtrArray<DimInfo> dims{true};
    int32_t startDimIndex = 0;
    int32_t startDepthIndex = 0;
    int32_t matchedProduct = -1;
    VokText name;
    VokText productText;
    double angleTolerance = 0;
    double sizeUpTo = 0;     // inclusive upper bound; <= 0 none
    double sizeAbove = 0;    // exclusive lower bound; <= 0 none
    VokText path;            // full path of the item file
    VokText iconPath;        // full path of the picture
    wFileTime fileTime;      // whole milliseconds; zero = never refreshed
    int32_t flags = 0;
    int32_t patternNumber = 0;
    int32_t productGroupId = 0;
    int32_t isProductEntry = 0;
    int32_t imageNumber = 0;
    int32_t optionValue = 0;
    double bendAngle = 0;
    ScriptCmds* sourceButton = nullptr;  // not owned, not stored

private:
    void DeleteLists();
    void AddDim(int32_t dimension, int32_t end, double value, int32_t kind);
};

#endif
