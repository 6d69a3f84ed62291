// EndDeveloper: unfolds the surface between two duct ends of the same
// layout into flat Parts, facet by facet with true lengths (or with parallel
// generators), cut into pieces at split positions; each piece is drawn as a
// closed contour of its seam edges and its two end edges. Never stored.
#ifndef VOK_PATTERNS_DUCTEND_ENDDEVELOPER_H
#define VOK_PATTERNS_DUCTEND_ENDDEVELOPER_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class DevelopPasser;
class DuctEnd;
class Island;

// An island to place on the developed pieces: at a distance along the
// generator of a point. Owns its island.
struct IslandEntry
{
    IslandEntry(Island* taken, double along, int32_t point);
    ~IslandEntry();
    IslandEntry(const IslandEntry&) = delete;
    IslandEntry& operator=(const IslandEntry&) = delete;
    IslandEntry* Clone() const;

    Island* island;
    double distance;
    int32_t index;
};

// An island to insert into a developed surface, with its column of the
// development. Owns a copy of the island it was given.
struct IslandInsert
{
    IslandInsert(const Island* given, double where, int32_t pointColumn);
    ~IslandInsert();
    IslandInsert(const IslandInsert&) = delete;
    IslandInsert& operator=(const IslandInsert&) = delete;
    IslandInsert* Clone() const;

    Island* island;
    double position;
    int32_t column;
};

// Which piece, end and corner section of a development take a seam edge in
// place of their connector edge.
struct SeamOverride
{
    int32_t piece = -1;          // from 0; -1 every piece
    int32_t endNumber = 0;
    int32_t seamNumber = 0;
    int32_t seamSide = 0;
    int32_t notchValue = 0;      // halves the first line with a notch
    int32_t cornerSection = -1;  // -1 every section
};

class EndDeveloper : public PatternElement
{
public:
    // Switches of the set-up the developments read.
    struct Switches
    {
        int32_t foldLines = 0;          // fold lines between the rows
        int32_t roundNotchSetting = 0;  // spacing of the notches along round arcs
        int32_t branchNotches = 0;      // notches on round-to-branch pieces
    };
    static Switches switches;

    // The ends stay the caller's; both are turned so that the first split
    // position becomes point 0. The split positions are copied (sorted with
    // sortSplits); the passer is read here only.
    EndDeveloper(Pattern* owner, DuctEnd* endA, DuctEnd* endB,
                 const DynArray<int32_t>* splitPositions, const DevelopPasser* passer,
                 int32_t extraPoints13 = 0, int32_t extraPoints24 = 0, int32_t halfSegments = 0,
                 int32_t foldLinesAtFoldsOnly = 0, int32_t sortSplits = 0);
    ~EndDeveloper() override;
    EndDeveloper(const EndDeveloper&) = delete;
    EndDeveloper& operator=(const EndDeveloper&) = delete;

    using Pattern::Develop;
    // Every piece into the element's parts; mirror flips each finished one.
    void Develop(int32_t mirror, const SeamOverride* seamOverride);

    void SetAlternateSeamSides(int32_t mode) { AlternateSides = mode; }
    void SetZeroDepthNotches(int32_t flag) { ZeroDepthNotches = flag; }
    void SetCornerNotchForms(int32_t formA, int32_t formB);
    void SetPieceNames(const DynArray<int32_t>& ids) { PieceNames = ids; }
    // The previous distance.
    double SetSectionSplit(double distance, double allowance, double third);
    // which 1 end A, 2 end B; else nothing.
    void SetEndAllowance(double value, int32_t which);
    void SetFirstEndNumber(int32_t number) { EndNumberA = number; }
    // Division of the connector edges; the previous length.
    double SetValues(double length, double angle, double third);
    void SetMode(int32_t mode) { Mode = mode; }

    // Lays p2, p3 flat from the flat generator q0-q1 of p0-p1; with advance
    // the new pair becomes the start.
    static void UnfoldQuad(Point3D& p0, Point3D& p1, Point3D p2, Point3D p3, Point2D& q0,
                           Point2D& q1, Point2D& out2, Point2D& out3, int32_t advance);

    // Base index of point i of the current piece (keepEnd: N + 8 stays).
    int32_t BaseIndex(int32_t i, int32_t keepEnd) const;
    int32_t ToExtendedIndex(int32_t b) const;
    bool FoldLineWanted(int32_t i) const;
    int32_t EndPairKind() const;

    // ---- options ------------------------------------------------------------------
    DynArray<int32_t> SplitPositions;
    int32_t ExtraPoints13;
    int32_t ExtraPoints24;
    int32_t HalfSegments;
    int32_t FoldLinesAtFoldsOnly;
    int32_t EndNumberA, EndNumberB, EndNumberB2;
    int32_t SeamStart, SeamEnd, StripSeam;
    double AllowanceB, AllowanceB2, AllowanceA;
    double RowStepA = 0, RowStepB = 0;
    int32_t ParallelGenerators = 0;
    double CornerStepX = 0;
    double SideAllowanceA = 2147483647.0, SideAllowanceB = 2147483647.0;
    int32_t SplitHalvesB = 0, HalfAllowancesB = 0;
    int32_t SideA = 0, SideB = 0, SideB1 = 0, SideB2 = 0;
    int32_t SideStart = 0, SideEnd = 1;
    int32_t AlternateSides = 0;
    int32_t CornerNotches = 1, NotchesOnA = 1, NotchesOnB = 1, NotchesOnParallelA = 1;
    int32_t ConnectorNotchFirst = 1, ZeroDepthNotches = 0;
    int32_t CornerNotchFormA = 1, CornerNotchFormB = 1;
    int32_t SeamCornerNotch = 0, RefPointStart = 0, RefPointEnd = 0;
    double StartMarkers[2] = {0, 0};
    double EndMarkers[2] = {0, 0};
    double SectionSplitDistance = 0, SectionSplitAllowance = 0;
    int32_t Strips = 1;
    int32_t ClearPieceName = 1;
    int32_t UsePieceText = 0;
    DynArray<int32_t> PieceNames;
    int32_t KeepOrientation = 0;
    DynArray<int32_t> RotatedPieces;
    DynArray<int32_t> NotchPositions;
    int32_t NoDamperHoles = 0;
    DynPtrArray<IslandEntry> Attachments;   // owning
    // Kept for the fittings that set them; the outline does not read them.
    int32_t NotchKind = 0;
    double EdgeDivisionLength = 0, EdgeDivisionAngle = 0, EdgeDivisionThird = 0;
    double FreeEndValue = 0;
    int32_t CollarFlag = 1;
    double SegmentLength = 0;
    int32_t SegmentFlag = 0;
    int32_t EdgeFactorOn = 0;
    double EdgeFactor = 0;
    int32_t EdgeFactorFrom = 0, EdgeFactorTo = 0;
    int32_t Mode = 0;

    DuctEnd* EndA;   // not owned
    DuctEnd* EndB;   // not owned

    // Every point unfolded, piece after piece: its profile index, its two
    // profile points and where they were laid flat. Kept only when set.
    struct UnfoldLog
    {
        DynArray<int32_t> index;
        DynArray<Point3D> pointA, pointB;
        DynArray<Point2D> flatA, flatB;
    };
    UnfoldLog* Log = nullptr;   // not owned

    // The rows of the last piece unfolded (kept until the next piece).
    const DynArray<Point2D>& RowA() const { return rowA; }
    const DynArray<Point2D>& RowB() const { return rowB; }
    double GeneratorAngle() const { return generatorAngle; }

private:
    struct Positions
    {
        int32_t s[4] = {0, 0, 0, 0};
        int32_t closing = 0;
        int32_t arcStart[4] = {0, 0, 0, 0};
        int32_t arcEnd[4] = {0, 0, 0, 0};
        bool IsArcStart(int32_t x) const;
        bool IsArcEnd(int32_t x) const;
        bool IsSideMiddle(int32_t x) const;
        bool OnArc(int32_t x) const;   // from a start to its end, both included
    };
    void SetUpPositions();
    void BuildFoldAngles();
    void Unfold(int32_t s, int32_t e);
    void DrawPiece(int32_t piece, int32_t count);
    void DrawFoldLines(int32_t d);
    int32_t StartEdgeSection();
    int32_t CornerExit(int32_t i, bool edgeA);
    void SideMiddleStart(bool edgeA);
    void SeamCornerMark(const DuctEnd& end, bool test);
    void CornerNotchRules(int32_t i, const DuctEnd& end, bool edgeA);
    void AddPairNotch(const DuctEnd& end);
    void AddDamperHoles(int32_t d);
    bool IsCornered(const DuctEnd& end) const;

    int32_t n;            // NSC of end A
    int32_t firstSplit;   // the first split position before the turn
    int32_t pieceStart = 0;
    int32_t pieceNumber = 0;
    int32_t notchCounter = 1;
    int32_t notchSpacing = 0;
    int32_t cornerSections = 0;
    int32_t foldMarks = 0;
    int32_t loadedEndNumber = 0;
    const SeamOverride* seamOverride = nullptr;
    Positions pos;
    DynArray<double> foldAngles;
    DynArray<Point2D> rowA;
    DynArray<Point2D> rowB;
    double generatorAngle = 90;
};

#endif
