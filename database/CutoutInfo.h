// CutoutInfo: one numbered cut-out, a named chain of lines and arcs that
// fittings cut into their flat parts. The stored outline and the editable
// segment list are two forms of the same shape, kept in step by explicit calls.
#ifndef VOK_DATABASE_CUTOUTINFO_H
#define VOK_DATABASE_CUTOUTINFO_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "database/DbEntry.h"

class Def;
class Island;
class Section;

// One step of the outline as the segment grid edits it; never stored.
struct CutoutSegment
{
    static constexpr int32_t KindLine = 1;
    static constexpr int32_t KindArc = 4;

    explicit CutoutSegment(int32_t k = 0) : kind(k) {}
    bool Equals(const CutoutSegment& other) const;

    int32_t kind;
    double size = 0;         // line length or arc radius
    double startAngle = 0;   // line direction, or centre-to-start angle of an arc
    double endAngle = 0;     // the line direction again, or centre-to-end angle
    int32_t clockwise = 0;
};

class CutoutInfo : public DbEntry
{
public:
    static constexpr uint32_t ClassIdValue = 109020401;
    // Which point of the reference element is the reference point.
    enum Position : int32_t { AtStart = 0, AtMiddle = 1, AtEnd = 2, AtCentre = 3 };
    // Matches compares names only, or names and segments.
    static constexpr int32_t MatchName = 0;
    static constexpr int32_t MatchShape = 1;

    // A null or empty name gives the default cut-out name.
    explicit CutoutInfo(const char16_t* entryName = nullptr);
    ~CutoutInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Name, source, placement and a deep copy of the outline, with the
    // segments rebuilt from it.
    DbEntry* Clone() const override;
    void Assign(const CutoutInfo& other);
    // A cut-out refers to no other entry.
    bool RegisterReferences(DatabaseConverter* converter) override;
    bool SameContent(const DbEntry* other) const override;
    // Equal segment lists (each side's outline decides when it has one).
    bool SameDetails(VokDatabase* database, const DbEntry* other, int32_t fields) const override;

    void SetPlacement(double x, double y, int32_t element, int32_t position);
    void GetPlacement(double& x, double& y, int32_t& element, int32_t& position) const;
    void SetOffset(double x, double y) { offset = Point2D(x, y); }
    // The name, then " {source}" when the source is not empty.
    VokText GetLabel() const;
    // Outline element at the 0-based index; null without one.
    Def* GetElement(int32_t index) const;
    // The outline's box without the offset; (0, 0)-(0, 0) when empty.
    Box2D GetExtents() const;
    // A zeroed segment before the index; out of range appends.
    void InsertSegment(int32_t kind, int32_t index);

    // Replaces the segments by those of the outline; returns the number of
    // outline elements visited.
    int32_t RebuildSegments();
    // Replaces the outline by the chain the segments draw from (0, 0);
    // returns the number of segments visited.
    int32_t BuildOutline();
    // The chosen point of the reference element plus the offset; out-of-range
    // reference values are corrected and kept.
    Point2D GetReferencePoint();
    // The island's cut profile becomes the outline; false (nothing changed)
    // when it has no such element.
    bool TakeOutlineFrom(Island& island);
    // A copy of the outline whose reference point lies on position; the
    // caller owns it. Null without outline.
    Island* MakeIsland(const Point2D& position);
    // Equal names (case counts), and in MatchShape equal segments too.
    bool Matches(const CutoutInfo* other, int32_t mode) const;
    double GetRotation() const { return 0.0; }

    // The segments the outline gives (the current ones without outline).
    void CollectSegments(DynPtrArray<CutoutSegment>& out) const;

    Point2D offset;
    Section* outline = nullptr;                 // owned, may be null
    DynPtrArray<CutoutSegment> segments{true};  // owning
    int32_t referenceElement = 1;               // 1-based outline element
    int32_t referencePosition = AtStart;

private:
    void SetOutline(Section* section);
    Section* NewOutline() const;
};

#endif
