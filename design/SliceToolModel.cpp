// The slice tool's pieces, their choices and the codes remembered per service.
#include "design/SliceToolModel.h"

#include <cmath>

#include "app/ProductKey.h"
#include "database/VokDatabase.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "design/DesignInterface.h"
#include "design/LineNode.h"
#include "design/StraightFiller.h"
#include "geometry/model3d/Def3D.h"
#include "item/ItemStruct.h"
#include "persist/RegistryKey.h"

namespace {

// Finds where the drawn lines cross the visible straights and keeps the user's choices for each
// crossing, called a piece. BuildPieces collects the straights, lets SliceFindCuts fill the pieces
// and gives each one a process flag and a button code. The lists of items, points, line indexes,
// flags and codes run in parallel, so one piece number addresses them all. Service names and
// remembered codes form a second parallel pair, read from the registry by LoadRememberedCodes and
// written back by SaveRememberedCodes.
ServicingInfo* SliceServices()
{
    VokDatabase* database = VokDatabase::Get();
    return database ? database->services : nullptr;
}

bool SliceNearPoint(const Point3D& a, const Point3D& b, double tol)
{
    // Compares axis by axis, so the tolerance spans a box around the point rather than a sphere.
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

// Where the plan segments p0-p1 and q0-q1 cross, as the fraction along p;
// false when they are parallel or cross outside either (within tol).
bool SlicePlanCrossing(const Point3D& p0, const Point3D& p1, const Point3D& q0, const Point3D& q1,
                  double tol, double& t)
{
    // Z is ignored, so a line drawn at another height still crosses the straight. For p from (0,0)
    // to (10,0) and q from (4,-5) to (4,5), the denominator is 100, t is 0.4 and u is 0.5.
    const double rx = p1.x - p0.x, ry = p1.y - p0.y;
    const double sx = q1.x - q0.x, sy = q1.y - q0.y;
    const double lr = std::sqrt(rx * rx + ry * ry), ls = std::sqrt(sx * sx + sy * sy);
    // A vertical straight has no length in plan and is rejected here, before the lengths are used
    // as divisors.
    if (lr <= tol || ls <= tol)
        return false;
    const double denominator = rx * sy - ry * sx;
    // The denominator is the product of the lengths and the sine of the angle between them, so
    // scaling the limit by the lengths makes it a test of the angle alone.
    if (std::fabs(denominator) <= 1e-12 * lr * ls)
        return false;
    const double qx = q0.x - p0.x, qy = q0.y - p0.y;
    t = (qx * sy - qy * sx) / denominator;
    const double u = (qx * ry - qy * rx) / denominator;
    // Turns the length tolerance into a fraction of each segment: 1 on a length of 100 allows 0.01
    // beyond either end.
    const double tt = tol / lr, tu = tol / ls;
    if (t < -tt || t > 1 + tt || u < -tu || u > 1 + tu)
        return false;
    // A crossing accepted just outside the end is pulled onto it, so the cut point never lies off
    // the straight.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return true;
}

}  // namespace

void SliceEndSize(ItemStruct* item, int32_t end, double& width, double& depth)
{
    width = item->GetEndConnWidth(end);
    depth = item->GetEndConnDepth(end);
    // The end's own size is the fallback, asked for when neither connection size is positive; one
    // positive value is enough to keep both.
    if (width <= 0 && depth <= 0)
        item->GetEndSize(end, width, depth);
}

int32_t SliceFindCuts(const DynPtrArray<ItemStruct>& straights, const DynPtrArray<Line3D>& lines,
                      DynPtrArray<ItemStruct>& items, DynArray<Point3D>& points,
                      DynArray<int32_t>& lineIndexes)
{
    // Each hit adds one entry to items, points and lineIndexes together, which keeps the three in
    // step.
    const double tol = DesignLengthTolerance();
    int32_t found = 0;
    for (int32_t l = 0; l < lines.Count(); ++l) {
        const Line3D* line = lines.Items()[l];
        if (!line)
            continue;
        for (int32_t s = 0; s < straights.Count(); ++s) {
            ItemStruct* item = straights.Items()[s];
            if (!item)
                continue;
            int32_t a = 0, b = 1;
            item->GetMainEnds(a, b);
            const Point3D start = item->GetEndPoint(a), finish = item->GetEndPoint(b);
            double t = 0;
            if (!SlicePlanCrossing(start, finish, line->GetStart(), line->GetEnd(), tol, t))
                continue;
            // The fraction is applied to the full 3D straight, so the height comes from the
            // straight and not from the line. A straight rising from 0 to 100 and crossed at 0.4
            // is cut at height 40.
            const Point3D at = start.Plus(finish.Minus(start).Times(t));
            bool listed = false;
            // The check covers the points of all lines so far, so two lines crossing a straight at
            // the same place give one piece, which belongs to the earlier line.
            for (int32_t k = 0; !listed && k < points.Count(); ++k)
                listed = SliceNearPoint(points.At(k), at, tol);
            if (listed)
                continue;
            items.InsertAt(item, -1);
            points.InsertAt(at, -1);
            lineIndexes.InsertAt(l, -1);
            ++found;
        }
    }
    return found;
}

SliceToolModel::SliceToolModel(DesignInterface* di, DynPtrArray<Line3D>* lines)
    : designInterface(di), cutLines(lines)
{
}

SliceToolModel::~SliceToolModel() = default;

ItemStruct* SliceToolModel::PieceItem(int32_t piece) const
{
    return piece >= 0 && piece < pieces.Count() ? pieces.Items()[piece] : nullptr;
}

ServiceType* SliceToolModel::PieceService(int32_t piece) const
{
    ItemStruct* item = PieceItem(piece);
    ServicingInfo* services = SliceServices();
    return item && services ? services->services.FindService(item->service) : nullptr;
}

int32_t SliceToolModel::PiecesOfLine(int32_t line, DynArray<int32_t>& out) const
{
    // Matches are appended to what out already holds, while the result counts the new ones alone.
    int32_t n = 0;
    DynArray<int32_t>& indexes = const_cast<DynArray<int32_t>&>(lineIndexes);
    for (int32_t j = 0; j < indexes.Count(); ++j)
        if (indexes.At(j) == line) {
            out.InsertAt(j, -1);
            ++n;
        }
    return n;
}

void SliceToolModel::SetProcess(int32_t piece, int32_t on)
{
    // Any nonzero value is stored as 1, the value SaveRememberedCodes tests for. An unknown piece
    // is ignored.
    if (piece >= 0 && piece < processFlags.Count())
        processFlags.At(piece) = on ? 1 : 0;
}

void SliceToolModel::SetButtonCode(int32_t piece, const VokText& code)
{
    if (piece >= 0 && piece < buttonCodes.Count())
        buttonCodes.At(piece) = code;
}

void SliceToolModel::BuildPieces()
{
    // Without an interface or lines the earlier pieces stay as they are.
    if (!designInterface || !cutLines || cutLines->Count() == 0)
        return;
    pieces.Clear();
    processFlags.RemoveAll();
    buttonCodes.RemoveAll();
    cutPoints.RemoveAll();
    lineIndexes.RemoveAll();
    candidates.Clear();
    designInterface->CollectVisibleItems(candidates, 1);
    straights.Clear();
    for (int32_t i = 0; i < candidates.Count(); ++i)
        if (DesignItemIsStraight(candidates.Items()[i], false))
            straights.InsertAt(candidates.Items()[i], -1);
    SliceFindCuts(straights, *cutLines, pieces, cutPoints, lineIndexes);
    // Each service name is listed once, however many pieces share it; its position also indexes
    // rememberedCodes.
    serviceNames.RemoveAll();
    for (int32_t i = 0; i < pieces.Count(); ++i) {
        processFlags.InsertAt(1, -1);
        // The blank code holds the piece's place and stays for a piece whose service is not found.
        buttonCodes.InsertAt(VokText(), -1);
        if (ServiceType* service = PieceService(i))
            if (serviceNames.Find(service->name) < 0)
                serviceNames.InsertAt(service->name, -1);
    }
    // Must come after the names are complete, since it reads one code per name, and before the
    // loop that hands the codes to the pieces.
    LoadRememberedCodes();
    for (int32_t i = 0; i < pieces.Count(); ++i)
        if (ServiceType* service = PieceService(i)) {
            const int32_t k = serviceNames.Find(service->name);
            if (k >= 0 && k < rememberedCodes.Count())
                buttonCodes.At(i) = rememberedCodes.At(k);
        }
}

void SliceToolModel::Clear()
{
    // Service names and remembered codes are left alone; BuildPieces fills both anew.
    pieces.Clear();
    cutPoints.RemoveAll();
    processFlags.RemoveAll();
    buttonCodes.RemoveAll();
    candidates.Clear();
    straights.Clear();
    lineIndexes.RemoveAll();
}

VokText SliceToolModel::RememberedCodesKey()
{
    // Loading and saving both take the path from here, so they meet at the same key.
    VokText key = GetProductRegistryKey(nullptr, true);
    key.Append(u"COMMON\\SLICETOOL");
    return key;
}

void SliceToolModel::LoadRememberedCodes()
{
    rememberedCodes.RemoveAll();
    // One blank per name comes first, so the list matches serviceNames even when the key cannot be
    // opened.
    for (int32_t i = 0; i < serviceNames.Count(); ++i)
        rememberedCodes.InsertAt(VokText(), -1);
    const VokText path = RememberedCodesKey();
    RegistryKey key(path.CStr(), RegistryKey::OpenRead);
    if (!key.IsOpen())
        return;
    for (int32_t i = 0; i < serviceNames.Count(); ++i)
        rememberedCodes.At(i) = key.GetString(serviceNames.At(i).CStr());
}

void SliceToolModel::SaveRememberedCodes()
{
    bool changed = false;
    for (int32_t i = 0; i < pieces.Count() && i < processFlags.Count(); ++i) {
        // Pieces switched off do not influence what is remembered.
        ServiceType* service = processFlags.At(i) == 1 ? PieceService(i) : nullptr;
        if (!service)
            continue;
        const int32_t k = serviceNames.Find(service->name);
        if (k < 0 || k >= rememberedCodes.Count())
            continue;
        // There is one code per service, so with several differing pieces the last one processed
        // wins: codes A and then B leave B.
        if (buttonCodes.At(i).CompareNatural(rememberedCodes.At(k), true, false) != 0) {
            rememberedCodes.At(k) = buttonCodes.At(i);
            changed = true;
        }
    }
    // The registry is opened for writing only after a code has changed.
    if (!changed)
        return;
    const VokText path = RememberedCodesKey();
    RegistryKey key(path.CStr(), RegistryKey::OpenWrite | RegistryKey::OpenCreate);
    if (!key.IsOpen())
        return;
    for (int32_t k = 0; k < serviceNames.Count(); ++k)
        key.SetString(serviceNames.At(k).CStr(), rememberedCodes.At(k).CStr());
}

void SliceToolModel::ServiceButtonCodes(int32_t serviceId, DynArray<VokText>& codes)
{
    ServicingInfo* services = SliceServices();
    ServiceType* service = services ? services->services.FindService(serviceId) : nullptr;
    SystemDef* systemDef = service ? services->GetTemplate(service->templateId) : nullptr;
    // A missing service or template ends the loop at once and leaves codes as it was. Codes
    // already in the list are not added again, so calls for several services can share one list.
    for (int32_t t = 0; systemDef && t < systemDef->tabs.Count(); ++t) {
        const ButtonTab* tab = systemDef->tabs.Items()[t];
        for (int32_t b = 0; tab && b < tab->buttons.Count(); ++b) {
            const ScriptCmds* button = tab->buttons.Items()[b];
            if (button && !button->code.IsEmpty() && codes.Find(button->code) < 0)
                codes.InsertAt(button->code, -1);
        }
    }
}
