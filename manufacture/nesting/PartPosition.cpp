/*
 * Keeps one placement consistent while its stock, location, island positions and outline change.
 * The constructors fill the stock first, and Reset then derives one island position for each cut
 * island of the first stored part; later steps rely on that order to match islands of a rebuilt
 * outline. Moving, turning and mirroring carry the stitches, cut order links and texts along with
 * the point and angle. The placed extent is a cache guarded by ExtentValid: the getters rebuild it
 * on demand, and BuildPlacedPart also fills it in mode 3. Stock counts follow the number of copies
 * only while the options ask for a torch count per part.
 */
#include "manufacture/nesting/PartPosition.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/StitchCutInfo.h"
#include "geometry/flat/StoredPart.h"
#include "manufacture/nesting/CutOrderList.h"
#include "manufacture/nesting/FlangeInfo.h"
#include "manufacture/nesting/NestIslands.h"
#include "manufacture/nesting/NestingOptions.h"
#include "manufacture/nesting/OptionalObject.h"
#include "persist/StoreArchive.h"
#include "persist/StoredObjectList.h"

namespace {

// Asked afresh on each call, so a change of the nesting options alters how the stock methods below
// count from then on.
bool MultiTorchOn()
{
    return nestingoptions::Current().PerPartTorches();
}

} // namespace

PartPosition::PartPosition(const StoredPartGroup& group, const Point2D& point, double angle,
                           int32_t count)
    : Texts(true), TextIslands(true), IslandPositions(true), FlangeData(nullptr)
{
    // The stock has to be filled before Reset, which reads the first stored part to create the
    // island positions. FlangeData is set to null in the initialiser list because Reset deletes
    // it.
    Stock.TakeFrom(group, count);
    Reset(point, angle);
}

PartPosition::PartPosition(StoredPart* part, const Point2D& point, double angle)
    : Texts(true), TextIslands(true), IslandPositions(true), FlangeData(nullptr)
{
    if (part)
        Stock.AddPart(part, 0);
    Reset(point, angle);
}

PartPosition::~PartPosition()
{
    delete FlangeData;
    IslandPositions.DeleteAll();
    TextIslands.DeleteAll();
    Texts.DeleteAll();
}

uint32_t PartPosition::ClassId() const
{
    return ClassIdValue;
}

Storable* PartPosition::Create()
{
    return new (std::nothrow) PartPosition(nullptr, Point2D(0, 0), 0);
}

// Clears flange data, the extent cache and the source indexes, but leaves Stock and the texts
// already held in place. Without a stored part the placement ends up with no island positions.
void PartPosition::Reset(const Point2D& point, double angle)
{
    Excluded = 0;
    Copies = 1;
    Position.Assign(point);
    Angle = angle;
    Mirrored = 0;
    CopySpacing = 0;
    Extra = 1;
    NoStock = 0;
    ItemIndex = -1;
    StoredPartIndex = -1;
    IslandPositions.DeleteAll();
    IslandPositions.SetOwns(true);
    Texts.SetOwns(true);
    TextIslands.SetOwns(true);
    ExtentValid = 0;
    Area = 0;
    CutLength = 0;
    Extent.Clear();
    Size = Size2D(0, 0);
    delete FlangeData;
    FlangeData = nullptr;
    StoredPart* stored = FirstStoredPart();
    Part* part = stored ? stored->part : nullptr;
    for (int32_t i = 0; part && i < part->Count(); ++i) {
        Island* island = part->IslandAt(i);
        // Islands that are not cut get no position, so position numbers and island numbers can
        // drift apart. With islands 0 and 2 cut and 1 not, positions 0 and 1 hold island indexes 0
        // and 2.
        if (!island || island->IsNotCut())
            continue;
        if (IslandPosition* ip = new (std::nothrow) IslandPosition(i))
            IslandPositions.InsertAt(ip, -1);
    }
}

PartPosition* PartPosition::Clone() const
{
    // Constructing without a part makes Reset create no island positions, so those copied below,
    // cloned from this placement, are the only ones. The caller owns the result, which is null
    // when memory runs out.
    PartPosition* copy = new (std::nothrow) PartPosition(nullptr, Point2D(0, 0), 0);
    if (!copy)
        return nullptr;
    copy->Stock.Assign(Stock);
    copy->Position.Assign(Position);
    copy->Angle = Angle;
    copy->Mirrored = Mirrored;
    copy->Copies = Copies;
    copy->CopySpacing = CopySpacing;
    copy->Extra = Extra;
    copy->NoStock = NoStock;
    copy->Excluded = Excluded;
    copy->ExtentValid = ExtentValid;
    copy->Area = Area;
    copy->CutLength = CutLength;
    copy->Extent.Assign(Extent);
    copy->Size = Size;
    copy->IslandPositions.DeleteAll();
    for (int32_t i = 0; i < IslandPositions.Count(); ++i)
        if (const IslandPosition* ip = IslandPositions.Items()[i])
            if (IslandPosition* c = ip->Clone())
                copy->IslandPositions.InsertAt(c, -1);
    return copy;
}

void PartPosition::Serialise(StoreArchive& archive)
{
    archive.TransferPoint2D(Position);
    archive.TransferDouble(Angle);
    archive.Transfer(Mirrored);
    archive.Transfer(Copies);
    archive.TransferDouble(CopySpacing);
    archive.Transfer(Extra);
    archive.Transfer(Excluded);
    archive.Transfer(NoStock);
    archive.NextSection();
    archive.Transfer(ItemIndex);
    archive.Transfer(StoredPartIndex);
    archive.TransferObject(&Stock);
    archive.NextSection();
    TransferStoredObjectList(archive, IslandPositions);
    TransferStoredObjectList(archive, Texts);
    TransferOptionalObject(archive, FlangeData);
    // The extent, area, cut length and size are not stored, so whatever the cache held before
    // reading is marked stale and gets rebuilt at the next query.
    if (archive.IsReading())
        ExtentValid = 0;
    archive.EndObject();
}

// ---- stock -----------------------------------------------------------------

int32_t PartPosition::ReserveStock()
{
    // With torches counted per part each copy draws its own piece from stock; otherwise the
    // placement draws one, whatever Copies says.
    return Stock.Take(MultiTorchOn() ? Copies : 1);
}

int32_t PartPosition::ReturnStock()
{
    if (MultiTorchOn())
        return Stock.GiveBack(Copies);
    // NoStock is looked at only when torches are not counted per part: the call then reports
    // success without giving anything back.
    if (NoStock)
        return 1;
    return Stock.GiveBack(1);
}

int32_t PartPosition::ChangeCopies(int32_t delta)
{
    if (!MultiTorchOn())
        return 1;
    // A negative delta returns pieces and a positive one takes them. Going from 5 copies to 3
    // gives delta -2, so 2 pieces are given back.
    return delta < 0 ? Stock.GiveBack(-delta) : Stock.Take(delta);
}

int32_t PartPosition::SetCopies(int32_t n, double spacing, int32_t extra, int32_t adjust)
{
    if (n != Copies) {
        // The stock is changed before Copies, and a refusal returns 0 with copies, spacing and
        // extra untouched. With adjust 0 the count changes without touching the stock, which
        // leaves that bookkeeping to the caller.
        if (adjust && !ChangeCopies(n - Copies))
            return 0;
        Copies = n;
    }
    CopySpacing = spacing;
    Extra = extra;
    return 1;
}

int32_t PartPosition::ResolveSource(const NestJobItems& items)
{
    const int32_t all = Stock.ResolveIds(items);
    // The placement's own source indexes follow the first stock entry, even when ResolveIds
    // reports failure; its result is passed on unchanged.
    if (const StoredPartDef* first = Stock.GetDef(0)) {
        ItemIndex = first->ItemIndex;
        StoredPartIndex = first->StoredPartIndex;
    }
    return all;
}

int32_t PartPosition::RelinkSource(const NestJobItems& items, int32_t version)
{
    // Above version 6 the stock entries resolve their own parts. For earlier versions the single
    // pair of indexes on the placement is looked up through a temporary entry, and a stock entry
    // is made from the part found.
    if (version > 6)
        return Stock.ResolveParts(items);
    StoredPartDef probe(nullptr, 0);
    probe.ItemIndex = ItemIndex;
    probe.StoredPartIndex = StoredPartIndex;
    if (!probe.ResolvePart(items))
        return 0;
    const int32_t n = MultiTorchOn() ? Copies : 1;
    // The entry is added with count 0 and receives n only after the part has been told of the n
    // placed pieces. Setting entry 0 relies on the new entry being the first in the stock.
    Stock.AddPart(probe.StockPart, 0);
    probe.StockPart->Place(n, true);
    Stock.GetDef(0)->Count = n;
    return 1;
}

VokText PartPosition::SourceName() const
{
    VokText name;
    // Item 2 with stored part 5 gives "2.5"; an ItemIndex of -1, as Reset leaves it, gives an
    // empty name.
    if (ItemIndex >= 0)
        name.Format(u"%i.%i", ItemIndex, StoredPartIndex);
    return name;
}

// ---- islands ---------------------------------------------------------------

Island* PartPosition::GetIsland(int32_t i) const
{
    StoredPart* stored = FirstStoredPart();
    Part* part = stored ? stored->part : nullptr;
    if (!part || i < 0 || i >= IslandPositions.Count() || !IslandPositions.Items()[i])
        return nullptr;
    // The index i counts island positions, not islands, so it goes through IslandIndex. The result
    // belongs to the stored part and lies in that part's own coordinates, not where the placement
    // puts it.
    return part->IslandAt(IslandPositions.Items()[i]->IslandIndex);
}

IslandPosition* PartPosition::FindIslandPosition(int32_t linkId) const
{
    for (int32_t i = 0; i < IslandPositions.Count(); ++i) {
        IslandPosition* ip = IslandPositions.Items()[i];
        if (ip && ip->Link.Id == linkId)
            return ip;
    }
    return nullptr;
}

IslandPosition* PartPosition::FindIslandPosition(const NestLink& link,
                                                 const DynPtrArray<PartPosition>* positions) const
{
    // This placement is searched before the others, so its own match wins. The nested call passes
    // null for the list, which keeps each of the others from searching the whole list again.
    if (IslandPosition* found = FindIslandPosition(link.Id))
        return found;
    for (int32_t i = 0; positions && i < positions->Count(); ++i) {
        const PartPosition* other = positions->Items()[i];
        if (other && other != this)
            if (IslandPosition* found = other->FindIslandPosition(link, nullptr))
                return found;
    }
    return nullptr;
}

// Pairs the n-th cut island of the outline with the n-th island position, so both must list their
// cut islands in the same order. CurrentIslandIndex then refers to this outline, while IslandIndex
// keeps referring to the stored part. An empty position slot still uses up its island, so later
// pairs stay aligned.
void PartPosition::AssignIslands(Part& outline)
{
    int32_t next = 0;
    for (int32_t i = 0; i < outline.Count() && next < IslandPositions.Count(); ++i) {
        Island* island = outline.IslandAt(i);
        if (!island || island->IsNotCut())
            continue;
        if (IslandPosition* ip = IslandPositions.Items()[next])
            ip->CurrentIslandIndex = i;
        ++next;
    }
}

int32_t PartPosition::CollectInnerIslands(const NestLink& link, DynArray<NestLink>& list,
                                          bool unique) const
{
    int32_t at = -1;
    for (int32_t i = 0; i < IslandPositions.Count(); ++i)
        if (IslandPositions.Items()[i] && IslandPositions.Items()[i]->Link.Id == link.Id) {
            at = i;
            break;
        }
    Island* outer = at >= 0 ? GetIsland(at) : nullptr;
    if (!outer)
        return 0;
    int32_t added = 0;
    // Only positions before the outer island are tested, nearest first, so inner contours must
    // precede the one around them to be found. With unique set, links already in the list are
    // neither added again nor counted in the result.
    for (int32_t j = at - 1; j >= 0; --j) {
        Island* inner = GetIsland(j);
        if (!inner || !nestisland::Contains(*outer, *inner))
            continue;
        const NestLink& innerLink = IslandPositions.Items()[j]->Link;
        if (unique && list.Find(innerLink, 0) >= 0)
            continue;
        list.InsertAt(innerLink, -1);
        ++added;
    }
    return added;
}

// ---- extent ----------------------------------------------------------------

void PartPosition::RefreshExtent()
{
    // Returns early when the cache is valid or there is no part to measure. If the outline can't
    // be built, ExtentValid stays 0 and the getters return whatever the fields hold.
    StoredPart* stored = FirstStoredPart();
    if (ExtentValid || !stored || !stored->part)
        return;
    Part* outline = stored->MakeNestPart(3, nullptr, false, nullptr);
    if (!outline)
        return;
    const double gap = nestingoptions::Current().PartSpacing;
    Box2D b;
    outline->GetBounds(b, nestisland::FilterProfile);
    // Size is taken before mirroring and turning and has the part spacing on both sides: an
    // outline of 100 by 50 with spacing 10 gives 120 by 70. Extent, measured after placing,
    // carries no spacing.
    Size = Size2D(b.Width() + 2 * gap, b.Height() + 2 * gap);
    CutLength = 0;
    for (int32_t i = 0; i < outline->Count(); ++i) {
        Island* island = outline->IslandAt(i);
        if (island && !island->IsNotCut())
            CutLength += island->GetLength(nestisland::FilterNoNotches);
    }
    // Mirroring comes before SetPosition, in the same order as in BuildPlacedPart; the two must
    // stay alike, since both fill the same cache.
    if (Mirrored) {
        Box2D m;
        outline->GetBounds(m, 2220);
        outline->Mirror(m.Centre(), false);
    }
    outline->SetPosition(Position, Angle, 260, nestisland::FilterProfile);
    outline->GetBounds(b, nestisland::FilterProfile);
    Extent.Assign(b);
    Area = outline->GetArea();
    ExtentValid = 1;
    delete outline;
}

Box2D PartPosition::GetExtent(bool withCopies)
{
    RefreshExtent();
    Box2D box(Extent.Min(), Extent.Max());
    // Copies are stacked towards positive Y, so only the top edge grows: 3 copies 200 apart add
    // 400. The cached Extent stays that of a single copy because the box is a separate object.
    if (withCopies && Copies > 1)
        box.MaxY() += (Copies - 1) * CopySpacing;
    return box;
}

Size2D PartPosition::GetSize(bool withCopies)
{
    RefreshExtent();
    if (withCopies && Copies > 1)
        return Size2D(Size.Width(), Size.Height() + (Copies - 1) * CopySpacing);
    return Size2D(Size.Width(), Size.Height());
}

double PartPosition::GetArea(bool withCopies)
{
    RefreshExtent();
    return withCopies && Copies > 1 ? Area * Copies : Area;
}

double PartPosition::GetCutLength(bool withCopies)
{
    RefreshExtent();
    return withCopies && Copies > 1 ? CutLength * Copies : CutLength;
}

void PartPosition::InvalidateExtent()
{
    Extent.Clear();
    Size = Size2D(0, 0);
    Area = 0;
    CutLength = 0;
    ExtentValid = 0;
}

// ---- comparison ------------------------------------------------------------

int32_t PartPosition::SameCopies(const PartPosition* a, const PartPosition* b)
{
    if (!b || !a)
        return 0;
    if (a == b)
        return 1;
    if (a->Copies != b->Copies)
        return 0;
    // Spacing has no meaning with fewer than two copies, so it is compared only from two upwards.
    if (a->Copies < 2)
        return 1;
    return std::fabs(a->CopySpacing - b->CopySpacing) < 10 * Def::LengthTolerance() ? 1 : 0;
}

int32_t PartPosition::SamePlacement(const PartPosition& other) const
{
    // Both placements must draw on shared stock and agree in mirroring, copies and exclusion,
    // while small differences pass: up to 1 in X, Y and copy spacing, and up to 5 in the angle.
    if (!Stock.Shares(other.Stock) || Mirrored != other.Mirrored)
        return 0;
    if (std::fabs(Position.X() - other.Position.X()) > 1 ||
        std::fabs(Position.Y() - other.Position.Y()) > 1)
        return 0;
    if (std::fabs(Angle - other.Angle) > 5)
        return 0;
    if (Copies != other.Copies || std::fabs(CopySpacing - other.CopySpacing) > 1)
        return 0;
    return Excluded == other.Excluded ? 1 : 0;
}

// ---- geometry of a placed position -----------------------------------------

void PartPosition::MoveBy(const Point2D& offset, CutOrderList* cutOrder)
{
    for (int32_t i = 0; i < IslandPositions.Count(); ++i)
        if (IslandPositions.Items()[i])
            IslandPositions.Items()[i]->MoveStitch(offset);
    if (cutOrder)
        cutOrder->MoveLinks(*this, offset);
    for (int32_t i = 0; i < Texts.Count(); ++i)
        if (Texts.Items()[i] && Texts.Items()[i]->Element)
            Texts.Items()[i]->Element->Move(offset);
    Position += offset;
    // A plain shift leaves size, area and cut length as they are, so a valid extent is moved along
    // instead of being rebuilt. A stale one is left alone, since it will be measured again from
    // Position.
    if (ExtentValid)
        Extent.Offset(offset);
}

void PartPosition::RotateAbout(CutOrderList* cutOrder, const Point2D& centre, double angle)
{
    for (int32_t i = 0; i < IslandPositions.Count(); ++i)
        if (IslandPositions.Items()[i])
            IslandPositions.Items()[i]->RotateStitch(centre, angle);
    if (cutOrder)
        cutOrder->RotateLinks(*this, centre, angle);
    for (int32_t i = 0; i < Texts.Count(); ++i)
        if (Texts.Items()[i] && Texts.Items()[i]->Element)
            Texts.Items()[i]->Element->Rotate(centre, angle);
    Angle += angle;
    Position.RotateAbout(centre, angle);
    // The upright box around a turned outline can't be had by turning the old box, so the extent
    // must be measured again.
    ExtentValid = 0;
}

void PartPosition::MirrorAbout(CutOrderList* cutOrder, double x)
{
    for (int32_t i = 0; i < IslandPositions.Count(); ++i)
        if (IslandPositions.Items()[i])
            IslandPositions.Items()[i]->MirrorStitch(x);
    if (cutOrder)
        cutOrder->MirrorLinks(*this, x);
    // Reflection about the vertical line at x: with x 100, a point at 30 goes to 170. The angle
    // goes from 30 to 150, and the flipped Mirrored flag makes later builds mirror the outline
    // before turning it.
    Position.X() = 2 * x - Position.X();
    const double old = Angle;
    Angle = NormaliseAngle(180 - Angle);
    for (int32_t i = 0; i < Texts.Count(); ++i) {
        Def* element = Texts.Items()[i] ? Texts.Items()[i]->Element : nullptr;
        if (!element)
            continue;
        element->MirrorX(x);
        // The bounds must be refreshed after mirroring, because the text is then turned about its
        // new centre by the change in the placement's angle, 120 for a turn from 30 to 150.
        element->UpdateBounds();
        element->Rotate(element->Bounds().Centre(), Angle - old);
    }
    ExtentValid = 0;
    Mirrored = Mirrored ? 0 : 1;
}

// ---- flange data and stitches ----------------------------------------------

void PartPosition::ResetFlangeData()
{
    // Existing flange data is kept and only its LastElement is cleared. AddFlangeElement and
    // EndFlangeRun do nothing while FlangeData is null, so this call or BuildFlangeData has to
    // come first.
    if (FlangeData)
        FlangeData->LastElement = nullptr;
    else
        FlangeData = new (std::nothrow) FlangeInfoData();
}

void PartPosition::AddFlangeElement(const Def* element, const FlangedPartOptions& settings,
                                    double value)
{
    if (FlangeData)
        FlangeData->AddElement(element, settings, value);
}

void PartPosition::EndFlangeRun(const FlangedPartOptions& settings)
{
    if (FlangeData)
        FlangeData->EndRun(settings);
}

void PartPosition::DeleteFlangeData()
{
    delete FlangeData;
    FlangeData = nullptr;
}

void PartPosition::BuildFlangeData(Part& outline)
{
    // Old data is dropped before the options are looked at, so switching the splitting off leaves
    // the placement without flange data.
    DeleteFlangeData();
    const NestingOptions& options = nestingoptions::Current();
    const FlangedPartOptions& settings = options.FlangedParts;
    if (!settings.SplitIntoFlanges)
        return;
    FlangeData = new (std::nothrow) FlangeInfoData();
    if (!FlangeData)
        return;
    const double allowance = options.FlangedSheet.PieceAllowance;
    for (int32_t i = 0; i < outline.Count(); ++i) {
        Island* island = outline.IslandAt(i);
        if (!island)
            continue;
        ElementCursor walk(ElementCursor::CutProfile, island, 0);
        if (walk.IsValid()) {
            do {
                // A section whose first tool name is NT0, in either case, adds no element and ends
                // the current run, so the elements before and after it are not gathered in one
                // run. The end of each island closes the run as well.
                Section* section = walk.CurrentSection();
                if (section && section->toolNames.Count() > 0 &&
                    section->ToolName(0).EqualsNoCase(u"NT0"))
                    FlangeData->EndRun(settings);
                else
                    FlangeData->AddElement(walk.Current(), settings, allowance);
            } while (!walk.Next());
        }
        FlangeData->EndRun(settings);
    }
    FlangeData->EndRun(settings);
}

void PartPosition::ApplyStitchCuts()
{
    const NestingOptions& options = nestingoptions::Current();
    if (!options.AutoStitch)
        return;
    for (int32_t i = 0; i < IslandPositions.Count(); ++i) {
        IslandPosition* ip = IslandPositions.Items()[i];
        Island* island = GetIsland(i);
        if (!ip || !island || !island->IsActive() || island->IsNotCut())
            continue;
        Box2D b;
        island->GetBounds(b, nestisland::FilterProfile);
        // The longer side is compared with the limit's width and the shorter with its height, so
        // lying or standing makes no difference. A hole of 40 by 300 passes a minimum of 200 by
        // 30, since 300 exceeds 200 and 40 exceeds 30. Outer contours must stay below their
        // limits, and islands of another cut side never qualify.
        const double larger = b.Width() > b.Height() ? b.Width() : b.Height();
        const double smaller = b.Width() > b.Height() ? b.Height() : b.Width();
        bool qualifies = false;
        if (island->cutSide == Island::Outer)
            qualifies = larger < options.OuterStitchMaxSize.Width() &&
                        smaller < options.OuterStitchMaxSize.Height();
        else if (island->cutSide == Island::Inner)
            qualifies = larger > options.InnerStitchMinSize.Width() &&
                        smaller > options.InnerStitchMinSize.Height();
        // An island that doesn't qualify keeps the stitch it has; ClearIslandData is what removes
        // earlier ones.
        if (!qualifies)
            continue;
        StitchCutInfo info(options.StitchLength, options.StitchCount, options.StitchOption3446,
                           nullptr, 2147483647.0);
        info.SetSpacing(options.StitchBySpacing, options.StitchSpacing);
        ip->SetStitch(&info);
    }
}

// The island positions themselves stay, and with them their links to the cut order; only stitches,
// texts and text islands go.
void PartPosition::ClearIslandData()
{
    for (int32_t i = 0; i < IslandPositions.Count(); ++i)
        if (IslandPositions.Items()[i])
            IslandPositions.Items()[i]->ClearStitch();
    Texts.DeleteAll();
    TextIslands.DeleteAll();
    TextIslandCopies.RemoveAll();
}

// ---- placed outline --------------------------------------------------------

int32_t PartPosition::CollectTexts()
{
    StoredPart* stored = FirstStoredPart();
    Part* part = stored ? stored->part : nullptr;
    if (!part)
        return 0;
    // One text is made per stock entry, or a single one when the stock reports none. With 4 copies
    // from 2 entries, each text is cloned twice, at Y offsets 0 and CopySpacing, and each clone is
    // given the number 2.
    const int32_t entries = Stock.GetCount() > 0 ? Stock.GetCount() : 1;
    int32_t added = 0;
    for (int32_t i = 0; i < part->Count(); ++i) {
        Island* island = part->IslandAt(i);
        if (!island)
            continue;
        ElementCursor walk(nestisland::FilterNoNotches, island, 0);
        if (!walk.IsValid())
            continue;
        do {
            Def* element = walk.Current();
            // In this loop continue jumps to the condition, so the walk still advances past
            // elements that are not texts.
            if (!element || element->kind != Def::KindText)
                continue;
            for (int32_t k = 0; k < entries; ++k) {
                Def* copy = element->Clone();
                if (!copy)
                    break;
                if (k > 0)
                    copy->Move(Point2D(0, k * CopySpacing));
                MarkedText* text =
                    new (std::nothrow) MarkedText(MarkedText::KindPartText, copy, Copies / entries);
                if (!text) {
                    // Until the marked text exists the cloned element belongs to nobody, so it is
                    // deleted here.
                    delete copy;
                    break;
                }
                Texts.InsertAt(text, -1);
                ++added;
            }
        } while (!walk.Next());
    }
    return added;
}

int32_t PartPosition::RefreshTexts(int32_t kind)
{
    // Runs backwards so that removing an entry doesn't shift those still to be visited; empty
    // slots go too. The text islands are cleared whatever the kind, but only part texts are
    // collected again.
    for (int32_t i = Texts.Count() - 1; i >= 0; --i)
        if (!Texts.Items()[i] || Texts.Items()[i]->Kind == kind)
            Texts.RemoveAt(i, true);
    TextIslands.DeleteAll();
    TextIslandCopies.RemoveAll();
    if (kind == MarkedText::KindPartText)
        return CollectTexts();
    return 0;
}

Part* PartPosition::BuildPlacedPart(int32_t mode, MachineInfo* machine, CutOrderList* cutOrder,
                                    DynArray<int32_t>* newIslands)
{
    StoredPart* stored = FirstStoredPart();
    if (!stored || !stored->part)
        return nullptr;
    // The low six bits choose the build and 0x200 asks for the copies: 0x205 is build 5 with
    // copies. Build 5 starts from the stored part's build 2 and is prepared for cutting further
    // down. The caller owns the outline returned.
    const int32_t low = mode & 0x3F;
    Part* outline = low == 5 ? stored->MakeNestPart(2, machine, true, newIslands)
                             : stored->MakeNestPart(low, machine, false, newIslands);
    if (!outline)
        return nullptr;
    // Has to run before the stitches are applied, as that loop finds each island through
    // CurrentIslandIndex.
    AssignIslands(*outline);
    RefreshTexts(MarkedText::KindPartText);
    outline->quantity = Copies;
    outline->spacing = CopySpacing;
    const double gap = nestingoptions::Current().PartSpacing;
    if (low == 3) {
        Box2D b;
        outline->GetBounds(b, nestisland::FilterProfile);
        Size = Size2D(b.Width() + 2 * gap, b.Height() + 2 * gap);
    }
    if (Mirrored) {
        Box2D m;
        outline->GetBounds(m, 2220);
        outline->Mirror(m.Centre(), false);
    }
    outline->SetPosition(Position, Angle, 260, nestisland::FilterProfile);
    // The cache is filled before copies are added, so it describes one copy; the getters add the
    // others themselves.
    if (low == 3) {
        Area = outline->GetArea();
        CutLength = 0;
        for (int32_t i = 0; i < outline->Count(); ++i) {
            Island* island = outline->IslandAt(i);
            if (island && !island->IsNotCut())
                CutLength += island->GetLength(nestisland::FilterNoNotches);
        }
        Box2D b;
        outline->GetBounds(b, nestisland::FilterProfile);
        Extent.Assign(b);
        ExtentValid = 1;
    }
    for (int32_t i = 0; i < IslandPositions.Count(); ++i) {
        IslandPosition* ip = IslandPositions.Items()[i];
        Island* island = ip ? outline->IslandAt(ip->CurrentIslandIndex) : nullptr;
        if (!island)
            continue;
        ip->ApplyStitch(island);
        const int32_t at = cutOrder ? cutOrder->IndexOfNest(ip->Link.Id) : -1;
        if (at >= 0) {
            CutOrderPos* step = cutOrder->GetPos(at);
            // The cut order step is lent this outline's island just for the update and then gets
            // its former one back, so it isn't left pointing into an outline the caller may
            // delete.
            Island* kept = step->AttachedIsle;
            step->AttachedIsle = island;
            step->UpdateIsland(nullptr, machine, 0, 0);
            step->AttachedIsle = kept;
        }
    }
    if (low == 5)
        outline->PrepareForCutting(true, true, machine, 1, false, stored->material, stored->gauge,
                                   nullptr, true, false, false);
    if ((mode & 0x200) && Copies >= 2) {
        // The count is fixed before any copy is added, so each copy is cloned from the first one's
        // islands and not from earlier clones. Copy k lies k spacings up: 3 copies 200 apart are
        // shifted by 0, 200 and 400.
        const int32_t first = outline->Count();
        for (int32_t k = 1; k < Copies; ++k) {
            const Point2D shift(0, k * CopySpacing);
            StoredPart* supplier = Stock.PartOfCopy(k);
            // A copy drawn from a different stored part is built from that part, then mirrored and
            // placed like the first; otherwise cloning the finished islands is enough.
            if (supplier && supplier != stored && supplier->part) {
                Part* copy = supplier->MakeNestPart(low == 5 ? 2 : low, machine, false, nullptr);
                if (!copy)
                    continue;
                if (Mirrored) {
                    Box2D m;
                    copy->GetBounds(m, 2220);
                    copy->Mirror(m.Centre(), false);
                }
                copy->SetPosition(Position + shift, Angle, 260, nestisland::FilterProfile);
                while (copy->Count() > 0) {
                    // The islands are taken out without being deleted and handed to the outline,
                    // so deleting the emptied copy afterwards doesn't destroy them.
                    Island* island = copy->islands.RemoveAt(0, false);
                    if (island)
                        outline->InsertIsland(island);
                }
                delete copy;
            } else {
                for (int32_t i = 0; i < first; ++i) {
                    Island* island = outline->IslandAt(i);
                    Island* clone = island ? Island::Clone(*island) : nullptr;
                    if (!clone)
                        continue;
                    clone->Move(shift);
                    outline->InsertIsland(clone);
                }
            }
        }
    }
    return outline;
}
