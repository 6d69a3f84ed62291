// The pattern's reads of its owning item, the skin tests built on them and
// the small services on the developed part list. This file and
// item/ItemPatternAccess.cpp are the only places that touch the item's
// fields; every other pattern file goes through these accessors.
#include "patterns/base/Pattern.h"

#include <cmath>
#include <new>

#include "app/TextHolder.h"
#include "database/ConnectorDatabase.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "geometry/flat/Part.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "item/SilencerDef.h"
#include "patterns/model/PatternOption.h"

namespace {

// Answers the pattern's questions from the owning item and falls back to null, zero, -1 or an
// empty text when there is no item, so callers need not test for one. The raw item readers count
// connectors and seams from 0, while GetEndConnDef and GetItemSeam count from 1 and pick the list
// of the skin in use. The skin tests combine the double-wall switch, the dim side, the insulation
// status and secondSkinPass. The part functions work on the parts list, which may be null, and on
// the list that SetPartsAside keeps.
DynPtrArray<ConnDef>* ItemAccessConnectorList(ItemStruct* item, int32_t secondSkin)
{
    if (!item)
        return nullptr;
    return secondSkin ? &item->skinConnectors : &item->connectors;
}

} // namespace

// ---- reads of the item record -----------------------------------------------------------

bool Pattern::IsItemDoubleWalled() const { return item && item->doubleWall != 0; }

const MaterialDef* Pattern::GetInsulationMaterial() const
{
    if (!item)
        return nullptr;
    // A hook set on the pattern takes precedence over the item's own material.
    return insulationMaterialOf ? insulationMaterialOf(this) : item->GetInsulationMaterial();
}

int32_t Pattern::GetItemInsulationStatus() const
{
    // A status stored with insulation that is not set reads as 0, the same as no insulation.
    return item && item->insulation.IsSet() ? item->insulation.status : 0;
}

void Pattern::SetItemInsulationStatus(int32_t status)
{
    if (item)
        item->insulation.status = status;
}

int32_t Pattern::GetItemDimSide() const { return item ? item->dimOutside : 0; }
int32_t Pattern::GetItemSkinSide() const { return item ? item->skinOutside : 0; }
int32_t Pattern::GetItemSingleWallDimSide() const { return item ? item->dimInsideSingle : 0; }
int32_t Pattern::GetItemCategoryFlags() const { return item ? item->categoryFlags : 0; }

int32_t Pattern::GetItemOptionSwitch(int32_t which) const
{
    if (!item)
        return 0;
    switch (which) {
    case 1: return item->storedOption1;
    case 2: return item->storedOption2;
    case 3: return item->storedOption3;
    case 4: return item->storedOption4;
    case 5: return item->storedOption5;
    default: return 0;
    }
}

ConnDef* Pattern::GetItemConnector(int32_t index, int32_t secondSkin) const
{
    return item ? item->GetConnector(index, secondSkin != 0) : nullptr;
}

int32_t Pattern::GetItemConnectorCount(int32_t secondSkin) const
{
    return item ? item->CountConnectors(secondSkin != 0, false) : 0;
}

SeamDef* Pattern::GetItemSeamAt(int32_t index, int32_t secondSkin) const
{
    return item ? item->GetSeam(index, secondSkin != 0) : nullptr;
}

int32_t Pattern::GetItemSeamCount() const { return item ? item->seams.Count() : 0; }
// -1 means no item; the thickness reads below treat a negative index as nothing to look up.
int32_t Pattern::GetItemMaterialIndex() const { return item ? item->material : -1; }
int32_t Pattern::GetItemGaugeIndex() const { return item ? item->gauge : -1; }

Pattern* Pattern::GetItemPattern() const { return item ? item->pattern : nullptr; }

VokText Pattern::GetItemNumberText() const { return item ? item->number : VokText(); }
VokText Pattern::GetItemDescription() const { return item ? item->description : VokText(); }

double Pattern::GetItemInsulationThickness() const
{
    return item && item->insulation.IsSet() ? item->insulation.Thickness() : 0.0;
}

double Pattern::GetItemMaterialThickness() const
{
    VokDatabase* db = VokDatabase::Get();
    if (!item || !db || item->material < 0 || item->gauge < 0)
        return 0.0;
    const GaugeDef* gauge = db->materials.GetGauge(item->material, item->gauge);
    return gauge ? gauge->thickness : 0.0;
}

double Pattern::GetItemDoubleWallThickness() const
{
    VokDatabase* db = VokDatabase::Get();
    // The gap between the walls is the insulation gauge's double-wall value,
    // whatever the insulation's status.
    if (!item || !db || item->insulation.material < 0 || item->insulation.gauge < 0)
        return 0.0;
    const GaugeDef* gauge =
        db->materials.GetGauge(item->insulation.material, item->insulation.gauge);
    return gauge ? gauge->wallAllowance : 0.0;
}

bool Pattern::IsImperialForItem() const
{
    // The item record keeps no unit switch of its own: the setup decides.
    VokDatabase* db = VokDatabase::Get();
    return db && db->setup.IsImperial();
}

// ---- built on those reads -----------------------------------------------------------------

int32_t Pattern::GetOtherRunEnd()
{
    VokDatabase* db = VokDatabase::Get();
    const int32_t* setting = db ? db->localSettings.GetValuePtr(3, 0) : nullptr;
    // The first run end also serves as the other one when local setting 3 is not 0, or when the
    // second end is 1 but the item has exactly one connector.
    if ((setting && *setting != 0) || (GetSecondRunEnd() == 1 && GetItemConnectorCount(0) == 1))
        return GetFirstRunEnd();
    return GetSecondRunEnd();
}

bool Pattern::IsItemKind10()
{
    return item && GetItemKind() == 10;
}

double Pattern::GetItemCentreLineLength() const
{
    // The length comes from the pattern stored in the item, which need not be this object.
    Pattern* pattern = GetItemPattern();
    return pattern ? pattern->GetCentreLineLength() : 0.0;
}

ConnDef* Pattern::GetEndConnDef(int32_t n, int32_t otherSkin) const
{
    if (!item || n < 1)
        return nullptr;
    const int32_t skin = SkinListInUse();
    // The flip with 1 - skin relies on SkinListInUse giving 0 or 1. End 1 is connector 0 of the
    // list.
    return GetItemConnector(n - 1, otherSkin ? 1 - skin : skin);
}

SeamDef* Pattern::GetItemSeam(int32_t n) const
{
    if (!item || n < 1)
        return nullptr;
    return GetItemSeamAt(n - 1, SkinListInUse());
}

SeamInfo* Pattern::GetSeamInfo(int32_t n) const
{
    SeamDef* seam = GetItemSeam(n);
    VokDatabase* db = VokDatabase::Get();
    return seam && db ? db->seams.GetSeam(seam->seam, true) : nullptr;
}

bool Pattern::IsConnectorEntryMissing(int32_t n) const
{
    ConnDef* connector = GetEndConnDef(n, 0);
    VokDatabase* db = VokDatabase::Get();
    // False here means "cannot tell": only a connector that exists but has no database entry gives
    // true.
    if (!connector || !db)
        return false;
    return db->connectors.GetConnector(connector->connector, true) == nullptr;
}

SilencerDef* Pattern::GetItemSilencer() const
{
    return item ? item->silencer : nullptr;
}

SilencerDef* Pattern::SetItemSilencer(int32_t kind)
{
    if (!item)
        return nullptr;
    // The old record is destroyed first, so a pointer taken earlier from GetItemSilencer is no
    // longer valid. If the allocation fails the item is left with no silencer and null is
    // returned.
    delete item->silencer;
    item->silencer = new (std::nothrow) SilencerDef();
    if (item->silencer)
        item->silencer->silencer = kind;
    return item->silencer;
}

int32_t Pattern::SetItemConnectorShape(int32_t index, int32_t shape, const char16_t* name,
                                       int32_t force)
{
    return item ? item->SetConnectorShape(index, shape, name, force != 0) : 0;
}

void Pattern::AddItemConnector(int32_t shape, const char16_t* name, int32_t role)
{
    if (item)
        item->AddConnector(shape, name, role);
}

void Pattern::AddItemSeam(int32_t from, int32_t to, const char16_t* name, int32_t position)
{
    if (item)
        item->InsertSeam(from, to, name, position);
}

void Pattern::ClearLastConnectorMainSize()
{
    // Only the main list is touched; the second skin's connectors keep their values.
    DynPtrArray<ConnDef>* list = ItemAccessConnectorList(item, 0);
    if (list && list->Count() > 0 && list->Last())
        list->Last()->mainEnd = 0;
}

void Pattern::SetItemSeamUnused(int32_t index, bool unused)
{
    if (!item)
        return;
    if (unused)
        item->MarkSeam(index, false, true);
    else
        item->SwitchSeamOn(index);
}

void Pattern::RefreshItemEndSizes(int32_t applySpecification)
{
    if (!item)
        return;
    // In a second-skin pass only the connector sizes are refreshed; dampers and the silencer are
    // left as they are.
    if (!applySpecification && secondSkinPass) {
        item->UpdateConnectorSizes(true);
        return;
    }
    // The item's specifications refresh the sizes of both skins as well.
    if (applySpecification) {
        item->ApplySpecifications(true);
        return;
    }
    item->UpdateConnectorSizes(false);
    for (int32_t i = 0; i < item->dampers.Count(); ++i)
        item->ApplyDamperSize(i, -1);
    if (SilencerDef* silencer = item->silencer)
        silencer->SetSizes(GetDimNumber(silencer->dimA), GetDimNumber(silencer->dimB),
                           GetDimNumber(silencer->dimC));
}

// ---- skin tests -------------------------------------------------------------------------

bool Pattern::IsOuterWallPass() const
{
    // On a double-walled item the first pass makes the wall the dims are given for and the second
    // pass the other. With dim side 1 the first pass is the outer wall; with any other side the
    // second pass is. A single-walled item has its outer wall in the first pass.
    if (IsItemDoubleWalled()) {
        const bool outside = GetItemDimSide() == 1;
        return secondSkinPass ? !outside : outside;
    }
    return !secondSkinPass;
}

bool Pattern::IncludesSkinOfStatus(int32_t asked, int32_t status)
{
    // A caller that does not ask for the restriction gets every skin.
    if (asked == 0)
        return true;
    // The status decides only in skin piece mode. Outside it both skins of a double-walled item
    // are included, and a single-walled one depends on having a liner, whichever status was
    // passed.
    if (skinPieceMode)
        return GetItemInsulationStatus() == status;
    if (!IsItemDoubleWalled())
        return HasLinerSkin();
    return true;
}

bool Pattern::IncludesInsideSkin(int32_t asked)
{
    return IncludesSkinOfStatus(asked, 1);
}

bool Pattern::IncludesOutsideSkin(int32_t asked)
{
    return IncludesSkinOfStatus(asked, 2);
}

bool Pattern::DimsOnOuterSheet() const
{
    if (IsItemDoubleWalled())
        return GetItemDimSide() == 1;
    // With a single wall, status 2 is the one case where the dims do not lie on the outer sheet.
    return GetItemInsulationStatus() != 2;
}

bool Pattern::IsDoubleWallInsideDims() const
{
    return IsItemDoubleWalled() && GetItemDimSide() != 1;
}

bool Pattern::IsDoubleWallOutsideDims() const
{
    return IsItemDoubleWalled() && GetItemDimSide() == 1;
}

bool Pattern::IsAdjustedForLagging() const
{
    return GetItemInsulationStatus() == 2 && !IsItemDoubleWalled() && sizesAdjusted != 0;
}

bool Pattern::WantsSkinPiece(int32_t checkAllowance, int32_t which)
{
    // Each test can only refuse the piece; it is wanted when none does. The corner value is asked
    // for last, and only on request.
    if (skinCaseLagging)
        return false;
    if (skinCaseOption && !HasLinerSkin())
        return false;
    if (skinCaseNone && HasLinerSkin())
        return false;
    if (checkAllowance &&
        GetInsulationCornerValue(which, GetItemInsulationStatus() == 1 ? 1 : 0, 0, 0) != 0)
        return false;
    return true;
}

// ---- pattern state and the part list ----------------------------------------------------

void Pattern::CopySkinState(const Pattern& from)
{
    developPass = from.developPass;
    skinCaseNone = from.skinCaseNone;
    skinCaseOption = from.skinCaseOption;
    skinCaseLagging = from.skinCaseLagging;
    skinCaseBoth = from.skinCaseBoth;
    skinCaseBits = from.skinCaseBits;
}

void Pattern::SetPartsAside()
{
    // The list set aside earlier is owned here and is deleted with its parts. When both pointers
    // name the same list it must survive, since it is about to be saved again.
    if (savedParts && savedParts != parts) {
        savedParts->DeleteAll(true);
        delete savedParts;
    }
    // The counter travels with its list, so that the set-aside parts can be brought back with
    // matching numbering.
    savedParts = parts;
    savedPartCounter = partCounter;
    parts = nullptr;
    partCounter = 0;
    // These may point into the list just moved away; left set, further drawing would go into the
    // old parts.
    currentPart = nullptr;
    currentIsland = nullptr;
    currentSection = nullptr;
}

// A null list counts as 0, which lets the functions below index parts after checking only this
// count.
int32_t Pattern::GetPartCount() const { return parts ? parts->Count() : 0; }

Part* Pattern::FindPartByTextId(int32_t textId) const
{
    for (int32_t i = 0; i < GetPartCount(); ++i) {
        Part* part = parts->At(i);
        // The first match wins when several parts carry the same text id.
        if (part && part->nameTextId == textId)
            return part;
    }
    return nullptr;
}

void Pattern::SwapLastTwoParts()
{
    const int32_t n = GetPartCount();
    if (n < 2)
        return;
    Part* last = parts->At(n - 1);
    parts->At(n - 1) = parts->At(n - 2);
    parts->At(n - 2) = last;
}

void Pattern::SwapLastPartPairs()
{
    const int32_t n = GetPartCount();
    if (n < 4)
        return;
    // Exchanges the last two pairs and keeps the order within each: A B C D E F becomes A B E F C
    // D.
    for (int32_t k = n - 4; k < n - 2; ++k) {
        Part* p = parts->At(k);
        parts->At(k) = parts->At(k + 2);
        parts->At(k + 2) = p;
    }
}

void Pattern::SetPartNameText(int32_t part, int32_t textId)
{
    if (part < 0 || part >= GetPartCount() || !parts->At(part))
        return;
    const char16_t* text = TextHolder::GetText(textId);
    // An unknown text id gives an empty name, yet the id is still stored, so FindPartByTextId
    // finds the part.
    parts->At(part)->name = VokText(text ? text : u"");
    parts->At(part)->nameTextId = textId;
}

bool Pattern::ShowsSecondSkin() const
{
    return skinSwitches.doubleWallDisplay != 0 && (flags & 4) != 0;
}

int32_t Pattern::GetOptionChoices(int32_t option, int32_t* ids)
{
    auto* select = dynamic_cast<PatternSelectOption*>(GetOption(option));
    // Anything but a select option in use reports no choices, with the end mark alone in ids.
    if (!select || select->kind != PatternOption::KindSelect) {
        if (ids)
            ids[0] = -1;
        return 0;
    }
    const int32_t n = select->selectChoices.Count();
    // The array needs room for n + 1 entries because of the closing -1. A first call with null ids
    // gives n.
    if (ids) {
        for (int32_t i = 0; i < n; ++i)
            ids[i] = select->selectChoices.At(i);
        ids[n] = -1;
    }
    return n;
}

double Pattern::SetDevelopValue(double v)
{
    // The former value is returned so that the caller can put it back.
    const double previous = developValue;
    developValue = v;
    return previous;
}

void Pattern::SetNotchSizeOverride(double v)
{
    // The override is written to the item's pattern, not to this one; without an item the call
    // does nothing.
    if (Pattern* owner = GetItemPattern())
        owner->notchSizeOverride = v;
}

void Pattern::SetSizeOverride2(double v)
{
    if (Pattern* owner = GetItemPattern())
        owner->sizeOverride2 = v;
}

double Pattern::ClearSizeOverride2()
{
    SetSizeOverride2(NotGiven);
    // This is the cleared marker, not the override that was in force before.
    return NotGiven;
}

void Pattern::MoveToPoint3D(Point3D p)
{
    // Only x and y matter on the flat sheet; z is dropped.
    penX = p.x;
    penY = p.y;
}

double Pattern::MoveAlongArc(double radius, double fromAngle, double toAngle, int32_t)
{
    const double rad = 3.14159265358979323846 / 180.0;
    // The arc's centre is not needed: the pen is taken to stand at fromAngle, and the difference
    // of the two points on the circle is added. Radius 10 from 0 to 90 degrees moves it by -10 in
    // x and +10 in y.
    penX += radius * (std::cos(toAngle * rad) - std::cos(fromAngle * rad));
    penY += radius * (std::sin(toAngle * rad) - std::sin(fromAngle * rad));
    return penY;
}
