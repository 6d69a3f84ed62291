// CommonLineCutter: cuts the edges that neighbouring parts of a nested sheet
// share only once. Shared edges become islands of their own, edges on the
// sheet border stay in the contour uncut ("NT0"), the remaining contour
// pieces are joined again and everything is put in a new cut order.
#ifndef VOK_GEOMETRY_SIMPLIFY_COMMONLINECUTTER_H
#define VOK_GEOMETRY_SIMPLIFY_COMMONLINECUTTER_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "manufacture/leads/LeadsInfo.h"

class Def;
class Island;
class Part;
class ProgressMonitor;
class Section;

class CommonLineCutter
{
public:
    // One tag replacement: key by value, an empty value removes the tag.
    struct TagPair {
        VokText key;
        VokText value;
    };

    CommonLineCutter();
    CommonLineCutter(const CommonLineCutter&) = delete;
    CommonLineCutter& operator=(const CommonLineCutter&) = delete;
    ~CommonLineCutter();

    // The tolerance is raised to at least the setup tolerance; returns the
    // previous gap.
    double Setup(double gap, double tolerance, int32_t machineFlag);
    // Replaces the reference islands by clones of the part's islands.
    int32_t TakeReferenceIslands(const Part& part);
    // Cuts the common lines of the islands (in cut order, left to the
    // caller); output is emptied and, on success, receives the resulting
    // islands. Returns result: 1 when islands were produced, else 0.
    int32_t Run(DynPtrArray<Island>& islands, DynPtrArray<Island>& output,
                ProgressMonitor* progress);

    // ---- the steps of a run -------------------------------------------------
    int32_t Process(Part& source, DynPtrArray<Island>& output);
    // Clones of the cut islands into a new part (null when none); islands not
    // cut, and with shrink open ones, go to setAside. With shrink the outlines
    // are grown by the gap so that neighbours meet on their shared line.
    Part* CollectCutIslands(DynPtrArray<Part>& parts, DynPtrArray<Island>& setAside, bool shrink);
    // A new part whose outlines (kind 2) are offset outward by growth (inward
    // when negative); other islands are copied as they stand.
    Part* OffsetProfiles(Part& part, double growth);
    int32_t ExtractCommonLines(Part& part, DynPtrArray<Island>& lines);
    void MarkReferenceOverlaps(Part& part);
    // Splits element e of Section s at the overlap piece; whether the element
    // vanished entirely. The piece gets the Section's tags with the pairs
    // applied and leaves the contour when no tag is left.
    bool SplitElement(const Def& overlap, Island& island, int32_t s, int32_t e,
                      const DynPtrArray<TagPair>& pairs);
    bool SplitShared(const Def& overlap, Island& island, int32_t s, int32_t e,
                     const DynPtrArray<VokText>& tags);
    bool SplitNoTool(const Def& overlap, Island& island, int32_t s, int32_t e);
    // Open islands are split into connected pieces and chained again by their
    // end points; the chains are marked as split leftovers.
    void ChainOpenPieces(Part& part);
    // Deletes the split leftovers smaller than the small-island size;
    // original contours (holes included) are kept. Returns how many.
    int32_t RemoveSmallIslands(Part& part);
    // The common lines joined into runs with the set-aside islands; null when
    // nothing is left.
    Part* Regroup(DynPtrArray<Island>& lines, DynPtrArray<Island>& setAside);
    // Adds r's islands to q, each behind the islands of the part it names,
    // and puts all in cut order: part by part when every island names at
    // most one part and each part's islands stand together.
    void OrderIslands(Part& q, Part& r);
    // Appends the names of the parts whose islands (as handed to Run) the
    // island lies on or within reach of; returns how many were added.
    int32_t PartNamesOf(Island& island, DynPtrArray<VokText>& names) const;

    // ---- measures -------------------------------------------------------------
    double OverlapDistance() const;
    double SmallIslandSize() const { return 2 * gap + tolerance; }
    double ClassSize() const;
    static double ShortestPiece();
    // The piece along which a and b overlap within distance, measured on a;
    // null when none. Lines, and arcs or circles on the same circle.
    static Def* OverlapPiece(const Def& a, const Def& b, double distance);
    // The first tag other than "NT0" of the island's Sections.
    static VokText ToolTag(Island& island);

    int32_t result;
    int32_t machineFlag;
    double gap;
    double tolerance;
    DynPtrArray<Island> referenceIslands;   // owning
    LeadsInfo leads;
    DynPtrArray<Island> spare;
    // Part name of each island handed to Run, in the same order; without
    // them the islands name no parts.
    DynPtrArray<VokText> partNames;         // owning

private:
    bool IsLeftover(const Island* island) const;
    static bool LiesNear(Island& island, Island& other, double reach);
    DynPtrArray<Island> namedIslands;       // owning: copies of Run's islands
    ProgressMonitor* monitor = nullptr;     // the run's bar, may be null
    DynPtrArray<Island> leftovers;          // not owned: chains made from split pieces
};

#endif
