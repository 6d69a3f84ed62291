// SliceToolModel: what the slice tool works on, without its window: the
// pieces (one straight crossed by one sketched cut line at one point) with
// their Process flags and button codes, the button code remembered per
// service, the cut of the processed pieces with the code's fitting centred
// on each cut, and the rebuild of the odd straights a cut leaves in a run.
// The grid of the slice tool dialog shows and edits it.
#ifndef VOK_DESIGN_SLICETOOLMODEL_H
#define VOK_DESIGN_SLICETOOLMODEL_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "geometry/kernel/Point3D.h"

class DesignInterface;
class ItemStruct;
class Line3D;
class ServiceType;
class StraightFiller;
class SystemDef;

// Where the sketched lines cross the straights' axes in plan: for each line
// in order and each straight in order, the point of the straight's real
// axis at the crossing, unless a point already listed lies within the
// tolerance of it. The number of points listed.
int32_t SliceFindCuts(const DynPtrArray<ItemStruct>& straights, const DynPtrArray<Line3D>& lines,
                      DynPtrArray<ItemStruct>& items, DynArray<Point3D>& points,
                      DynArray<int32_t>& lineIndexes);

// The two sizes of the item's end (the diameter first for a round end),
// from its connector, else from the item's size.
void SliceEndSize(ItemStruct* item, int32_t end, double& width, double& depth);

// A straight filler kept by the slice tool for one service, shape and size.
struct SliceFiller
{
    SliceFiller() = default;
    SliceFiller(const SliceFiller&) = delete;
    SliceFiller& operator=(const SliceFiller&) = delete;
    ~SliceFiller();
    StraightFiller* filler = nullptr;
    int32_t service = 0;
    int32_t shape = 0;
    double size1 = 0;
    double size2 = 0;
};

class SliceToolModel
{
public:
    // cutLines stays the caller's.
    SliceToolModel(DesignInterface* designInterface, DynPtrArray<Line3D>* cutLines);
    virtual ~SliceToolModel();
    SliceToolModel(const SliceToolModel&) = delete;
    SliceToolModel& operator=(const SliceToolModel&) = delete;

    // ---- pieces ---------------------------------------------------------
    // The pieces of the job's straights shown in the view under the cut
    // lines, every one to be processed with its service's remembered code;
    // nothing without an interface or lines.
    void BuildPieces();
    int32_t PieceCount() const { return pieces.Count(); }
    ItemStruct* PieceItem(int32_t piece) const;
    // The service of the piece's straight; null when it is not found.
    ServiceType* PieceService(int32_t piece) const;
    // The pieces of the cut line at the index, in piece order.
    int32_t PiecesOfLine(int32_t line, DynArray<int32_t>& out) const;
    void SetProcess(int32_t piece, int32_t on);
    void SetButtonCode(int32_t piece, const VokText& code);
    // Empties the pieces after OK.
    virtual void Clear();

    // The remembered codes, one string value per service name under the
    // product's per-user key. Reading fails quietly to empty codes; writing
    // happens only when a processed piece's code differs from its
    // service's remembered one.
    void LoadRememberedCodes();
    void SaveRememberedCodes();
    static VokText RememberedCodesKey();

    // The distinct button codes of the service's template, in template order.
    static void ServiceButtonCodes(int32_t serviceId, DynArray<VokText>& codes);

    // ---- cutting --------------------------------------------------------
    // Cuts every processed piece's straight at its point, joins the code's
    // fitting between the halves and centres it on the cut.
    void CutPieces();
    // The code's fitting items joined from end a of A, with B turned onto
    // the far end and kept at the cut; the placed items (not B), not yet in
    // the job, appended to out.
    void InsertCutFittings(const VokText& code, DynPtrArray<ItemStruct>& out, ItemStruct* a,
                           int32_t endA, ItemStruct* b, int32_t endB);
    // The main end of the list's items farthest from the point (first found
    // on a tie) and its distance; 0 and farEnd untouched for an empty list.
    // The list is emptied.
    static double FarthestMainEnd(DynPtrArray<ItemStruct>& items, const Point3D& from,
                                  Point3D& farEnd);

    // ---- run rebuilding -------------------------------------------------
    // Before the cut: the stretches of each run between its processed cut
    // points and its ends, as segments whose first point is the run end or
    // the farther cut point.
    void BuildSegments();
    // After the cut: a stretch holding more than one odd straight keeps its
    // straight nearest the first point, refilled to the stretch's far end
    // with catalogue straights; the others leave the job.
    void RebuildSegments();
    void BuildEndTable();
    void FindRunNeighbours(int32_t candidate, DynArray<int32_t>& out) const;
    void GatherRun(ItemStruct* item, DynPtrArray<ItemStruct>& out, Point3D& startSide,
                   Point3D& finishSide) const;
    bool IsStandardLength(int32_t candidate);
    StraightFiller* GetFiller(ItemStruct* item);
    static ItemStruct* NearestMainEnd(const DynPtrArray<ItemStruct>& items, const Point3D& point,
                                      int32_t& end);

    // ---- state ----------------------------------------------------------
    DynPtrArray<SliceFiller> fillerCache{true};
    DynPtrArray<ItemStruct> deleteList{false};
    DesignInterface* designInterface;
    DynArray<int32_t> processFlags;
    DynArray<VokText> rememberedCodes;
    DynArray<VokText> serviceNames;
    DynArray<VokText> buttonCodes;
    DynPtrArray<ItemStruct> pieces{false};
    DynPtrArray<ItemStruct> candidates{false};
    DynPtrArray<ItemStruct> straights{false};
    DynArray<Point3D> cutPoints;
    DynArray<int32_t> lineIndexes;
    DynPtrArray<Line3D>* cutLines;
    DynPtrArray<Line3D> segments{true};
    DynArray<int32_t> endServices;
    DynArray<Point3D> startPoints;
    DynArray<Point3D> finishPoints;
    DynArray<Point3D> startDirections;
    DynArray<Point3D> finishDirections;
    // The start end's two sizes; the second -1 for a round end.
    DynArray<Point3D> endSizes;
};

#endif
