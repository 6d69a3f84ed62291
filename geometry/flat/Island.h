// Island: one contour of a flat part (outline, hole, or a cut or marked
// line): its Sections in cutting order, the side the material lies on, its
// layer and colour, its leads, optional pocket and stitch-cut records, and
// the cached boxes and area.
#ifndef VOK_GEOMETRY_FLAT_ISLAND_H
#define VOK_GEOMETRY_FLAT_ISLAND_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "geometry/flat/BoxCache.h"
#include "geometry/flat/Section.h"
#include "manufacture/leads/LeadsInfo.h"
#include "persist/Storable.h"

class DrawAttrib;
class PocketControl;
class StitchCutInfo;

class Island : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 602;

    enum CutSide { Central = 0, Inner = 1, Outer = 2 };
    enum ClosedState { ClosedUnknown = 0, ClosedOpen = 1, ClosedClosed = 2 };

    explicit Island(int32_t cutSide);
    Island(const Island&) = delete;
    Island& operator=(const Island&) = delete;
    ~Island() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // A deep copy of the contour and its settings (the text is not copied).
    static Island* Clone(const Island& source);
    bool Equals(const Island& other, int32_t loose) const;

    // ---- Sections -------------------------------------------------------
    int32_t Count() const { return sections.Count(); }
    // Section i, null for a bad index.
    Section* SectionAt(int32_t i) const;
    // Takes ownership; i < 0 appends. Empties the caches.
    void InsertSection(Section* section, int32_t i = -1);

    // ---- geometry -------------------------------------------------------
    // The box of the elements passing the filter, moved by (dx, dy).
    Box2D& GetBounds(Box2D& out, int32_t filter, double dx = 0, double dy = 0);
    Point2D GetCentre(int32_t filter);
    Point2D GetSize();
    void ClearBoxCache(int32_t forgetArea);
    void Move(const Point2D& offset);
    void Rotate(const Point2D& centre, double angle);
    void CentreOnOrigin(int32_t inX, int32_t inY);
    Point2D& GetStartPoint(Point2D& out, int32_t filter);
    Point2D& GetEndPoint(Point2D& out, int32_t filter);
    double GetLength(int32_t filter);
    bool HasElements(int32_t filter);
    // Signed area of the contour elements; 0 for a Central contour.
    double GetArea();
    // Whether the element of Section s at index e passes the filter; the
    // island-activity bit is left to the caller.
    bool Passes(int32_t s, int32_t e, int32_t filter);

    // ---- layer and colour -------------------------------------------------
    int32_t SetLayerIndex(int32_t value, int32_t query);
    int32_t SetColour(int32_t value, int32_t query);
    bool SetBuiltInLayer(int32_t n);
    // No layer database is consulted: an Island counts as visible, not
    // display-only, and active when it is processed.
    bool IsActive();
    bool IsProcessed();
    bool HasNoTool();

    // ---- pocket -----------------------------------------------------------
    bool SetPocket(const PocketControl* source);
    bool GetPocket(PocketControl& target) const;
    bool IsPocket();

    // ---- section-wide settings and walks ----------------------------------
    void SetSectionValue(double value, int32_t force);
    void SetDrawAttrib(const DrawAttrib& a);
    int32_t GetKerfSide();
    void SetKerfSide(int32_t side);
    void RemoveKind(int32_t kind);
    bool HasKind(int32_t kind);
    bool HasBridgeSections() const;
    bool HasChainSection() const;
    bool CollectLeadSections(DynArray<int32_t>& leadIns, DynArray<int32_t>& leadOuts) const;
    static bool SkipsCorners(int32_t filter) { return (filter & 0x200) != 0; }
    static bool SkipsTexts(int32_t filter) { return (filter & 0x400) != 0; }
    static bool SkipsMarks(int32_t filter) { return (filter & 0x100) != 0; }
    int32_t BeforeOutput() { return 0; }

    BoxCache boxCache;
    Section* stitchLeadIn;              // owned
    Section* stitchLeadOut;             // owned
    int32_t builtInLayer;
    PocketControl* pocket;              // owned
    double area;
    int32_t areaValid;
    int32_t reversed;
    Box2D box;
    VokText text;
    LeadsInfo leads;
    int32_t reversePoints;
    DynPtrArray<Section> sections;      // owning, in cutting order
    int32_t cutSide;
    int32_t closedState;
    int32_t cutFlag;
    int32_t startShift;
    int32_t layerIndex;
    int32_t colour;
    int32_t startSplit;
    StitchCutInfo* stitchCut;           // owned
    int32_t listIndex;
    int32_t sectionsInserted;
    int32_t spareWord;
    int32_t affectsRepair;
    Island* linkedIsland;               // not owned
};

#endif
