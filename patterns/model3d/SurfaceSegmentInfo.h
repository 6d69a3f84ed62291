// SurfaceSegmentInfo: how one surface of a skin is divided into developed
// pieces, round the section and along it; skin builders ask it for the tag
// of each face.
#ifndef VOK_PATTERNS_SURFACESEGMENTINFO_H
#define VOK_PATTERNS_SURFACESEGMENTINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "geometry/kernel/Point3D.h"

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

    // The record for a surface of the pattern: positions (null: no tags)
    // begin the pieces round the ring.
    SurfaceSegmentInfo(Pattern* pattern, int32_t pieceCount, DynArray<int32_t>* positions,
                       int32_t segmentCount, int32_t flags, int32_t ringSize)
        : SurfaceSegmentInfo()
    {
        this->pattern = pattern;
        this->pieceCount = pieceCount;
        this->positions = positions;
        this->segmentCount = segmentCount;
        this->flags = flags;
        this->ringSize = ringSize;
    }

    // Ring position p turned by half a ring when the parity asks for it
    // (flag 0x40, p outside the fixed ranges); with set it becomes current.
    int32_t EffectivePosition(int32_t p, int32_t set);
    // The piece whose start range holds p (ranges may wrap round); the
    // last piece when none does; -1 without positions.
    int32_t PieceAt(int32_t p) const;
    // Index into the pattern's tag list of piece c in segment d.
    int32_t TagIndex(int32_t c, int32_t d) const;
    // Tag of the piece that holds ring position p in segment s (the fixed
    // segment when one is set), with the segment in bits 23 and up; 0
    // without positions. With set, p becomes the current position.
    uint32_t TagAt(int32_t p, int32_t s, int32_t set);
    // Pieces of a rectangular ring of 8 positions from the section's angle
    // (90, 180 or 270); any other angle leaves no positions, so no tags.
    void SetRectSides(double angle, int32_t t1, int32_t t2, int32_t t3, int32_t t4);
    // Keep the element's tag list across a rebuild, and put it back.
    void SaveTags(Pattern* element);
    void RestoreTags(Pattern* element);
    // The fixed segment when one is set, else s.
    int32_t SegmentFor(int32_t s) const { return fixedSegment != -1 ? fixedSegment : s; }
    // 1 when a (from, to) pair of fixedRanges holds p.
    int32_t InFixedRange(int32_t p) const;
    // The OR of the low 15 bits of the used tags, with the first tag's
    // upper bits when every tag shares them.
    uint32_t CombinedTag() const;
    // Cuts the quad (c1-c2 and c4-c3 run along the surface) to segment i of
    // segmentCount; nothing unless there are two segments or more.
    void SegmentQuad(int32_t i, Point3D& c1, Point3D& c2, Point3D& c3, Point3D& c4) const;
    // Segment number of piece i of a quad cut per segment.
    int32_t SegmentOfPiece(int32_t i) const;
    // How many pieces a quad is cut into.
    int32_t PiecesPerQuad() const;

    void SetTrianglePositions(int32_t p, int32_t q)
    {
        trianglePositions[0] = p;
        trianglePositions[1] = q;
    }
    void SwapTrianglePositions()
    {
        const int32_t t = trianglePositions[0];
        trianglePositions[0] = trianglePositions[1];
        trianglePositions[1] = t;
    }
    void SetFourFaceTags(int32_t a, int32_t b, int32_t c, int32_t d);
    void SetSixFaceTags(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f);
    void SetSegment(int32_t s) { fixedSegment = s; }
    void SetParity(int32_t p) { parity = p; }
    // A copy of the positions kept; restoring copies it back into the list
    // positions points to and drops it.
    void SavePositions();
    void RestorePositions();
    void DropSavedPositions();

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

// Position p of a closed ring of n points reflected about its quarter point.
int32_t MirrorRingIndex(int32_t p, int32_t n);
// p turned by half a ring of n points when the parity is odd; unchanged for
// an even parity or -1. A closed ring wraps at n - 1 positions.
int32_t HalfTurnRingIndex(int32_t p, int32_t parity, int32_t n, int32_t closed);
// The fraction at boundary b + c: from the list (entry b + c - 1, 0 before
// it, 1 past it) or (b + c) / n; within 0.001 of 0 or 1 it snaps there.
double SegmentFraction(const DynArray<double>* fractions, int32_t n, int32_t b, int32_t c);

#endif
