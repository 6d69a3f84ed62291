// Duct-board edges: the Section each board edge is cut in (plain cut,
// groove or bevel) and the fold points of radial folds along a panel.
#include "patterns/base/Pattern.h"

#include <cmath>

#include "core/Point2D.h"
#include "core/UiText.h"
#include "core/VokMath.h"
#include "database/ConnectorDatabase.h"
#include "database/ConnectorInfo.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Section.h"
#include "item/ConnDef.h"
#include "manufacture/machines/DuctBoardWorker.h"

namespace {

// No radial fold is split into more pieces than this.
constexpr int32_t kBoardEdgeFoldLimit = 10000;

// The kerf mode of a cut text; the layer table carries none, so the kerf is
// off until the groove rule below sets it.
int32_t BoardEdgeLayerKerf(const VokText&)
{
    return 0;
}

bool BoardEdgeHasBevel(const DuctBoardWorker* worker, int32_t position)
{
    if (!worker)
        return false;
    for (int32_t i = 0; i < worker->Count(); ++i) {
        const DuctBoardInfo* fold = worker->FoldAt(i);
        if (fold && fold->mPosition == position && fold->kind == DuctBoardInfo::Bevel)
            return true;
    }
    return false;
}

// Offers the point to the records at the position in order; a record keeps
// no two points closer than the tolerance.
bool BoardEdgeAddFoldPoint(DuctBoardWorker& worker, int32_t position, const Point2D& p,
                           double tolerance)
{
    for (int32_t r = 0; r < worker.Count(); ++r) {
        DuctBoardInfo* fold = worker.FoldAt(r);
        if (!fold || fold->mPosition != position)
            continue;
        bool tooClose = false;
        for (int32_t i = 0; i < fold->points.Count() && !tooClose; ++i) {
            const Point2D& q = fold->points.At(i);
            tooClose = std::hypot(q.X() - p.X(), q.Y() - p.Y()) < tolerance;
        }
        if (tooClose)
            continue;
        fold->points.InsertAt(p, -1);
        worker.pointFolds.InsertAt(r, -1);
        worker.pointIndexes.InsertAt(fold->points.Count() - 1, -1);
        return true;
    }
    return false;
}

} // namespace

void Pattern::StartBoardEdgeSection(int32_t isEndEdge, int32_t end)
{
    VokDatabase* db = VokDatabase::Get();
    if (!db)
        return;
    const int32_t grooveMachine = db->takeOff.GetMachineInt(19);

    // An end whose connector entry has a board edge value is cut like a groove.
    double edgeValue = 0;
    if (isEndEdge) {
        const ConnDef* record = GetEndConnDef(end, 0);
        if (record && record->connector != 0 && record->endKind == 1) {
            const ConnectorInfo* entry = db->connectors.GetConnector(record->connector, true);
            if (entry && !entry->name.Equals(VokText(UiText(38))))
                edgeValue = entry->GetEndValue();
        }
    }
    const bool bevel = BoardEdgeHasBevel(boardWorker, end);

    int32_t plainKerf = db->takeOff.GetMachineInt(18);
    VokText cut, mark;
    db->GetCutTypeCode(cut, 0, 0);
    db->GetCutTypeCode(mark, 1, 0);
    const VokText groove = db->takeOff.GetMachineText(0);
    if (grooveMachine == 0 && !mark.IsEmpty() && groove.Find(mark, 1) == 1)
        plainKerf = 1;
    const int32_t cutKerf = BoardEdgeLayerKerf(cut);
    const int32_t grooveKerf = BoardEdgeLayerKerf(groove);

    UseSeam(1, 2, 1, 0);
    if (!isEndEdge || edgeValue != 0 || bevel) {
        StartNamedSection(plainKerf ? cutKerf : grooveKerf, groove);
        if (!currentSection)
            return;
        if (seamNumber > 0)
            currentSection->SetSeam(seamIndex, seamSide, seamAllowanceOn, seamNumber, seamFourth);
        if (plainKerf)
            currentSection->AddTool(cut.CStr(), 0, -1);
    } else {
        StartNamedSection(cutKerf, cut);
        if (!currentSection)
            return;
    }
    if (currentSection->ToolName(0).Equals(groove))
        currentSection->kerf = developSwitches.boardFace == 0 ? 2 : 1;
}

int32_t Pattern::AddRadialFoldPoints(DuctBoardInfo* record, int32_t position, double length,
                                     double angle, const Point2D& from)
{
    if (!record || record->kind != DuctBoardInfo::RadialFold)
        return 0;
    DuctBoardWorker* worker = GetBoardWorker();
    if (!worker)
        return 0;
    const double tolerance = 10 * GetLengthTolerance();
    BoardEdgeAddFoldPoint(*worker, position, Point2D(penX, penY), tolerance);

    // A pitch of 0 (or a count below 1) leaves the panel one piece.
    const double value = developSwitches.radialFoldValue;
    double pieces = 1;
    if (developSwitches.radialFoldFixedCount)
        pieces = std::trunc(value);
    else if (value > 0)
        pieces = std::floor(length / value + 0.5);
    if (!(pieces >= 1))
        pieces = 1;
    const int32_t n = pieces > kBoardEdgeFoldLimit ? kBoardEdgeFoldLimit : int32_t(pieces);
    if (!(length > 0))
        return 1;

    const double spacing = length / n;
    const double c = CosDeg(angle), s = SinDeg(angle);
    for (int32_t k = 1; k < n; ++k) {
        const double t = k * spacing;
        BoardEdgeAddFoldPoint(*worker, position, Point2D(from.X() + t * c, from.Y() + t * s),
                              tolerance);
    }
    return n;
}
