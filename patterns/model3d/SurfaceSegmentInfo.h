// SurfaceSegmentInfo: how one surface of a skin is divided into developed
// pieces, round the section and along it; skin builders ask it for the tag
// of each face. Data only here.
#ifndef VOK_PATTERNS_SURFACESEGMENTINFO_H
#define VOK_PATTERNS_SURFACESEGMENTINFO_H

#include <cstdint>

#include "core/DynArray.h"

class Pattern;

class SurfaceSegmentInfo
{
public:
    // Flags given to the maker.
    static constexpr int32_t AllInFirstSegment = 0x1;
    static constexpr int32_t AllInLastSegment = 0x2;
    static constexpr int32_t NoSegmentCuts = 0x4;
    static constexpr int32_t SegmentMajor = 0x8;
    static constexpr int32_t TurnOnOddParity = 0x40;

    SurfaceSegmentInfo()
        : pattern(nullptr), ringSize(-1), pieceCount(0), segmentCount(0), positions(nullptr),
          savedPositions(nullptr), savedTags(nullptr), fourFaceTags{0, 0, 0, 0},
          sixFaceTags{0, 0, 0, 0, 0, 0}, endTag(0), currentPosition(0),
          trianglePositions{-1, -1}, flags(0), fixedSegment(-1), parity(-1)
    {
    }
    SurfaceSegmentInfo(const SurfaceSegmentInfo&) = delete;
    SurfaceSegmentInfo& operator=(const SurfaceSegmentInfo&) = delete;
    ~SurfaceSegmentInfo()
    {
        delete savedPositions;
        delete savedTags;
    }

    // Faces are cut segment by segment.
    bool IsPerSegment() const { return segmentCount > 0 && (flags & NoSegmentCuts) == 0; }
    // Adds the tag to usedTags unless it is there.
    void NoteUsedTag(int32_t tag)
    {
        if (usedTags.Find(tag) < 0)
            usedTags.InsertAt(tag, -1);
    }

    Pattern* pattern;                 // not owned
    int32_t ringSize;                 // points of the section ring; -1 unknown
    int32_t pieceCount;               // pieces round the ring
    int32_t segmentCount;             // segments along the surface; 0 none
    DynArray<int32_t>* positions;     // ring positions where pieces begin; null: no tags
    DynArray<int32_t> ownPositions;
    DynArray<int32_t>* savedPositions; // owned
    DynArray<int32_t> usedTags;       // tags handed out, each once, in order of first use
    DynArray<int32_t>* savedTags;     // owned
    int32_t fourFaceTags[4];
    int32_t sixFaceTags[6];
    int32_t endTag;
    int32_t currentPosition;
    int32_t trianglePositions[2];
    int32_t flags;
    int32_t fixedSegment;             // -1 none
    int32_t parity;                   // -1 none
    DynArray<int32_t> fixedRanges;    // (from, to) pairs that never turn
};

#endif
