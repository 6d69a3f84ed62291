/*
 * Keeps the settings for cutting a pocket: a finishing and a roughing tool by name, their
 * diameters, a list of pass values, the method, the raster angle and the overlap. The diameters
 * are looked up from a machine by the two Refresh methods and stay as they are until the next
 * call. Assign and Serialise carry them along with the names, so a copied or loaded object has the
 * diameters of the last lookup. Create supplies the blank object that the registry needs for the
 * stored class.
 */
#include "geometry/flat/PocketControl.h"

#include <new>

#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// Tool diameter of the named tool, 0 when the machine does not know it.
double ToolDiameter(MachineInfo& machine, const VokText& name)
{
    double diameter = 0;
    ToolInfo* tool = machine.ToolAt(machine.FindTool(name.CStr(), true));
    if (tool)
        tool->GetItem(u"TI133", diameter);
    return diameter;
}

} // namespace

// Both tools start with the same name, and the diameters are 0 until they are refreshed against a
// machine.
PocketControl::PocketControl(double value, const char16_t* name, int pocketMethod, double angle,
                             double overlapValue)
    : pocketValue(value), finishDiameter(0), roughDiameter(0), finishTool(name),
      roughTool(name), overlap(overlapValue), method(pocketMethod), rasterAngle(angle)
{
}

PocketControl::~PocketControl() = default;

uint32_t PocketControl::ClassId() const
{
    return ClassIdValue;
}

Storable* PocketControl::Create()
{
    return new (std::nothrow) PocketControl(0, nullptr, 0, 0, 0);
}

void PocketControl::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // The check makes repeated calls harmless, as the class is registered just once.
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &PocketControl::Create, ClassIdValue, u"PocketControl");
}

void PocketControl::Assign(const PocketControl& source)
{
    // Needed because clearing the pass values below would also empty the source if both were the
    // same object.
    if (&source == this)
        return;
    pocketValue = source.pocketValue;
    finishTool.Assign(source.finishTool);
    passValues.RemoveAll();
    DynArray<double>& from = const_cast<DynArray<double>&>(source.passValues);
    for (int32_t i = 0; i < from.Count(); ++i)
        passValues.InsertAt(from.At(i), -1);
    roughTool.Assign(source.roughTool);
    method = source.method;
    rasterAngle = source.rasterAngle;
    overlap = source.overlap;
    finishDiameter = source.finishDiameter;
    roughDiameter = source.roughDiameter;
}

double PocketControl::RefreshFinishDiameter(MachineInfo& machine)
{
    finishDiameter = 0;
    finishDiameter = ToolDiameter(machine, finishTool);
    return finishDiameter;
}

double PocketControl::RefreshRoughDiameter(MachineInfo& machine)
{
    roughDiameter = 0;
    roughDiameter = ToolDiameter(machine, roughTool);
    return roughDiameter;
}

// The order of the transfers is the stored layout, and the same calls serve reading and writing,
// so a field moved here changes both.
void PocketControl::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(pocketValue);
    archive.TransferDouble(finishDiameter);
    archive.TransferText(finishTool);
    int32_t n = passValues.Count();
    // When writing, this stores the number of pass values; when reading, it replaces n with the
    // stored number.
    archive.TransferInt32(n);
    if (archive.IsReading()) {
        passValues.RemoveAll();
        // The stored count is checked before it drives the loop. If it does not fit, the list
        // stays empty, and an archive error ends the loop early.
        if (n != 0 && archive.CountFits(n, 4)) {
            for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
                double v = 0;
                archive.TransferDouble(v);
                passValues.InsertAt(v, -1);
            }
        }
    } else {
        for (int32_t i = 0; i < n; ++i)
            archive.TransferDouble(passValues.At(i));
    }
    archive.TransferText(roughTool);
    archive.TransferInt32(method);
    archive.TransferDouble(rasterAngle);
    archive.TransferDouble(overlap);
    archive.EndObject();
}
