// OversizeSplitter: tests whether one flat part fits its sheet (as it lies,
// turned a quarter or turned to a searched angle) and, when it does not,
// finds split lines and cuts a working copy of the part into pieces.
#ifndef VOK_GEOMETRY_PROFILE_OVERSIZE_OVERSIZESPLITTER_H
#define VOK_GEOMETRY_PROFILE_OVERSIZE_OVERSIZESPLITTER_H

#include <cstdint>

#include "core/Point2D.h"

class Box2D;
class Def;
class ItemStruct;
class Part;
class Size2D;
class StoredPart;
class Window;
template <class T> class DynArray;
template <class T> class DynPtrArray;

// What the splitter needs of a stored part's item: its category, kind and
// pattern, and the replacement of the stored part by its pieces. The item
// subsystem installs one with OversizeSplitter::SetItemAccess; without one
// an item counts as missing and no hand-over succeeds.
class OversizeItemAccess
{
public:
    virtual ~OversizeItemAccess();

    virtual int32_t GetCategory(const ItemStruct* item) = 0;
    virtual bool IsKnockDown(const ItemStruct* item) = 0;
    virtual bool HasPattern(const ItemStruct* item) = 0;
    // Material thickness of the item's pattern.
    virtual double GetMaterialThickness(const ItemStruct* item) = 0;
    // Position of the stored part in the item's list; -1 when absent.
    virtual int32_t IndexOfPart(const ItemStruct* item, const StoredPart* part) = 0;
    // Replaces stored part index by one stored part per piece, taking the
    // pieces (the list is emptied) and the lines it keeps; 1 on success.
    virtual int32_t ReplaceStoredPart(ItemStruct* item, int32_t index, DynPtrArray<Part>& pieces,
                                      DynPtrArray<Def>& lines, int32_t retest,
                                      int32_t partOptions) = 0;
};

// Split settings of the database in use.
struct OversizeSettings
{
    double partSpacing = 10;
    double sheetMargin = 0;
    double spacingFactor = 1;
    int32_t nearFill = 0;
    int32_t equalPieces = 0;
    int32_t orientationMode = 0;
    double minimumPiece = 0;
    int32_t orientationChoice = 0;
    // Start sides and end markers are not kept by the take-off options yet.
    int32_t startSide0 = 1;
    int32_t startSide1 = 0;
    int32_t endMarkA = 0;
    int32_t endMarkB = 0;

    static OversizeSettings Read();
    // The start side in force measures from the high side of the box.
    bool FromHighSide() const;
};

class OversizeSplitter
{
public:
    enum { ModeMinimumArea = 0, ModeShortSide = 1, ModeLongSide = 2 };
    // Bounds filters: the contour, and with leads over islands passing the island test.
    enum : int32_t { ContourFilter = 751, LeadBoundsFilter = 2220 };
    static constexpr double NoAngle = 360.0;
    static constexpr int32_t StatusMarginFit = 5;
    static constexpr int32_t StatusNearFill = 6;

    OversizeSplitter(StoredPart* stored, double minAngle, double maxAngle);
    OversizeSplitter(Part* part, double minAngle, double maxAngle);
    OversizeSplitter(const OversizeSplitter&) = delete;
    OversizeSplitter& operator=(const OversizeSplitter&) = delete;
    ~OversizeSplitter();

    static void SetItemAccess(OversizeItemAccess* access);
    static OversizeItemAccess* GetItemAccess();

    // ---- fit test and orientation search ----------------------------------
    int32_t Prepare();
    int32_t FitsSheet(const Box2D& box, const Size2D& sheet, double& angle, double nearFillLength);
    double OrientationScore(Part& target, double angle, double goal);
    int32_t OptimiseOrientation(Part& target, int32_t searchMode, double goal);
    int32_t PrepareAndOptimise(int32_t searchMode, double goal);
    // order: strategy numbers ended by -1; null for 0, 1, 2, 3. The sheet
    // loses its margins.
    int32_t NeedsSplit(Size2D& sheet, int32_t noStore, const int32_t* order);
    double FitAngle(const Size2D& sheet, const int32_t* order);

    // ---- split lines ---------------------------------------------------------
    int32_t MakeSplitLines(int32_t equalPieces, Size2D sheet, int32_t seam, double minimumPiece,
                           DynPtrArray<Def>& lines, int32_t recordAngle, int32_t ownBreaks);
    int32_t SplitByOwnBreaks(int32_t equalPieces, const Size2D& sheet, int32_t seam,
                             double minimumPiece, DynPtrArray<Def>& lines);
    int32_t MakeGridCuts(int32_t equalPieces, const Box2D& box, const Size2D& sheet,
                         double overhang, double allowanceB, double allowanceA,
                         double minimumPiece, DynPtrArray<Def>& lines);
    static int32_t PlaceCuts(int32_t equalPieces, double startAllowance, double endAllowance,
                             double sheetLength, double boxLength, double boxStart,
                             double minimumPiece, DynArray<double>& positions);
    // (vertical lines + 1) x (other lines + 1).
    static int32_t CountGridPieces(const DynPtrArray<Def>& lines);

    // ---- cutting into pieces ---------------------------------------------------
    int32_t CutPartAlongLines(Part& source, DynPtrArray<Def>& lines, int32_t seam,
                              DynPtrArray<Part>& pieces, int32_t handOver, int32_t fromOwnBreaks,
                              int32_t knockDown);
    int32_t SplitOversizePart(const Size2D& sheet, Window* parent);

    int32_t mode;
    Part* part;
    StoredPart* storedPart;     // borrowed
    int32_t ownsPart;
    Point2D centre;
    double fitAngle;
    double minAngle;
    double maxAngle;
};

#endif
