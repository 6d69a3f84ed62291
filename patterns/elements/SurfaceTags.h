// SurfaceTag: the fields of the 32-bit word that names one surface piece of
// a fitting, written both into its flat Part and into the faces it covers.
#ifndef VOK_PATTERNS_ELEMENTS_SURFACETAGS_H
#define VOK_PATTERNS_ELEMENTS_SURFACETAGS_H

#include <cstdint>

struct SurfaceTag
{
    // Fields of the word.
    static constexpr uint32_t SkinBit = 0x80000000u;
    static constexpr int32_t SegmentShift = 23;
    static constexpr uint32_t KindMask = 0x7c0000u;
    static constexpr int32_t SubShift = 15;
    static constexpr uint32_t Role14Bit = 0x4000u;
    static constexpr uint32_t PieceNumberMask = 0x7FFFu;
    // Skin bit and kind: tags of one family agree on these.
    static constexpr uint32_t FamilyMask = 0x807c0000u;

    // Kinds.
    static constexpr int32_t KindBody = 0;
    static constexpr int32_t KindElement = 0x40000;
    static constexpr int32_t KindSide = 0x80000;
    static constexpr int32_t KindPiece = 0xc0000;
    static constexpr int32_t KindEndPiece = 0x100000;
    static constexpr int32_t KindSplitter = 0x140000;
    static constexpr int32_t KindBendSegment = 0x180000;
    static constexpr int32_t Kind8 = 0x200000;

    // Flags of the tag-list builders.
    static constexpr int32_t SegmentMajor = 0x8;
    static constexpr int32_t FirstAlternativeOrder = 0x10;
    static constexpr int32_t SecondAlternativeOrder = 0x20;
    static constexpr int32_t ReverseBySegmentGroups = 0x80;
    static constexpr int32_t PieceNumbers = 0x100;

    // Entries of a pattern's table of the item's tags.
    static constexpr int32_t TableSize = 21;
    // Most pieces a list takes without PieceNumbers.
    static constexpr int32_t MaxRolePieces = 10;
};

#endif
