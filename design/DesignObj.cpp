/*
 * Keeps a design's network consistent through loading, copying and saving. Sections refer to their
 * nodes by list index in stored form and by pointer in use, and most of the code converts between
 * the two. Serialise writes indexes taken from the pointers; after a read only the nodes and
 * fittings are numbered, so PrepareNetwork has to run before the connections are used.
 * PrepareNetwork numbers everything, resolves the ends and rebuilds the section lists of the
 * nodes. Clone copies the objects slot by slot and ends with the same preparation, so the copy
 * never depends on the original's nodes.
 */
#include "design/DesignObj.h"

#include <cmath>

#include "core/VokMath.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "item/ItemStruct.h"
#include "persist/StoreArchive.h"
#include "persist/StoredObjectList.h"
#include "persist/StoredValueList.h"

namespace {

// A list of objects whose unknown classes stop the read with the archive's
// error; trailing empty slots are dropped.
template <class T>
void TransferStrictList(StoreArchive& archive, DynPtrArray<T>& list)
{
    if (!archive.IsReading()) {
        WriteStoredObjectList(archive, list);
        return;
    }
    list.DeleteAll();
    int32_t n = 0;
    archive.Transfer(n);
    // The count comes from the archive and is checked before the loop: each entry needs at least 4
    // bytes, so a huge count from a damaged archive is refused at once. An error already raised is
    // kept as the first cause.
    if (n < 0 || !archive.CountFits(n, 4)) {
        if (!archive.ErrorBits())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        return;
    }
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        Storable* made = archive.ReadNewObject();
        // An object of another class is deleted and leaves an empty slot, so the entries after it
        // keep their indexes.
        T* object = dynamic_cast<T*>(made);
        if (!object)
            delete made;
        list.InsertAt(object, -1);
    }
    // Only trailing empty slots go. Removing one in the middle would shift the later entries,
    // which are addressed by index.
    while (list.Count() > 0 && !list.Last())
        list.RemoveAt(list.Count() - 1, true);
}

// A stored list of objects that is read and dropped.
void SkipObjectList(StoreArchive& archive)
{
    // The list owns what is read, so the dropped objects are freed when it goes out of scope, also
    // after an error.
    DynPtrArray<Storable> dropped(true);
    int32_t n = 0;
    archive.Transfer(n);
    // When writing, the zero count just transferred is the whole list.
    if (!archive.IsReading())
        return;
    if (n < 0 || !archive.CountFits(n, 4)) {
        if (!archive.ErrorBits())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        return;
    }
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i)
        dropped.InsertAt(archive.ReadNewObjectSkipping(), -1);
}

template <class T>
void DropEmptySlots(DynPtrArray<T>& list)
{
    // Runs backwards so that a removal does not shift slots still to be visited. Indexes of later
    // entries do change, so numbers must be renewed afterwards.
    for (int32_t i = list.Count() - 1; i >= 0; --i)
        if (!list.Items()[i])
            list.RemoveAt(i, false);
}

} // namespace

DesignObj::DesignObj() = default;

DesignObj::~DesignObj()
{
    // The circuits are plain pointers that their array does not free.
    ClearCircuits();
}

Storable* DesignObj::Create()
{
    return new DesignObj();
}

void DesignObj::ClearCircuits()
{
    for (int32_t i = 0; i < circuits.Count(); ++i)
        delete circuits.At(i);
    // Emptied after the deletes so that no freed pointer stays behind and a second call does
    // nothing.
    circuits.RemoveAll();
}

DynArray<int32_t>* DesignObj::CopySelectedSections(DynArray<int32_t>* list) const
{
    if (list)
        list->Assign(selectedSections);
    return list;
}

DynArray<int32_t>* DesignObj::CopySelectedNodes(DynArray<int32_t>* list) const
{
    if (list)
        list->Assign(selectedNodes);
    return list;
}

// Reading the count also empties the list, so a second call gives 0.
int32_t DesignObj::TakeStandardDiameterCount()
{
    const int32_t n = standardDiameters.Count();
    standardDiameters.RemoveAll();
    return n;
}

int32_t DesignObj::TakeStandardRectCount()
{
    // The widths stand for both lists, since AddStandardRectSize adds to the two as a pair. They
    // have to be cleared together to stay matched.
    const int32_t n = standardWidths.Count();
    standardWidths.RemoveAll();
    standardDepths.RemoveAll();
    return n;
}

// One number carries either kind of index. Values from -9 up are node indexes and pass unchanged,
// so -1 stays "none". Lower values are fittings: -10 is fitting 0 and -13 is fitting 3.
int32_t DesignObj::DecodeNodeIndex(int32_t value, int32_t& isFitting)
{
    if (value >= -9) {
        isFitting = 0;
        return value;
    }
    isFitting = 1;
    return -value - 10;
}

// Null when the database has no servicing data or does not find the id, which is why the getters
// below each have a default.
ServiceType* DesignObj::GetService() const
{
    ServicingInfo* services = VokDatabase::Get()->services;
    return services ? services->services.FindService(serviceId) : nullptr;
}

int32_t DesignObj::GetServiceFluidType() const
{
    const ServiceType* service = GetService();
    return service ? service->fluidId : 1;
}

int32_t DesignObj::GetServiceFlowType() const
{
    const ServiceType* service = GetService();
    return service ? service->flowKind : 0;
}

int32_t DesignObj::GetServiceNodeSetting() const
{
    const ServiceType* service = GetService();
    return service ? service->furtherValue3 : 0;
}

void DesignObj::AddStandardDiameter(double diameter)
{
    standardDiameters.InsertAt(diameter, -1);
}

void DesignObj::AddStandardRectSize(double width, double depth)
{
    standardWidths.InsertAt(width, -1);
    standardDepths.InsertAt(depth, -1);
}

// Number is the place in the object's own list, empty slots counted. Nodes and fittings are
// numbered separately, so the same number can occur in both.
void DesignObj::NumberNodes()
{
    for (int32_t i = 0; i < nodes.Count(); ++i)
        if (LineNode* node = nodes.Items()[i])
            node->Number = i;
    for (int32_t i = 0; i < fittings.Count(); ++i)
        if (DesignFitting* fitting = fittings.Items()[i])
            fitting->Number = i;
}

// Rebuilds the connections in passes that depend on their order: numbers first, then end pointers
// and symbol angles, then clearing the nodes that changed, then attaching the sections, and last
// putting the straight run first.
void DesignObj::PrepareNetwork()
{
    NumberNodes();
    for (int32_t i = 0; i < sections.Count(); ++i)
        if (LineSection* section = sections.Items()[i])
            section->Number = i;

    for (int32_t i = 0; i < sections.Count(); ++i) {
        LineSection* section = sections.Items()[i];
        if (!section)
            continue;
        LineNode* end = GetEndNode(section);
        if (!end)
            continue;
        LineNode* start = GetStartNode(section);
        // The pointers are set only as a pair. A section with one missing end keeps what it had,
        // and the attaching pass skips it if either pointer is null.
        if (start) {
            section->StartNode = start;
            section->EndNode = end;
        }
        if (!end->IsDesignFitting())
            continue;
        Point3D d = start ? (end->Position - start->Position).Unit() : Point3D();
        double angle;
        // A run that is not too steep gives its direction in plan. For a run of (4, 0, 3) the unit
        // z is 0.6, so it is flattened to (1, 0, 0). A run of (0, 0, 5) has z = 1 and no direction
        // in plan, so the branch below uses the start node's first inlet instead.
        if (std::fabs(d.z) < 0.8) {
            d.z = 0;
            d.Normalise();
            angle = AngleOf(d.y, d.x, false, 0.01);
        } else if (start) {
            Point3D feed = start->GetInletCount() > 0 && start->GetInlet(0)
                               ? start->GetInlet(0)->GetDirection()
                               : Point3D();
            feed.z = 0;
            angle = AngleOf(feed.y, feed.x, false, 0.01);
        } else {
            d.y = 0;
            d.Normalise();
            angle = AngleOf(d.z, d.x, false, 0.01);
        }
        end->SetSymbolRotation(angle);
    }

    const int32_t setting = GetServiceNodeSetting();
    for (int32_t i = 0; i < nodes.Count(); ++i) {
        LineNode* node = nodes.Items()[i];
        if (!node)
            continue;
        if (removedSections.Count() > 0) {
            for (int32_t k = 0; k < node->GetSectionCount(); ++k) {
                LineSection* s = node->GetSectionAt(k);
                bool removed = false;
                // The removed sections are compared by address only; nothing is read from them.
                for (int32_t r = 0; r < removedSections.Count() && !removed; ++r)
                    removed = removedSections.Items()[r] == s;
                if (removed) {
                    node->NeedsUpdate = 1;
                    break;
                }
            }
        }
        // Must come before the sections are attached again, since clearing later would lose the
        // new connections.
        if (node->NeedsUpdate) {
            node->ClearInSections();
            node->ClearOutSections();
            node->SetNeedsFill(setting);
        }
    }

    for (int32_t i = 0; i < sections.Count(); ++i) {
        LineSection* section = sections.Items()[i];
        if (!section || !section->StartNode || !section->EndNode)
            continue;
        section->StartNode->AddOutSection(section, 1);
        section->EndNode->AddInSection(section, 1);
    }

    for (int32_t i = 0; i < nodes.Count(); ++i) {
        LineNode* node = nodes.Items()[i];
        // With one section in and several out, the out section that runs on in the same direction
        // is swapped into the first place. With in along (1, 0, 0) and outs along (0, 1, 0) and
        // (1, 0, 0), the two outs change places.
        if (!node || node->InSections.Count() != 1 || node->OutSections.Count() <= 1)
            continue;
        const Point3D in = node->InSections.Items()[0]->GetDirection();
        for (int32_t k = 1; k < node->OutSections.Count(); ++k) {
            LineSection* out = node->OutSections.Items()[k];
            if (out && out->GetDirection().IsNear(in, 0.001)) {
                node->OutSections.Items()[k] = node->OutSections.Items()[0];
                node->OutSections.Items()[0] = out;
                // The new order can change what the node is, so it is marked for
                // ClassifyChangedNodes.
                node->NeedsUpdate = 1;
                break;
            }
        }
    }
}

// Makes a deep copy whose connections are built anew. The keepLinks flag decides whether the
// stored values come along. Selection, circuits and removed sections are not copied.
DesignObj* DesignObj::Clone(int32_t keepLinks) const
{
    DesignObj* copy = new DesignObj();
    copy->annotation.CopyFrom(annotation);
    copy->carryOver.CopyFrom(carryOver);
    copy->serviceId = serviceId;
    copy->units.CopyFrom(units);
    if (keepLinks)
        copy->storedValues.Assign(storedValues);
    copy->name = name;
    copy->defaultSectionType = defaultSectionType;
    copy->toolValue1 = toolValue1;
    copy->toolValue2 = toolValue2;
    for (int32_t i = 0; i < fittings.Count(); ++i) {
        const DesignFitting* fitting = fittings.Items()[i];
        // The clone comes back as a LineNode, so its class is checked and a clone of another class
        // is deleted. Its slot is then empty but kept, so indexes stay the same as in the
        // original.
        LineNode* clone = fitting ? fitting->Clone(1) : nullptr;
        DesignFitting* asFitting = dynamic_cast<DesignFitting*>(clone);
        if (clone && !asFitting)
            delete clone;
        if (asFitting) {
            asFitting->ClearInSections();
            asFitting->ClearOutSections();
        }
        copy->fittings.InsertAt(asFitting, -1);
    }
    copy->origin = origin;
    for (int32_t i = 0; i < constraints.Count(); ++i) {
        const DesignConstraints* set = constraints.Items()[i];
        copy->constraints.InsertAt(set ? new DesignConstraints(*set) : nullptr, -1);
    }
    for (int32_t i = 0; i < nodes.Count(); ++i) {
        const LineNode* node = nodes.Items()[i];
        LineNode* clone = node ? node->Clone(1) : nullptr;
        if (clone) {
            // The copy must not refer to sections of the original; PrepareNetwork attaches its
            // own.
            clone->ClearInSections();
            clone->ClearOutSections();
            clone->FittingType = node->FittingType;
        }
        copy->nodes.InsertAt(clone, -1);
    }
    for (int32_t i = 0; i < sections.Count(); ++i) {
        const LineSection* section = sections.Items()[i];
        LineSection* clone = section ? section->Clone(1) : nullptr;
        if (clone) {
            clone->Shape = section->Shape;
            // The live pointer takes precedence over the stored number. This needs the original's
            // nodes to be numbered by their present places.
            if (section->StartNode)
                clone->StartNodeNumber = section->StartNode->Number;
            if (section->EndNode)
                clone->EndNodeNumber = section->EndNode->Number;
        }
        copy->sections.InsertAt(clone, -1);
    }
    copy->referencePoints.Assign(referencePoints);
    copy->currentConstraint = currentConstraint;
    copy->sourceNode = sourceNode;
    copy->standardDiameters.Assign(standardDiameters);
    copy->standardWidths.Assign(standardWidths);
    copy->standardDepths.Assign(standardDepths);
    copy->defaultShape = defaultShape;
    copy->id = id;
    // Has to come last, because it resolves the copied numbers into pointers to the copy's own
    // nodes.
    copy->PrepareNetwork();
    return copy;
}

// One routine reads and writes, so the order of the transfers is the stored layout and cannot be
// changed for one direction alone.
void DesignObj::Serialise(StoreArchive& archive)
{
    if (archive.IsReading()) {
        processed = 0;
    } else {
        // The sections name their nodes by the nodes' places in the list.
        DropEmptySlots(nodes);
        DropEmptySlots(sections);
        // Numbers are renewed after the empty slots are gone: in a list of node, empty slot, node,
        // the last one changes from 2 to 1.
        NumberNodes();
    }
    archive.TransferObject(&origin);
    archive.Transfer(sourceNode);
    archive.Transfer(id);
    archive.Transfer(serviceId);
    // This text and the two values after it only hold their place in the layout: written empty or
    // zero, and dropped when read.
    VokText unusedText;
    archive.TransferText(unusedText);
    double unusedValue = 0;
    archive.TransferDouble(unusedValue);
    unusedValue = 0;
    archive.TransferDouble(unusedValue);
    archive.TransferObject(&carryOver);
    archive.TransferText(name);

    archive.NextSection();
    int32_t zero = 0;
    archive.Transfer(zero);
    DropEmptySlots(nodes);
    DropEmptySlots(sections);
    if (!archive.IsReading()) {
        for (int32_t i = 0; i < sections.Count(); ++i) {
            LineSection* section = sections.Items()[i];
            // Brings the stored numbers in line with the renewed node numbers. A section without a
            // resolved pointer keeps the number it had.
            if (section->StartNode && section->StartNode->Number >= 0)
                section->StartNodeNumber = section->StartNode->Number;
            if (section->EndNode && section->EndNode->Number >= 0)
                section->EndNodeNumber = section->EndNode->Number;
        }
    }

    archive.NextSection();
    TransferStoredObjectList(archive, nodes, StoredListSlots::KeepSlots);
    archive.NextSection();
    TransferStoredObjectList(archive, sections, StoredListSlots::KeepSlots);
    archive.NextSection();
    TransferStrictList(archive, constraints);
    archive.NextSection();
    // Two lists are stored here that the design does not keep. They still have to be read through,
    // or the fittings after them would start at the wrong place.
    SkipObjectList(archive);
    archive.NextSection();
    SkipObjectList(archive);
    TransferStrictList(archive, fittings);
    archive.TransferObject(&annotation);
    TransferStoredValueList(archive, storedValues);

    archive.NextSection();
    unusedText.Clear();
    archive.TransferText(unusedText);
    unusedText.Clear();
    archive.TransferText(unusedText);
    for (int32_t slot = 0; slot < DesignUnits::SlotCount; ++slot)
        archive.Transfer(units.units[slot]);
    archive.Transfer(flags);
    archive.Transfer(units.frictionMethod);
    TransferStoredObjectValues(archive, referencePoints);
    archive.EndObject();
    // Only the numbers are set. The section ends still have to be resolved by PrepareNetwork or
    // ResolveSectionEnds.
    if (archive.IsReading())
        NumberNodes();
}
