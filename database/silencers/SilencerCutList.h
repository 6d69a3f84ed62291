// SilencerCutList: the flat pieces a silencer of given width, height and
// length breaks down into, one line per piece kind and pod.
#ifndef VOK_DATABASE_SILENCERS_SILENCERCUTLIST_H
#define VOK_DATABASE_SILENCERS_SILENCERCUTLIST_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"

enum SilencerPieceKind : int32_t {
    OuterEndPiece = 0, InnerEndPiece = 1, OuterCapPiece = 2, InnerCapPiece = 3,
    JointStrip = 4, FaceSheet = 5, InfillSlab = 6, FacingSheet = 7, CrossStrip = 8
};

struct SilencerCutLine
{
    int32_t Kind = 0;
    double Value1 = 0;      // first dimension of the flat piece
    double Value2 = 0;      // second dimension
    double Value3 = 0;      // width of the pod it belongs to
    int32_t Quantity = 0;
    VokText PodName;

    bool operator==(const SilencerCutLine& other) const;
};

class SilencerCutList
{
public:
    int32_t Count() const { return m_lines.Count(); }
    // An index outside the list gives an empty line.
    SilencerCutLine Line(int32_t i) const;
    void Append(const SilencerCutLine& line) { m_lines.InsertAt(line, -1); }
    void Clear() { m_lines.RemoveAll(); }

private:
    mutable DynArray<SilencerCutLine> m_lines;
};

// The name of a line's kind; empty for an unknown kind.
const char16_t* GetPieceKindText(int32_t kind);

#endif
