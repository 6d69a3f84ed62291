/*
 * Develops a straight rectangular duct into flat pieces, records its decoiler blanks and folds,
 * and builds its solid. DevelopStraight divides the length into sections when a decoiler is in
 * use, takes off the connector allowances and hands each run to DevelopPieces, which asks
 * PieceSides what sides a piece covers and lays it through DevelopPiece. With coil splitting on, a
 * laid piece is then cut into strips by SplitToCoilWidth, or pattern 924 first tries a layout of
 * its own. Sides are numbered 0 to 3 round the duct, the even ones having the width and the odd
 * ones the depth. AddHole uses the same side and piece numbering, and needs the parts to be
 * developed already.
 */
#include "patterns/elements/rect/RectStraightElement.h"

#include <cmath>
#include <new>

#include "geometry/elements/Def.h"
#include "item/DecoilerInfo.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "geometry/flat/Part.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// The second modulo is for negative input, where % keeps the sign: -1 gives 3, and 5 gives 1.
int32_t RsWrapSide(int32_t s)
{
    return ((s % 4) + 4) % 4;
}

// Piece names of the sides.
const int32_t kRsSideText[4] = {1112, 1115, 1113, 1114};
constexpr int32_t kRsWrapText = 587;

} // namespace

// A new element has a coil width so large that SplitToCoilWidth leaves ordinary pieces whole until
// a real width is set.
RectStraightElement::RectStraightElement(Pattern* ownerPattern, double widthGiven,
                                         double depthGiven, double lengthGiven,
                                         const DevelopPasser* passer, int32_t constructionGiven,
                                         int32_t startGiven, double /*setting*/,
                                         int32_t extensionsGiven, double extensionAGiven,
                                         double extensionBGiven)
    : PatternElement(ownerPattern, 0), width(widthGiven), depth(depthGiven),
      length(lengthGiven), extensionA(extensionAGiven), extensionB(extensionBGiven),
      withExtensions(extensionsGiven), construction(constructionGiven),
      startSide(RsWrapSide(startGiven)), endA(0), endB(0), sideEnd(0), notchA(nullptr),
      notchB(nullptr), seamCornerMode(0), coilWidth(2147483647.0), minimumStrip(0),
      seamArrangement(0), flatAndURule(0), splitToCoilWidth(0), threeSided(0),
      lengthFromStandard(0), decoiler(0), sectionsInUse(0), sectionCount(1), sectionLength(0),
      remainderLength(0), splitIntoSections(0)
{
    for (int32_t i = 0; i < 4; ++i)
        seams[i] = passer ? passer->GetEdgeCode(i) : 0;
    if (passer) {
        endA = passer->GetEndNumber(0);
        endB = passer->GetEndNumber(1);
        sideEnd = passer->GetEndNumber(2);
        // The notches are cloned because this element deletes its own pair in the destructor,
        // whatever becomes of the passer.
        if (const Def* a = passer->GetNotch(0))
            notchA = a->Clone();
        if (const Def* b = passer->GetNotch(1))
            notchB = b->Clone();
        seamCornerMode = passer->GetReal(2) == 1.0 ? 1 : 0;
    }
    if (construction < OneWrap || construction > TwoLsByForm)
        construction = FourPlainFlats;
    {
        const ItemStruct* owned = GetItem();
        decoiler = owned && owned->HasDecoilerCut() ? 1 : 0;
    }
    // A given length of exactly -1 asks for the stock length, which depends on the end numbers
    // read above. Without a stock length it becomes 0, and DevelopStraight then lays nothing.
    if (lengthGiven == -1) {
        const double stock = GetStockStraightLength(endA, endB, 0, 0, 0);
        length = stock > 0 ? stock : 0;
    }
}

RectStraightElement::~RectStraightElement()
{
    delete notchA;
    delete notchB;
}

double RectStraightElement::SideSize(int32_t side) const
{
    return RsWrapSide(side) % 2 == 0 ? width : depth;
}

// Opposite sides are equal, so comparing with the previous side is enough to compare width with
// depth. In a square duct the even sides count as larger, so two neighbours never both win.
bool RectStraightElement::IsSideLarger(int32_t s) const
{
    const double mine = SideSize(s), before = SideSize(s - 1);
    return mine > before || (mine == before && RsWrapSide(s) % 2 == 0);
}

// The result is a kind for MakePasser: 3 puts form 1 on the first edge and form 0 on the second,
// and 0 the reverse. With arrangement 0 and a 400 by 200 duct, a wrap starting on side 0 gets 3.
int32_t RectStraightElement::WrapKind(int32_t s) const
{
    const bool larger = IsSideLarger(s), even = RsWrapSide(s) % 2 == 0;
    switch (seamArrangement) {
    case 0: return larger ? 3 : 0;
    case 1: return larger ? 0 : 3;
    case 2: return even ? 0 : 3;
    case 3: return even ? 3 : 0;
    default: return 0;
    }
}

// Flats carry the same form on both edges: kind 1 is form 0 twice, kind 2 is form 1 twice.
// Neighbouring sides get different kinds under arrangements 0 to 3, so form 0 meets form 1 at each
// corner.
int32_t RectStraightElement::FlatKind(int32_t s) const
{
    const bool larger = IsSideLarger(s), even = RsWrapSide(s) % 2 == 0;
    switch (seamArrangement) {
    case 0: return larger ? 1 : 2;
    case 1: return larger ? 2 : 1;
    case 2: return even ? 2 : 1;
    case 3: return even ? 1 : 2;
    default: return 0;
    }
}

// The cases mirror FlatKind. The caller passes the U's middle side, which lies opposite the flat
// and has the same size and parity, so on an insulation pass the U gets the form the flat lacks.
int32_t RectStraightElement::UKind(int32_t s) const
{
    const bool larger = IsSideLarger(s), even = RsWrapSide(s) % 2 == 0;
    int32_t kind;
    switch (seamArrangement) {
    case 0: kind = larger ? 2 : 1; break;
    case 1: kind = larger ? 1 : 2; break;
    case 2: kind = even ? 1 : 2; break;
    case 3: kind = even ? 2 : 1; break;
    default: kind = 0; break;
    }
    // A sheet-metal U has one edge of each form.
    if (!insulationPass)
        kind += 2;
    return kind;
}

// The caller owns the passer and must delete it; null means the allocation failed. The order of
// the Add calls fixes the index under which each value is read back, as the constructor does with
// the end numbers.
DevelopPasser* RectStraightElement::MakePasser(int32_t kind) const
{
    DevelopPasser* passer = new (std::nothrow) DevelopPasser();
    if (!passer)
        return nullptr;
    passer->AddEndNumber(endA);
    passer->AddEndNumber(endB);
    passer->AddEndNumber(sideEnd);
    for (int32_t i = 0; i < 3; ++i)
        passer->AddEdgeCode(seams[i]);
    passer->AddNotch(notchA);
    passer->AddNotch(notchB);
    if (seamCornerMode)
        passer->SetReal(2, 1.0);
    int32_t first = 0, second = 1;
    if (kind == 1)
        first = 0, second = 0;
    else if (kind == 2)
        first = 1, second = 1;
    else if (kind == 3)
        first = 1, second = 0;
    passer->AddSide(first);
    passer->AddSide(second);
    return passer;
}

// Rule 0 puts the flat on the smaller dimension and rule 1 on the larger. For width 400 and depth
// 200, rule 0 gives side 1 and rule 1 gives side 0. Any other construction, or an unknown rule,
// keeps the given start side.
int32_t RectStraightElement::EffectiveStartSide() const
{
    int32_t s = startSide;
    if (construction == FlatAndU) {
        const bool deeper = depth > width;
        switch (flatAndURule) {
        case 0: s = deeper ? 0 : 1; break;
        case 1: s = deeper ? 1 : 0; break;
        case 2: s = 0; break;
        case 3: s = 1; break;
        default: break;
        }
    }
    return s;
}

int32_t RectStraightElement::PieceCount() const
{
    switch (construction) {
    case OneWrap: return 1;
    case TwoLs:
    case TwoLsByForm:
    case FlatAndU: return 2;
    default: return threeSided ? 3 : 4;
    }
}

// Fills the sides in the order they lie across the blank and returns their number, or 0 for a
// piece past the last one. The array needs room for four entries. With start side 3, the second L
// covers sides 1 and 2.
int32_t RectStraightElement::PieceSides(int32_t piece, int32_t* sides) const
{
    const int32_t s = EffectiveStartSide();
    switch (construction) {
    case OneWrap: {
        const int32_t n = threeSided ? 3 : 4;
        for (int32_t i = 0; i < n; ++i)
            sides[i] = RsWrapSide(s + i);
        return piece == 0 ? n : 0;
    }
    case TwoLs:
    case TwoLsByForm:
        if (piece > 1)
            return 0;
        sides[0] = RsWrapSide(s + 2 * piece);
        sides[1] = RsWrapSide(s + 2 * piece + 1);
        return 2;
    case FlatAndU:
        if (piece == 0) {
            sides[0] = s;
            return 1;
        }
        if (piece > 1)
            return 0;
        for (int32_t i = 0; i < 3; ++i)
            sides[i] = RsWrapSide(s + 1 + i);
        return 3;
    default: {
        // Opposite sides come in pairs, so a three-sided duct, which stops after three pieces,
        // leaves out side s + 3.
        static const int32_t order[4] = {0, 2, 1, 3};
        if (piece >= PieceCount())
            return 0;
        sides[0] = RsWrapSide(s + order[piece]);
        return 1;
    }
    }
}

int32_t RectStraightElement::GetPieceOfSide(int32_t side) const
{
    side = RsWrapSide(side);
    int32_t sides[4];
    for (int32_t piece = 0; piece < 4; ++piece) {
        const int32_t n = PieceSides(piece, sides);
        for (int32_t i = 0; i < n; ++i)
            if (sides[i] == side)
                return piece;
    }
    // A side that no piece covers, such as the open one of a three-sided duct, falls back to piece
    // 0.
    return 0;
}

// Distance across the blank at which the side begins. For a one-piece wrap from side 0, width 400,
// depth 200 and a KD thickness of 1, side 0 starts at -1 and side 2 at -1 + 402 + 202 = 603;
// otherwise the thickness counts as 0 and side 2 starts at 600.
double RectStraightElement::GetSideOffset(int32_t side)
{
    const double t = IsKD() ? GetMaterialThickness() : 0;
    int32_t sides[4];
    const int32_t n = PieceSides(GetPieceOfSide(side), sides);
    double offset = -t;
    for (int32_t i = 0; i < n && sides[i] != RsWrapSide(side); ++i)
        offset += SideSize(sides[i]) + 2 * t;
    return offset;
}

void RectStraightElement::DevelopPiece(const int32_t* sides, int32_t count, int32_t kind,
                                       double pieceLength, const EndSeamRecord* edgeOverride,
                                       int32_t textId)
{
    DevelopPasser* passer = MakePasser(kind);
    if (!passer)
        return;
    DynArray<double> widths;
    for (int32_t i = 0; i < count; ++i)
        widths.InsertAt(SideSize(sides[i]), -1);
    SetPieceName(textId);
    WrappedStraightArgs args;
    args.length = pieceLength;
    args.widths = &widths;
    args.passer = passer;
    // The parity follows the piece's first side: 1 when that side has the width, 0 when it has the
    // depth.
    args.connectorParity = sides[0] % 2 == 0 ? 1 : 0;
    args.endSeam = edgeOverride;
    args.bends = count > 1 ? 1 : 0;
    // An unchanged part count after the call means nothing was laid; splitting or tagging would
    // then hit a part of an earlier piece.
    const int32_t before = GetPartCount();
    DevelopWrappedStraight(args);
    // The forms are read out before the passer is deleted, because the coil split needs them to
    // find the allowances of the outer edges.
    const int32_t firstForm = passer->GetSide(0), secondForm = passer->GetSide(1);
    delete passer;
    if (GetPartCount() == before)
        return;
    if (recordFolds)
        SplitToCoilWidth(widths, firstForm, secondForm);
    int32_t mask = 0;
    // One bit per side, so an L over sides 0 and 1 is tagged 3. BuildSolid marks its faces with
    // the same bits.
    for (int32_t i = 0; i < count; ++i)
        mask |= 1 << sides[i];
    SetPartTag(mask);
}

void RectStraightElement::DevelopPieces(double pieceLength, const EndSeamRecord* edgeOverride)
{
    if (recordFolds) {
        if (DecoilerInfo* record = DecoilerRecord()) {
            // The nominal folds written by RecordDecoilerFolds are dropped here, since the split
            // records the blanks as they are really cut.
            record->folds.DeleteAll();
            record->foldsReset = 1;
        }
        const Pattern* own = GetItemPattern();
        if (own && own->number == 924) {
            const double kept = length;
            // DevelopForCoilLine reads the member length, so the run is lent to it for the call
            // and the full length put back. It refuses before laying any part, so falling through
            // to the normal pieces gives no duplicates.
            length = pieceLength;
            const bool laid = DevelopForCoilLine();
            length = kept;
            if (laid)
                return;
        }
    }
    int32_t sides[4];
    const int32_t pieces = PieceCount();
    for (int32_t piece = 0; piece < pieces; ++piece) {
        const int32_t n = PieceSides(piece, sides);
        if (n == 0)
            continue;
        int32_t kind = 0, textId = kRsSideText[sides[0]];
        double run = pieceLength;
        switch (construction) {
        case OneWrap:
            kind = WrapKind(sides[0]);
            textId = kRsWrapText;
            // Only the one-piece wrap is lengthened by the two extensions.
            run = pieceLength + extensionA + extensionB;
            break;
        case TwoLs:
            kind = WrapKind(sides[0]);
            break;
        case TwoLsByForm:
            kind = piece == 0 ? 1 : 2;
            break;
        case FlatAndU:
            if (piece == 0) {
                kind = FlatKind(sides[0]);
            } else {
                // Index 1 is the middle side of the U; both its kind and its name come from there.
                kind = UKind(sides[1]);
                textId = kRsSideText[sides[1]];
            }
            break;
        case FourFlats:
            kind = FlatKind(sides[0]);
            break;
        default:
            kind = 0;
            break;
        }
        DevelopPiece(sides, n, kind, run, edgeOverride, textId);
    }
}

// Lays the whole straight anew, dropping the parts of an earlier call. The order matters: the
// stock division comes first, then the section length is noted, and only then are the allowances
// taken off.
void RectStraightElement::DevelopStraight(const EndSeamRecord* edgeOverride,
                                          int32_t splitGiven)
{
    splitIntoSections = splitGiven;
    sectionsInUse = 0;
    sectionCount = 1;
    remainderLength = 0;
    foldCounter = 1;
    ResetParts(1, 0);
    // The negated comparisons also reject NaN, which a plain test for zero or less would let
    // through.
    if (!(length > 0) || !std::isfinite(length) || !(width > 0) || !(depth > 0) ||
        !std::isfinite(width + depth))
        return;
    DecoilerInfo* record = DecoilerRecord();
    if (decoiler) {
        if (!lengthFromStandard)
            DivideIntoStockLengths(length, endA, endB, sectionCount, remainderLength, nullptr, 0,
                                   0);
        // Turns the start to the larger side for decoiler work; the change stays in the member
        // after the call.
        if (depth > width)
            startSide = 1;
        if (record) {
            if (lengthFromStandard) {
                record->standardQuantity = 1;
                record->shortLength = 0;
            }
            record->standardLength = length;
            RecordDecoilerFolds();
        }
    }
    const double allowances =
        std::fabs(GetConnectorAllowance(endA, 0)) + std::fabs(GetConnectorAllowance(endB, 0));
    sectionLength = length;
    recordFolds = decoiler && splitToCoilWidth ? 1 : 0;
    // With a length of 1200 and allowances of 20 at each end, the pieces are 1160 long.
    const double run = length - allowances;
    // A straight with no length left develops nothing.
    if (!(run > 0))
        return;
    double offset = 0;
    if (sectionCount > 0) {
        if (splitIntoSections && sectionCount > 1) {
            sectionsInUse = 1;
            for (int32_t i = 0; i < sectionCount; ++i) {
                DevelopPieces(run, edgeOverride);
                if (i > 0)
                    if (Part* last = GetPart(GetPartCount() - 1))
                        last->Move(Point2D(offset, 0));
                // The step is the full section length, not the shortened run, and after the loop
                // the offset is the one used for the remainder.
                offset += sectionLength;
            }
        } else {
            // Equal sections are laid once under a part counter instead of repeatedly. The counter
            // is cleared before the remainder, which has a length of its own.
            SetPartCounter(sectionCount);
            DevelopPieces(run, edgeOverride);
            ClearPartCounter();
        }
    }
    if (remainderLength != 0) {
        const double rest = remainderLength - allowances;
        // The remainder carries both connectors too, so one no longer than the allowances gives no
        // piece.
        if (rest > 0) {
            DevelopPieces(rest, edgeOverride);
            if (sectionsInUse)
                if (Part* last = GetPart(GetPartCount() - 1))
                    last->Move(Point2D(offset, 0));
        }
    }
    recordFolds = 0;
}

// Each skin has its own slot. The result is null without an item, so callers have to test it.
DecoilerInfo* RectStraightElement::DecoilerRecord() const
{
    ItemStruct* owned = GetItem();
    return owned ? owned->GetDecoilerSlot(!secondSkinPass) : nullptr;
}

// Writes the nominal blanks, a being the larger dimension and b the smaller. Each fold is measured
// from the one before, and the last panel is what remains. For a wrap with a 400, b 200, e 10 and
// f 20 the blank is 1230 with folds 220, 400 and 200, which leaves 410, the last side plus e.
void RectStraightElement::RecordDecoilerFolds()
{
    DecoilerInfo* record = DecoilerRecord();
    if (!record)
        return;
    record->folds.DeleteAll();
    record->foldsReset = 0;
    const double a = std::fmax(width, depth), b = std::fmin(width, depth);
    const double e = GetSeamEdgeAllowance(seams[0], 0), f = GetSeamEdgeAllowance(seams[0], 1);
    auto add = [record](double blank, std::initializer_list<double> folds, int32_t piece) {
        DynArray<double> positions;
        for (double fold : folds)
            positions.InsertAt(fold, -1);
        record->AddFold(blank, positions, piece);
    };
    switch (construction) {
    case OneWrap:
        add(2 * (a + b) + e + f, {f + b, a, b}, 1);
        break;
    case TwoLs:
        add(a + b + e + f, {f + b}, 1);
        add(a + b + e + f, {f + b}, 2);
        break;
    case FlatAndU:
        add(2 * e + a, {}, 1);
        add(2 * b + a + 2 * f, {f + b, a}, 2);
        break;
    case TwoLsByForm:
        add(a + b + 2 * e, {e + b}, 1);
        add(a + b + 2 * f, {f + b}, 2);
        break;
    case FourFlats:
        add(2 * e + a, {}, 1);
        add(2 * e + a, {}, 2);
        add(2 * f + b, {}, 3);
        add(2 * f + b, {}, 4);
        break;
    default:
        add(e + f + a, {}, 1);
        add(e + f + a, {}, 2);
        add(e + f + b, {}, 3);
        add(e + f + b, {}, 4);
        break;
    }
}

// Makes two channels, each a whole larger side with a return of y on both edges, and closes each
// smaller side with flat strips between the returns. Returns false, with nothing laid, when the
// coil can't hold a larger side with two minimum returns and its seams.
bool RectStraightElement::DevelopForCoilLine()
{
    const double big = std::fmax(width, depth), small = std::fmin(width, depth);
    const double p = GetSeamEdgeAllowance(seams[3], 0), o = GetSeamEdgeAllowance(seams[3], 1);
    const double k = coilWidth, m = minimumStrip;
    if (!(k >= 2 * m + big + 2 * p) || !std::isfinite(k))
        return false;
    // This return makes the channel blank as wide as the coil. With coil 1250, both sides 700, p
    // 10 and minimum 100, y is 265, the blank 2 * 265 + 700 + 20 = 1250, and the gap z 170.
    double y = (k - big) / 2 - p;
    const double z = small - 2 * y;
    int32_t count = 1;
    double strip;
    if (k - 2 * o >= z) {
        // When the gap is no wider than the minimum strip, the returns are shortened to widen it.
        // With sides 600 and 500 in the same coil, y would be 315 and z -130; y drops to 100 and
        // the strip becomes 300.
        if (!(z > m))
            y = small - k > 2 * m ? (small - k) / 2 : m;
        strip = small - 2 * y;
    } else {
        const double whole = std::floor(z / k) + (k < 2 * o + z ? 1 : 0);
        if (!(whole >= 1) || whole > MaxStrips)
            return false;
        count = int32_t(whole);
        // The gap is too wide for one strip, so it is shared equally among several.
        strip = z / count;
    }
    if (!(strip > 0) || !(y > 0))
        return false;
    auto develop = [this](const DynArray<double>& panels, int32_t first, int32_t second) {
        DevelopPasser passer;
        passer.AddEndNumber(endA);
        passer.AddEndNumber(endB);
        passer.AddEndNumber(0);
        passer.AddEdgeCode(seams[3]);
        passer.AddEdgeCode(0);
        passer.AddEdgeCode(0);
        passer.AddNotch(notchA);
        passer.AddNotch(notchB);
        passer.AddSide(first);
        passer.AddSide(second);
        WrappedStraightArgs args;
        args.length = length;
        args.widths = &panels;
        args.passer = &passer;
        args.connectorParity = width >= depth ? 1 : 0;
        args.bends = panels.Count() > 1 ? 1 : 0;
        DevelopWrappedStraight(args);
    };
    DynArray<double> one;
    one.InsertAt(strip, -1);
    // The first two strips have form 1 on both edges to meet the channels' form 0; further ones
    // have one edge of each form. The blanks recorded below add their allowances by the same rule.
    for (int32_t i = 0; i < 2 * count; ++i)
        develop(one, 1, i < 2 ? 1 : 0);
    DynArray<double> channel;
    channel.InsertAt(y, -1);
    channel.InsertAt(big, -1);
    channel.InsertAt(y, -1);
    develop(channel, 0, 0);
    develop(channel, 0, 0);
    if (DecoilerInfo* record = DecoilerRecord()) {
        DynArray<double> none, folds;
        for (int32_t i = 0; i < 2 * count; ++i)
            record->AddFold(i < 2 ? 2 * o + strip : strip + p + o, none, i + 1);
        folds.InsertAt(y + p, -1);
        folds.InsertAt(big, -1);
        record->AddFold(2 * y + big + 2 * p, folds, 2 * count + 3);
        record->AddFold(2 * y + big + 2 * p, folds, 2 * count + 4);
    }
    return true;
}

// Cuts the piece just laid, the last in the part list, into strips that fit the coil. Cut
// positions are chosen first from the panel widths, then the blanks get their edge seams, and last
// the part itself is cut. The forms are those of the piece's outer edges; the joints between
// strips use the coil seam, seams[3].
void RectStraightElement::SplitToCoilWidth(const DynArray<double>& panels, int32_t firstForm,
                                           int32_t secondForm)
{
    DynArray<double>& sizes = const_cast<DynArray<double>&>(panels);
    const int32_t n = sizes.Count();
    DecoilerInfo* record = DecoilerRecord();
    if (n == 0)
        return;
    double total = 0;
    for (int32_t i = 0; i < n; ++i)
        total += sizes.At(i);
    double u = std::trunc(total);
    const double q = GetSeamEdgeAllowance(seams[0], secondForm);
    const double o = GetSeamEdgeAllowance(seams[0], firstForm);
    const double bigU = GetSeamEdgeAllowance(seams[3], 1), t = GetSeamEdgeAllowance(seams[3], 0);
    const double k = coilWidth, m = minimumStrip;
    cutList.RemoveAll();
    DynArray<double> gathered;
    auto addFold = [this, record](double blank, const DynArray<double>& folds) {
        if (recordFolds && record)
            record->AddFold(blank, folds, foldCounter);
    };
    // No coil, or one so narrow that the piece would need more strips than
    // are ever cut: the piece stays whole.
    const bool cuttable = std::isfinite(k) && k - q - t > 0 && k - bigU - t > 0 &&
                          total / (k - bigU - t) < MaxStrips;
    if (cuttable && u > k - q - o) {
        // The first strip has the piece's own seam on one edge and a coil seam on the other; from
        // the second on, both count as coil seams, hence the new width inside the loop.
        double d = k - q - t;
        // These are the least panel widths to leave before and after a cut, the minimum strip less
        // the seam allowance on that side.
        const double g = m - t, h = m - bigU;
        double running = 0;
        int32_t panel = 0;
        double v = sizes.At(0);
        double w = n > 1 ? sizes.At(1) : 0;
        int32_t rounds = 0;
        // Goes on while the rest, with its outer seam, is too wide for one strip. The round limit
        // ends the loop whatever the sizes are.
        while (u >= d + t - o && rounds++ < 4 * MaxStrips) {
            if (cutList.Count() > 0)
                d = k - bigU - t;
            if (!(u > d + t - o))
                break;
            double f = v - h;
            bool cut;
            if (v > d) {
                // A full-width cut must leave more than h of the panel, otherwise the cut moves
                // back so that exactly h remains. With d 1230, h 90 and v 1300, only 70 would be
                // left, so the cut goes to 1210.
                if (h < v - d) {
                    f = d;
                    cut = true;
                } else {
                    cut = !(g >= f);
                }
            } else {
                // The panel still fits, but its fold may lie too near the coil edge, or the next
                // panel may cross that edge and be too narrow to cut. Then the cut falls h before
                // the fold: v 1200, d 1230 and g and h 90 give a cut at 1110.
                cut = (d < g + v && v >= g + h) || (d < w + v && w < g + h);
            }
            if (cut && f > 0 && cutList.Count() < MaxStrips) {
                running += f;
                // Positions are running totals from the start of the piece, cut down to whole
                // units.
                cutList.InsertAt(int32_t(running), -1);
                v -= f;
                u -= f;
                ++foldCounter;
                addFold(f, gathered);
                gathered.RemoveAll();
                continue;
            }
            // Not cut: the panel joins the strip and the next comes in.
            if (panel + 1 >= n)
                break;
            gathered.InsertAt(v, -1);
            ++panel;
            // From here v is the strip's width up to the end of the new panel, not that panel's
            // own width.
            v += w;
            w = panel + 1 < n ? sizes.At(panel + 1) : 0;
        }
        if (u > 0)
            addFold(u, gathered);
    }
    const int32_t cuts = cutList.Count();
    if (cuts == 0) {
        if (recordFolds && record) {
            DynArray<double> folds;
            for (int32_t i = 0; i + 1 < n; ++i)
                folds.InsertAt(sizes.At(i), -1);
            if (DecoilerFolds* blank = record->AddFold(total, folds, foldCounter)) {
                blank->firstSide = secondForm;
                blank->firstSeam = seams[0];
                blank->secondSide = firstForm;
                blank->secondSeam = seams[0];
            }
        }
        return;
    }
    // The strips' edges: the piece's seams outside, the coil seam between.
    if (record) {
        const int32_t have = record->folds.Count();
        for (int32_t j = 0; j <= cuts; ++j) {
            // This piece's blanks are the last cuts + 1 in the record, one for each strip, so the
            // index counts back from the end.
            DecoilerFolds* blank = record->folds.At(have - (cuts + 1) + j);
            if (!blank)
                continue;
            blank->firstSide = j == 0 ? secondForm : 1;
            blank->firstSeam = j == 0 ? seams[0] : seams[3];
            blank->secondSide = j == cuts ? firstForm : 0;
            blank->secondSeam = j == cuts ? seams[0] : seams[3];
        }
    }
    // Work goes on with a copy so that the uncut part can leave the list; if the copy fails, the
    // whole part stays there.
    Part* piece = GetPart(GetPartCount() - 1) ? GetPart(GetPartCount() - 1)->Clone(0) : nullptr;
    if (!piece)
        return;
    DeletePart(GetPartCount() - 1);
    SeamDef* coilSeam = GetItemSeam(seams[3]);
    const int32_t seamIndex = coilSeam ? coilSeam->seam : 0;
    // The positions rise, so the upper remainder is cut again at the next one. When a cut fails,
    // the piece stays as it is and goes on to the next position.
    for (int32_t j = 0; j < cuts; ++j) {
        Part* above = nullptr;
        Part* below = nullptr;
        if (CutPartAlongLine(*piece, cutList.At(j), 0, length, seamIndex, cutCounter++, &above,
                             &below)) {
            AddPart(below);
            delete piece;
            piece = above;
        }
    }
    AddPart(piece);
}

// Puts the hole on the piece that covers the side, once in each section when the sections are laid
// separately. It does nothing without an island or a part list.
void RectStraightElement::AddHole(Island* island, int32_t side, double along, double across)
{
    if (!island || !parts)
        return;
    // The pieces are shorter by the connector allowances, so a hole at 500 with an allowance of 20
    // at end A lies at 480 on the flat.
    const double x = along - std::fabs(GetConnectorAllowance(endA, 0));
    const double y = across + GetSideOffset(side);
    const int32_t piece = GetPieceOfSide(side);
    const int32_t n = sectionsInUse ? sectionCount + (remainderLength != 0 ? 1 : 0) : 1;
    // Parts follow each other section by section in piece order: with four flats, piece 2 is found
    // at 2, 6, 10 and so on.
    for (int32_t i = 0; i < n; ++i)
        AddIslandToPartAt(piece + i * PieceCount(), island, x, y, 0);
}

// The duct runs along +X from the origin, with the width along Y and the depth along Z, centred on
// the origin. Corners 0 to 3 are the start, 4 to 7 the far end, and 8 to 15 the same sections
// moved inwards by the extensions. They are set even when there is no model to draw into.
void RectStraightElement::BuildSolid(const Point3D& origin, int32_t /*sideSelector*/,
                                     int32_t outline, int32_t /*connectorB*/,
                                     int32_t /*connectorA*/, int32_t /*extensionFlag*/,
                                     int32_t labelEnds)
{
    const Point3D start = origin + Point3D(0, width / 2, depth / 2);
    corners[0] = start;
    corners[1] = start + Point3D(0, 0, -depth);
    corners[2] = start + Point3D(0, -width, -depth);
    corners[3] = start + Point3D(0, -width, 0);
    for (int32_t i = 0; i < 4; ++i) {
        corners[4 + i] = corners[i] + Point3D(length, 0, 0);
        corners[8 + i] = corners[i] + Point3D(extensionA, 0, 0);
        corners[12 + i] = corners[4 + i] - Point3D(extensionB, 0, 0);
    }
    Pattern3D* model = owner ? owner->model3D : model3D;
    if (!model)
        return;
    const int32_t edges = outline ? 15 : 0;
    // The four sides, each facing out; side 0 on top.
    static const int32_t sideCorners[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};
    for (int32_t s = 0; s < 4; ++s) {
        const Point3D& a = corners[sideCorners[s][0]];
        const Point3D& b = corners[sideCorners[s][1]];
        // The far corners are given in reverse order so that the quad goes round its outline
        // instead of crossing itself.
        model->AddQuad(a, b, corners[4 + sideCorners[s][1]], corners[4 + sideCorners[s][0]],
                       edges, -1, 0, 0, 0, -1, 0, 0, 1 << s);
    }
    if (outline && labelEnds && owner && !owner->IsSecondSkinOfDoubleWall()) {
        model->AddConnectorLabel(origin, 63, 0, 0, 0, -1, 0, 0);
        model->AddConnectorLabel(origin + Point3D(length, 0, 0), 63, 0, 0, 0, -1, 0, 0);
    }
}
