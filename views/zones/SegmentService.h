// SegmentService: what one service carried by a line segment has made in
// its design object: the base section along the segment and the bridging
// sections, by index at rest and by pointer while the segment is filled.
#ifndef VOK_VIEWS_ZONES_SEGMENTSERVICE_H
#define VOK_VIEWS_ZONES_SEGMENTSERVICE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"

class DesignObj;
class LineSection;

class SegmentService
{
public:
    SegmentService(int32_t id, const VokText& name, DesignObj* designObject);
    SegmentService(const SegmentService& other);
    SegmentService& operator=(const SegmentService&) = delete;
    ~SegmentService();

    LineSection* GetBaseSection() const;
    // Takes the section out of the design object into its removed
    // sections, with nodes left without sections; only while the design
    // object is still the one the entry was made for.
    void RemoveSection(int32_t index);
    void RemoveSections();
    // The first spare section, or a new one like the base section.
    LineSection* NextSection();
    void BeginFill();
    void EndFill();
    bool Matches(int32_t id, const VokText& name) const;

    int32_t serviceId;
    VokText serviceName;
    int32_t baseSectionIndex = -1;
    DesignObj* design;                    // not owned
    uint64_t designObjectId = 0;
    DynArray<int32_t> spareSectionIndices;
    LineSection* currentSection = nullptr;   // not owned
    DynPtrArray<LineSection> madeSections;   // not owned
};

// The justification a bridge takes from the section it leaves.
int32_t BridgeJustification(int32_t justification);

#endif
