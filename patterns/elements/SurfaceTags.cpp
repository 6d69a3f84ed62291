// Surface tags of a pattern: composing tag words, building tag lists,
// tagging developed parts, and collecting the tags of the item's parts.
#include "patterns/elements/SurfaceTags.h"

#include <new>

#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/shell/Shell3D.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// Piece index to role: the default order from entry 0, the first
// alternative from entry 10, the second from entry 12.
const int32_t kTagsRoleOrder[14] = {0, 2, 1, 3, 10, 11, 12, 13, 17, 18, 0, 1, 3, 2};

// The role bit each table entry looks for.
const int32_t kTagsTableBits[SurfaceTag::TableSize] = {
    0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x4, 0x8, 0x40, 0x80, 0x100,
    0x200, 0x4, 0x8, 0x4, 0x8, 0x400, 0x800, 0x80, 0x100, 0x4000};

// Role bits of the sides of a section with one to four sides.
const uint32_t kTagsSideBits[4][4] = {
    {0x1, 0, 0, 0}, {0x1, 0x2, 0, 0}, {0x1, 0x4, 0x2, 0}, {0x1, 0x4, 0x2, 0x8}};

// Only the low eight bits of the segment number are kept, so it cannot spill into other fields:
// 256 becomes 0 and -1 becomes 255.
uint32_t TagsSegmentBits(int32_t s)
{
    return (static_cast<uint32_t>(s) & 0xFFu) << SurfaceTag::SegmentShift;
}

// Drops const so that const lookups can go through the list's accessors. Callers must only read
// through the result.
DynArray<int32_t>& TagsList(const DynArray<int32_t>& list)
{
    return const_cast<DynArray<int32_t>&>(list);
}

// The tag lives in the part's developmentCode, the same field GatherItemTags reads back later.
void TagsSetPart(Part* part, uint32_t tag)
{
    if (part)
        part->developmentCode = static_cast<int32_t>(tag);
}

} // namespace

// ---- composing ---------------------------------------------------------------

uint32_t Pattern::SurfaceRoleBit(int32_t role)
{
    // Bits do not follow role numbers: role 1 is 0x4 and role 2 is 0x2. Roles 15 and 17 share a
    // bit, as do 16 and 18, so a role cannot always be recovered from a tag. An unknown role adds
    // nothing.
    switch (role) {
    case 0: return 0x1;
    case 1: return 0x4;
    case 2: return 0x2;
    case 3: return 0x8;
    case 4: return 0x20;
    case 5: return 0x10;
    case 10: return 0x40;
    case 11: return 0x80;
    case 12: return 0x100;
    case 13: return 0x200;
    case 14: return 0x4000;
    case 15:
    case 17: return 0x400;
    case 16:
    case 18: return 0x800;
    default: return 0;
    }
}

uint32_t Pattern::RoleBits(int32_t r1, int32_t r2, int32_t r3, int32_t r4, int32_t r5,
                           int32_t r6)
{
    const int32_t roles[6] = {r1, r2, r3, r4, r5, r6};
    uint32_t bits = 0;
    // The first -1 ends the list, and roles after it are ignored. Roles 0, 1, -1 give 0x1 | 0x4 =
    // 0x5.
    for (int32_t i = 0; i < 6 && roles[i] != -1; ++i)
        bits |= SurfaceRoleBit(roles[i]);
    return bits;
}

uint32_t Pattern::SkinTagBit() const
{
    return sizesAdjusted ? SurfaceTag::SkinBit : 0;
}

// Packs all fields into one word. Segment, sub and kind are masked to their widths, so an
// oversized value wraps instead of damaging a neighbour; a sub of 8 is stored as 0.
uint32_t Pattern::MakeSurfaceTag(int32_t kind, int32_t s, int32_t role, int32_t sub) const
{
    return SkinTagBit() | TagsSegmentBits(s)
        | ((static_cast<uint32_t>(sub) & 7u) << SurfaceTag::SubShift)
        | (static_cast<uint32_t>(kind) & SurfaceTag::KindMask) | SurfaceRoleBit(role);
}

uint32_t Pattern::PieceTag(int32_t s, int32_t i) const
{
    const uint32_t base = SkinTagBit() | TagsSegmentBits(s) | SurfaceTag::KindPiece;
    // An index of -1 names no particular piece and takes the role 14 bit instead of one from the
    // order table.
    if (i == -1)
        return base | SurfaceTag::Role14Bit;
    // An index out of range gives 0 for the whole word, segment and kind included. Otherwise the
    // default order applies: index 1 is role 2, bit 0x2.
    if (i < 0 || i >= SurfaceTag::MaxRolePieces)
        return 0;
    return base | SurfaceRoleBit(kTagsRoleOrder[i]);
}

uint32_t Pattern::EndPieceTag(int32_t s) const
{
    // Carries the same role bit as PieceTag with -1, so only the kind tells the two apart.
    return SkinTagBit() | TagsSegmentBits(s) | SurfaceTag::KindEndPiece | SurfaceTag::Role14Bit;
}

uint32_t Pattern::SplitterTag(int32_t s) const
{
    return SkinTagBit() | TagsSegmentBits(s) | SurfaceTag::KindSplitter | SurfaceTag::Role14Bit;
}

uint32_t Pattern::BendSegmentTag(int32_t s, int32_t sub) const
{
    return SkinTagBit() | TagsSegmentBits(s)
        | ((static_cast<uint32_t>(sub) & 7u) << SurfaceTag::SubShift)
        | SurfaceTag::KindBendSegment | SurfaceTag::Role14Bit;
}

uint32_t Pattern::Kind8Tag(int32_t s) const
{
    return SkinTagBit() | TagsSegmentBits(s) | SurfaceTag::Kind8 | SurfaceTag::Role14Bit;
}

// ---- the list and the table --------------------------------------------------

void Pattern::NewSurfaceTagTable()
{
    // The old table is released first, so repeated calls do not leak. The new one starts zeroed,
    // and stays null if memory runs out, which callers have to check.
    FreeSurfaceTagTable(0);
    surfaceTagTable = new (std::nothrow) int32_t[SurfaceTag::TableSize]();
}

void Pattern::FreeSurfaceTagTable(int32_t forgetOnly)
{
    // A nonzero forgetOnly drops the pointer without deleting, which leaks the table unless
    // something else still holds it.
    if (!forgetOnly)
        delete[] surfaceTagTable;
    surfaceTagTable = nullptr;
}

void Pattern::ClearSurfaceTags()
{
    surfaceTags.RemoveAll();
}

int32_t Pattern::GetSurfaceTagEntry(int32_t i) const
{
    // A missing table or bad index reads as 0, the same answer as an entry for which no tag was
    // found.
    if (!surfaceTagTable || i < 0 || i >= SurfaceTag::TableSize)
        return 0;
    return surfaceTagTable[i];
}

// Replaces the target's list, but copies table entries only if both patterns already have a table;
// it does not allocate one.
void Pattern::CopySurfaceTags(Pattern* target)
{
    if (!target || target == this)
        return;
    target->surfaceTags.Assign(surfaceTags);
    if (surfaceTagTable && target->surfaceTagTable)
        for (int32_t i = 0; i < SurfaceTag::TableSize; ++i)
            target->surfaceTagTable[i] = surfaceTagTable[i];
}

// Rebuilds this pattern's list from the tags stored on the parts of the source's item. The list is
// emptied first, so a null source or one without an item leaves it empty.
void Pattern::GatherItemTags(Pattern* source, int32_t kind)
{
    surfaceTags.RemoveAll();
    ItemStruct* owner = source ? source->GetItem() : nullptr;
    if (!owner)
        return;
    const uint32_t family = static_cast<uint32_t>(kind) | SkinTagBit();
    for (int32_t i = 0; i < owner->storedParts.Count(); ++i) {
        StoredPart* stored = owner->storedParts.At(i);
        if (!stored || !stored->part)
            continue;
        const uint32_t tag = static_cast<uint32_t>(stored->part->developmentCode);
        // XOR leaves the bits in which the two words differ, and only those inside FamilyMask
        // count. Tags of the wanted family thus pass whatever their other bits are.
        if (((tag ^ family) & SurfaceTag::FamilyMask) == 0)
            surfaceTags.InsertAt(static_cast<int32_t>(tag), -1);
    }
}

int32_t Pattern::FindTagIndexWithRole(int32_t bits) const
{
    DynArray<int32_t>& tags = TagsList(surfaceTags);
    // One shared bit is enough, and the first match wins, so the order of the list decides between
    // several candidates.
    for (int32_t i = 0; i < tags.Count(); ++i)
        if (tags.At(i) & bits)
            return i;
    return -1;
}

// Returns the whole tag word, not just the role, or 0 when none matches.
int32_t Pattern::FindTagWithRole(int32_t bits) const
{
    const int32_t i = FindTagIndexWithRole(bits);
    return i < 0 ? 0 : TagsList(surfaceTags).At(i);
}

// Compares the complete word, unlike the role searches above.
int32_t Pattern::FindTagIndex(int32_t tag) const
{
    DynArray<int32_t>& tags = TagsList(surfaceTags);
    for (int32_t i = 0; i < tags.Count(); ++i)
        if (tags.At(i) == tag)
            return i;
    return -1;
}

// The default of slot 15: the tags of the source item's parts into the
// table, for this pattern and the copy target.
void Pattern::PrepareSurfaceSegments(Pattern* source, int32_t kind, Pattern* copyTarget)
{
    // With tagging off, an existing table is left as it was.
    if (!tagSurfaces)
        return;
    NewSurfaceTagTable();
    if (!surfaceTagTable)
        return;
    GatherItemTags(source, kind);
    // The bit table repeats some roles, so one tag can fill several entries: a tag with 0x4 lands
    // in 2, 6, 12 and 14 if it is the first such tag. Entries without a match become 0.
    for (int32_t i = 0; i < SurfaceTag::TableSize; ++i)
        surfaceTagTable[i] = FindTagWithRole(kTagsTableBits[i]);
    if (copyTarget && copyTarget != this) {
        // The target needs its own table before the copy, since CopySurfaceTags skips a missing
        // one. Separate allocations let each pattern free its own.
        copyTarget->NewSurfaceTagTable();
        CopySurfaceTags(copyTarget);
    }
}

// ---- tagging parts -----------------------------------------------------------

void Pattern::SetPartTag(int32_t tag)
{
    TagsSetPart(GetPart(-1), static_cast<uint32_t>(tag));
}

// The skin bit comes from this pattern, not the target. The kind is merged unmasked, so it must
// already fit its field; no segment is recorded.
void Pattern::TagPartByRoles(Pattern* target, int32_t kind, int32_t r1, int32_t r2, int32_t r3,
                             int32_t r4, int32_t r5, int32_t r6)
{
    if (target)
        target->SetPartTag(static_cast<int32_t>(RoleBits(r1, r2, r3, r4, r5, r6)
                                                | static_cast<uint32_t>(kind) | SkinTagBit()));
}

void Pattern::TagPartSide(int32_t flag)
{
    // A nonzero flag gives role 0, bit 0x1; zero gives role 2, bit 0x2.
    SetPartTag(static_cast<int32_t>(SurfaceRoleBit(flag ? 0 : 2) | SkinTagBit()));
}

void Pattern::TagPartAsPiece(Pattern* target, int32_t s, int32_t i)
{
    // The tag is composed by the main element, so its skin setting applies, and then written to
    // the target's part. The four methods below work the same way. An index PieceTag refuses
    // overwrites the old tag with 0.
    Pattern* main = GetMainElement();
    if (main && target)
        target->SetPartTag(static_cast<int32_t>(main->PieceTag(s, i)));
}

void Pattern::TagPartAsEndPiece(Pattern* target, int32_t s)
{
    Pattern* main = GetMainElement();
    if (main && target)
        target->SetPartTag(static_cast<int32_t>(main->EndPieceTag(s)));
}

void Pattern::TagPartAsSplitter(Pattern* target, int32_t s)
{
    Pattern* main = GetMainElement();
    if (main && target)
        target->SetPartTag(static_cast<int32_t>(main->SplitterTag(s)));
}

void Pattern::TagPartAsBendSegment(Pattern* target, int32_t s, int32_t sub)
{
    Pattern* main = GetMainElement();
    if (main && target)
        target->SetPartTag(static_cast<int32_t>(main->BendSegmentTag(s, sub)));
}

void Pattern::TagPartAsKind8(Pattern* target, int32_t s)
{
    Pattern* main = GetMainElement();
    if (main && target)
        target->SetPartTag(static_cast<int32_t>(main->Kind8Tag(s)));
}

// ---- tag lists -----------------------------------------------------------------

void Pattern::BuildSurfaceTags(int32_t kind, int32_t s, int32_t count, int32_t n,
                               DynArray<int32_t>* list, int32_t flags, int32_t first)
{
    // Pieces are told apart by role bits or, with PieceNumbers set, by plain numbers; only the
    // numbers allow more pieces than there are roles.
    if (count <= 0 || (count > SurfaceTag::MaxRolePieces && !(flags & SurfaceTag::PieceNumbers)))
        return;
    // The role order; a longer list than it has roles is refused, the
    // table would be read past its end.
    int32_t orderStart = -1;
    if (!(flags & SurfaceTag::PieceNumbers)) {
        int32_t usable = SurfaceTag::MaxRolePieces;
        orderStart = 0;
        // The first alternative wins if both flags are set. It gives roles 0, 1, 3, 2 for up to
        // four pieces; the second gives 3, 2 for up to two.
        if (flags & SurfaceTag::FirstAlternativeOrder) {
            orderStart = 10;
            usable = 4;
        } else if (flags & SurfaceTag::SecondAlternativeOrder) {
            orderStart = 12;
            usable = 2;
        }
        if (count > usable)
            return;
    }
    const bool fixedSegment =
        kind == SurfaceTag::KindPiece || (kind == SurfaceTag::KindElement && s > 0);
    // These kinds describe the one segment s, so the caller's n is overridden and first is not
    // used.
    if (fixedSegment)
        n = 1;
    if (n < 0)
        n = 0;

    DynArray<int32_t>& tags = list ? *list : surfaceTags;
    tags.RemoveAll();
    // All slots are created up front because the loops may write them out of sequence.
    tags.AppendCopies(count * n, 0);
    const uint32_t base = (static_cast<uint32_t>(kind) & SurfaceTag::KindMask) | SkinTagBit();
    const bool segmentMajor = (flags & SurfaceTag::SegmentMajor) != 0;
    for (int32_t j = 0; j < n; ++j) {
        const uint32_t segment = TagsSegmentBits(fixedSegment ? s : first + j);
        for (int32_t p = 0; p < count; ++p) {
            uint32_t tag = base | segment;
            if (orderStart >= 0)
                tag |= SurfaceRoleBit(kTagsRoleOrder[orderStart + p]);
            else
                tag |= static_cast<uint32_t>(p + 1) & SurfaceTag::PieceNumberMask;
            // Segment-major keeps a segment's pieces together, otherwise a piece's segments are.
            // With count 2 and n 3, piece 1 of segment 0 sits at index 1 or at index 3.
            tags.At(segmentMajor ? j * count + p : p * n + j) = static_cast<int32_t>(tag);
        }
    }
}

void Pattern::BuildSideTags(int32_t kind, int32_t s, int32_t count, DynArray<int32_t>* list)
{
    DynArray<int32_t>& tags = list ? *list : surfaceTags;
    tags.RemoveAll();
    const uint32_t base = TagsSegmentBits(s)
        | (static_cast<uint32_t>(kind) & SurfaceTag::KindMask) | SkinTagBit();
    for (int32_t i = 0; i < count; ++i) {
        uint32_t tag = base;
        // Three sides get 0x1, 0x4, 0x2. Beyond four there are no role bits, so all sides carry an
        // identical tag.
        if (count <= 4)
            tag |= kTagsSideBits[count - 1][i];
        tags.InsertAt(static_cast<int32_t>(tag), -1);
    }
}

// Writes the list onto the last a * b parts of the target, so it has to run after those parts were
// added and before others follow.
void Pattern::AssignPartTags(Pattern* target, DynArray<int32_t>& list, int32_t a, int32_t b,
                             int32_t reversed, DynArray<int32_t>* indexes, int32_t flags)
{
    if (!target || a <= 0 || b <= 0)
        return;
    const int32_t parts = target->GetPartCount();
    const int32_t total = a * b;
    // Negative when the target has fewer parts than expected; the range check in the loop then
    // skips the missing ones.
    const int32_t start = parts - total;
    for (int32_t i = 0; i < total; ++i) {
        int32_t d;
        // Reversal follows the list's layout. With a = 2, b = 3 and 10 parts, segment-major visits
        // 5, 4, 7, 6, 9, 8; segment groups visit 6, 5, 4, 9, 8, 7; the plain case runs from 9 down
        // to 4.
        if (!reversed)
            d = start + i;
        else if (flags & SurfaceTag::SegmentMajor)
            d = start + a * (i / a) + (a - 1 - i % a);
        else if (flags & SurfaceTag::ReverseBySegmentGroups)
            d = start + b * (i / b) + (b - 1 - i % b);
        else
            d = parts - 1 - i;
        if (d < 0 || d >= parts)
            continue;
        // The optional indexes choose which tag each part takes. A position beyond either list
        // yields 0, which still replaces the part's earlier tag.
        const int32_t e = indexes ? (i < indexes->Count() ? indexes->At(i) : -1) : i;
        const int32_t tag = e >= 0 && e < list.Count() ? list.At(e) : 0;
        TagsSetPart(target->GetPart(d), static_cast<uint32_t>(tag));
    }
}

void Pattern::TagLastParts(Pattern* target, int32_t count, int32_t n, int32_t reversed,
                           DynArray<int32_t>* indexes, int32_t flags, int32_t first)
{
    // A count of 0 leaves both the tag list and the parts as they are.
    if (count == 0)
        return;
    BuildSurfaceTags(SurfaceTag::KindBody, 0, count, n, &surfaceTags, flags, first);
    AssignPartTags(target, surfaceTags, count, n, reversed, indexes, flags);
}

void Pattern::TagLastPartsKind1(Pattern* target, int32_t s, int32_t count, int32_t n,
                                int32_t reversed, int32_t flags)
{
    if (count == 0)
        return;
    // With s above 0 the list holds one segment's tags; with s of 0 it holds n segments numbered
    // from 0.
    BuildSurfaceTags(SurfaceTag::KindElement, s, count, n, &surfaceTags, flags, 0);
    AssignPartTags(target, surfaceTags, count, n, reversed, nullptr, flags);
}

void Pattern::TagLastPartsKind3(Pattern* target, int32_t s, int32_t count, int32_t reversed,
                                DynArray<int32_t>* indexes, int32_t flags)
{
    if (count == 0)
        return;
    BuildSurfaceTags(SurfaceTag::KindPiece, s, count, 1, &surfaceTags, flags, 0);
    AssignPartTags(target, surfaceTags, count, 1, reversed, indexes, flags);
}

void Pattern::TagLastSides(Pattern* target, int32_t s, int32_t count, int32_t reversed)
{
    // The side list is rebuilt even without a target, so it can serve later lookups.
    BuildSideTags(SurfaceTag::KindSide, s, count, &surfaceTags);
    if (!target)
        return;
    const int32_t parts = target->GetPartCount();
    for (int32_t i = 0; i < count && i < surfaceTags.Count(); ++i) {
        // With 10 parts and 3 sides this visits 7, 8, 9, or 9, 8, 7 when reversed.
        const int32_t d = reversed ? parts - 1 - i : parts - count + i;
        if (d >= 0 && d < parts)
            TagsSetPart(target->GetPart(d), static_cast<uint32_t>(surfaceTags.At(i)));
    }
}

void Pattern::TagLastPartsRotated(Pattern* pattern, Pattern* target, int32_t count,
                                  int32_t seamCode, int32_t n, int32_t reversed, int32_t flag)
{
    if (!pattern)
        return;
    DynArray<int32_t> rotated;
    const bool turn = flag && count == 4 && seamCode == 1002;
    if (turn) {
        // Shifts the tags by one piece: the four parts take role bits 0x2, 0x4, 0x8, 0x1 instead
        // of 0x1, 0x2, 0x4, 0x8.
        const int32_t order[4] = {1, 2, 3, 0};
        for (int32_t i = 0; i < 4; ++i)
            rotated.InsertAt(order[i], -1);
    }
    // The tags are built in the given pattern's list and with its skin bit; this object's own list
    // plays no part.
    pattern->TagLastParts(target, count, n, reversed, turn ? &rotated : nullptr, 0, 0);
}

int32_t Pattern::SwitchSurfaceTagging(Pattern* pattern, Pattern3D* model, Pattern* second)
{
    if (!pattern)
        return 0;
    // Tagging is cleared first, so every failed condition below leaves it off. Only the first
    // pattern's list is emptied; the second keeps its tags.
    pattern->tagSurfaces = 0;
    pattern->surfaceTags.RemoveAll();
    Shell3D* shell = model ? model->GetDisplayShell() : nullptr;
    // Tagging needs a display shell that keeps tags, and both patterns must use their element; a
    // missing second pattern does not block it.
    if (pattern->UsesElement() && (!second || second->UsesElement()) && shell
        && (shell->GetBuildOptions() & Shell3D::OptionKeepTags) != 0)
        pattern->tagSurfaces = 1;
    // Both patterns leave with the same state, which the makers and later tag calls rely on.
    if (second)
        second->tagSurfaces = pattern->tagSurfaces;
    return pattern->tagSurfaces;
}
