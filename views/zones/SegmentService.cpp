/*
 * Keeps track of the sections one service has made in a design object, as indices at rest and as
 * pointers during a fill. BeginFill turns the base index into a pointer and obtains a first
 * bridging section; EndFill looks the pointers up again and stores where they now stand. Removal
 * blanks slots in the design's arrays instead of closing them up, so the remaining indices keep
 * pointing at the same sections.
 */
#include "views/zones/SegmentService.h"

#include "design/DesignObj.h"
#include "design/LineNode.h"
#include "design/LineSection.h"

namespace {

// No design object gives id 0, the value RemoveSection later compares against.
uint64_t ObjectIdOf(const DesignObj* design)
{
    if (!design)
        return 0;
    int64_t id = 0;
    design->GetId(id);
    return uint64_t(id);
}

// A null section gives -1 at once; without that test it would match the first blanked slot.
int32_t IndexOfSection(DesignObj& design, const LineSection* section)
{
    for (int32_t i = 0; section && i < design.sections.Count(); ++i)
        if (design.sections.At(i) == section)
            return i;
    return -1;
}

// Frees the node's slot (searched from both ends) when nothing holds it.
void DropNodeIfLoose(DesignObj& design, LineNode* node)
{
    // A node stays while it is a design fitting or some section still meets it.
    if (!node || node->IsDesignFitting() || node->HasSections())
        return;
    DynPtrArray<LineNode>& nodes = design.nodes;
    // With five nodes the pairs tried are 0 and 4, 1 and 3, then 2 with itself. A node not found
    // is not added to the removed nodes, so a second call for it changes nothing.
    for (int32_t lo = 0, hi = nodes.Count() - 1; lo <= hi; ++lo, --hi) {
        if (nodes.At(lo) == node) {
            nodes.At(lo) = nullptr;
            design.removedNodes.InsertAt(node, -1);
            return;
        }
        if (nodes.At(hi) == node) {
            nodes.At(hi) = nullptr;
            design.removedNodes.InsertAt(node, -1);
            return;
        }
    }
}

}  // namespace

// The results 9, 3 and 4 map to themselves, so applying this twice gives the same as once: 5
// becomes 3, and 3 stays 3.
int32_t BridgeJustification(int32_t justification)
{
    switch (justification) {
    case 1:
    case 2:
        return 9;
    case 5:
    case 7:
        return 3;
    case 6:
    case 8:
        return 4;
    default:
        return justification;
    }
}

SegmentService::SegmentService(int32_t id, const VokText& name, DesignObj* designObject)
    : serviceId(id), serviceName(name), design(designObject),
      designObjectId(ObjectIdOf(designObject)), madeSections(false)
{
}

// The copy shares the section pointers of the other entry and owns none of them.
SegmentService::SegmentService(const SegmentService& other)
    : serviceId(other.serviceId), serviceName(other.serviceName),
      baseSectionIndex(other.baseSectionIndex), design(other.design),
      designObjectId(other.designObjectId), spareSectionIndices(other.spareSectionIndices),
      currentSection(other.currentSection), madeSections(false)
{
    madeSections.AppendAll(other.madeSections);
}

SegmentService::~SegmentService()
{
    madeSections.Clear();
}

bool SegmentService::Matches(int32_t id, const VokText& name) const
{
    return serviceId == id && serviceName.EqualsNoCase(name.CStr());
}

LineSection* SegmentService::GetBaseSection() const
{
    if (!design || baseSectionIndex < 0 || baseSectionIndex >= design->sections.Count())
        return nullptr;
    return design->sections.At(baseSectionIndex);
}

void SegmentService::RemoveSection(int32_t index)
{
    if (!design || ObjectIdOf(design) != designObjectId || index < 0 ||
        index >= design->sections.Count())
        return;
    LineSection* section = design->sections.At(index);
    if (!section)
        return;
    // The section is handed to the removed list before its slots are blanked, so the design object
    // still holds it.
    design->removedSections.InsertAt(section, -1);
    for (int32_t i = 0; i < design->sections.Count(); ++i)
        if (design->sections.At(i) == section)
            design->sections.At(i) = nullptr;
    LineNode* ends[2] = {section->StartNode, section->EndNode};
    for (LineNode* node : ends) {
        if (!node)
            continue;
        // The node must let go of the section first, otherwise DropNodeIfLoose would still see it
        // in use and keep it.
        node->RemoveSection(section);
        DropNodeIfLoose(*design, node);
    }
}

// Working through stored indices is sound here because each removal leaves the array length
// unchanged. The indices are forgotten even where RemoveSection declined to act.
void SegmentService::RemoveSections()
{
    RemoveSection(baseSectionIndex);
    for (int32_t i = 0; i < spareSectionIndices.Count(); ++i)
        RemoveSection(spareSectionIndices.At(i));
    baseSectionIndex = -1;
    spareSectionIndices.RemoveAll();
}

// Needs a valid base section and returns null without one. Only the first spare is tried; if its
// slot is blank or out of range, the spare list is emptied and restarted with a new section.
LineSection* SegmentService::NextSection()
{
    LineSection* base = GetBaseSection();
    if (!design || !base)
        return nullptr;
    if (spareSectionIndices.Count() > 0) {
        const int32_t index = spareSectionIndices.At(0);
        if (index >= 0 && index < design->sections.Count())
            if (LineSection* spare = design->sections.At(index))
                return spare;
    }
    spareSectionIndices.RemoveAll();
    LineSection* section = new LineSection();
    // Only the no-hangers bit comes from the base section; the other flags keep their defaults.
    section->Flags = (section->Flags & ~LineSection::FlagNoHangers) |
                     (base->Flags & LineSection::FlagNoHangers);
    section->Justification = BridgeJustification(base->Justification);
    section->ItemInfo.CopyFrom(base->ItemInfo);
    // The count before appending is the new section's index: with 12 slots it becomes number 12.
    const int32_t index = design->sections.Count();
    design->sections.InsertAt(section, -1);
    section->Number = index;
    spareSectionIndices.InsertAt(index, -1);
    return section;
}

// NextSection may return null, in which case a null entry is stored that EndFill passes over.
void SegmentService::BeginFill()
{
    currentSection = GetBaseSection();
    madeSections.Clear();
    madeSections.InsertAt(NextSection(), -1);
}

// Must follow BeginFill: with no current section the base index falls to -1, and with no made
// sections the spares end up empty. Sections no longer found in the design are left out.
void SegmentService::EndFill()
{
    baseSectionIndex = design && currentSection ? IndexOfSection(*design, currentSection) : -1;
    currentSection = nullptr;
    spareSectionIndices.RemoveAll();
    for (int32_t i = 0; i < madeSections.Count(); ++i) {
        LineSection* section = madeSections.At(i);
        if (section && design) {
            const int32_t index = IndexOfSection(*design, section);
            if (index >= 0)
                spareSectionIndices.InsertAt(index, -1);
        }
    }
    madeSections.Clear();
}
