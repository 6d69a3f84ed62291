// The item as the specifications see it, the hook that applies a
// specification to an item, and the item's check against its specification.
#include "item/ItemSpecItem.h"

#include <windows.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "item/AirturnDef.h"
#include "item/CollarDef.h"
#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "item/ItemStruct.h"
#include "item/SealantDef.h"
#include "item/SeamDef.h"
#include "item/SplitterDef.h"
#include "item/StiffenerDef.h"
#include "item/SupportDef.h"
#include "patterns/base/Pattern.h"

namespace {

template <class T>
T* SpecItemRecordAt(const DynPtrArray<T>& list, int32_t index)
{
    return index >= 0 && index < list.Count() ? list.Items()[index] : nullptr;
}

// Field ids whose element index names a damper rather than an end.
constexpr int32_t kSpecDamperField = 3016;
constexpr int32_t kSpecDamperSizeField = 3017;

} // namespace

// The view is made for this one question and dropped again.
int32_t ItemStruct::GetSpecClass()
{
    return ItemSpecItem(*this).ItemClass();
}

// Gives 1 when the specification was applied, and 0 when it was not or when either pointer is
// null.
int32_t ItemSpecItem::Apply(ItemStruct* item, const SpecInfo* spec)
{
    if (!item || !spec)
        return 0;
    ItemSpecItem view(*item);
    // An item that has no material yet, as one placed from an item file,
    // takes the specification's before its gauge is looked up.
    if (item->material < 0 && spec->kind == SpecInfo::KindItem)
        spec->CheckItemMaterial(&view);
    // The view's setters write straight into the item, so there is nothing to copy back
    // afterwards.
    return spec->ApplyToItem(&view) ? 1 : 0;
}

// ---- category, class, material ------------------------------------------------------

int32_t ItemSpecItem::CategoryBit() const
{
    return m_item.GetMainCategory();
}

int32_t ItemSpecItem::CategoryMask() const
{
    return m_item.GetFabricationBits();
}

bool ItemSpecItem::IsPipework() const
{
    return (m_item.categoryFlags & Pattern::CategoryPipework) != 0;
}

bool ItemSpecItem::IsCableTray() const
{
    return (m_item.categoryFlags & Pattern::CategoryCableTray) != 0;
}

bool ItemSpecItem::HasPattern() const
{
    return m_item.pattern != nullptr;
}

int32_t ItemSpecItem::PatternNumber() const
{
    return m_item.GetPatternNumber();
}

int32_t ItemSpecItem::ItemKind() const
{
    return m_item.cutType;
}

bool ItemSpecItem::IsCoilItemBySetup() const
{
    // The setup holds no switch that counts coil items.
    return false;
}

int32_t ItemSpecItem::SpecNumber() const
{
    return m_item.specification;
}

int32_t ItemSpecItem::Material() const
{
    return m_item.material;
}

// Writes without asking MaterialFixed; that question is left to the caller.
void ItemSpecItem::SetMaterial(int32_t material)
{
    m_item.material = material;
}

bool ItemSpecItem::MaterialFixed() const
{
    // A catalogue item keeps the material it was made in.
    return m_item.wasCatalogue != 0;
}

int32_t ItemSpecItem::Gauge() const
{
    return m_item.gauge;
}

// The gauge lock is not looked at here, so GaugeLocked has to be asked first.
void ItemSpecItem::SetGauge(int32_t gauge)
{
    m_item.gauge = gauge;
}

bool ItemSpecItem::GaugeLocked() const
{
    return m_item.gaugeLock != 0;
}

void ItemSpecItem::GetSize(int32_t field, int32_t index, double& width, double& depth) const
{
    int32_t element = index;
    if (field == kSpecDamperField || field == kSpecDamperSizeField) {
        // A damper's size is that of the end it sits on. If damper 0 has end 2, field 3016 with
        // index 0 asks for element 2; a missing damper asks for -1. Other fields pass their index
        // on unchanged.
        const DamperDef* damper = SpecItemRecordAt(m_item.dampers, index);
        element = damper ? damper->end : -1;
    }
    const Size2D size = m_item.GetSizeFor(field, element);
    width = size.Width();
    depth = size.Height();
}

double ItemSpecItem::Length() const
{
    return m_item.GetLength();
}

// ---- pattern ---------------------------------------------------------------------------

bool ItemSpecItem::LengthFromSpec() const
{
    return m_item.pattern && m_item.pattern->HasStandardLength();
}

int32_t ItemSpecItem::FirstRunEnd() const
{
    // Without a pattern the answer is 0, which as an index is the first end.
    return m_item.pattern ? m_item.pattern->GetFirstRunEnd() : 0;
}

bool ItemSpecItem::IsThicknessAdjusted() const
{
    return m_item.pattern && m_item.pattern->sizesAdjusted != 0;
}

bool ItemSpecItem::ThicknessTest() const
{
    return m_item.pattern && m_item.pattern->DimsOnSecondSkin();
}

// The result belongs to the matching LeaveThicknessAdjusted call, which needs it to know whether
// there is anything to undo. Without a pattern it is 0.
int32_t ItemSpecItem::EnterThicknessAdjusted(bool doubleWallForm)
{
    return m_item.pattern ? m_item.pattern->BeginSkinPass(doubleWallForm, true) : 0;
}

void ItemSpecItem::LeaveThicknessAdjusted(int32_t restore)
{
    Pattern* pattern = m_item.pattern;
    // A restore value of 0 means there is nothing to put back, so the flag and the dims are left
    // alone.
    if (!pattern || !restore)
        return;
    pattern->sizesAdjusted = 0;
    pattern->RestoreDims();
}

bool ItemSpecItem::AcceptsSplitter(int32_t index) const
{
    // The pattern's count decides, not the length of the item's list. The two can differ until
    // SyncSplitters has run.
    return m_item.pattern && index >= 0 && index < m_item.pattern->GetSplitterCount();
}

bool ItemSpecItem::AcceptsAirturn(int32_t index) const
{
    // As with splitters, the limit is the pattern's count, which SyncAirturns later brings the
    // list to.
    return m_item.pattern && index >= 0 && index < m_item.pattern->GetAirturnCount();
}

// ---- ends and seams ------------------------------------------------------------------------

int32_t ItemSpecItem::EndCount(bool skin) const
{
    return (skin ? m_item.skinConnectors : m_item.connectors).Count();
}

void ItemSpecItem::RefreshEnd(bool skin, int32_t index)
{
    // Goes through the same call as SetEndConnector, but with -1 where that one gives a connector
    // number.
    m_item.ApplyEndSize(index, -1, skin, false);
}

int32_t ItemSpecItem::EndShape(bool skin, int32_t index) const
{
    const ConnDef* c = SpecItemRecordAt(skin ? m_item.skinConnectors : m_item.connectors, index);
    // A missing end reads as shape 0, a value that stands for no shape category in GetCategoryFor.
    return c ? c->shape : 0;
}

VokText ItemSpecItem::EndAltName(bool skin, int32_t index) const
{
    const ConnDef* c = SpecItemRecordAt(skin ? m_item.skinConnectors : m_item.connectors, index);
    return c ? c->altName : VokText();
}

bool ItemSpecItem::EndLocked(bool skin, int32_t index) const
{
    const ConnDef* c = SpecItemRecordAt(skin ? m_item.skinConnectors : m_item.connectors, index);
    // A missing end counts as locked, so a caller that honours locks does not try to set it.
    return !c || c->locked != 0;
}

void ItemSpecItem::SetEndConnector(bool skin, int32_t index, int32_t connector)
{
    m_item.ApplyEndSize(index, connector, skin, false);
}

void ItemSpecItem::SetEndPipeworkValue(int32_t index, double value)
{
    // Only the own sheet's connectors are reached; there is no skin variant of this value. An
    // index outside the list is ignored.
    if (ConnDef* c = SpecItemRecordAt(m_item.connectors, index))
        c->endSize = value;
}

int32_t ItemSpecItem::SeamCount(bool skin) const
{
    return (skin ? m_item.skinSeams : m_item.seams).Count();
}

VokText ItemSpecItem::SeamAltName(bool skin, int32_t index) const
{
    const SeamDef* s = SpecItemRecordAt(skin ? m_item.skinSeams : m_item.seams, index);
    return s ? s->altName : VokText();
}

bool ItemSpecItem::SeamLocked(bool skin, int32_t index) const
{
    const SeamDef* s = SpecItemRecordAt(skin ? m_item.skinSeams : m_item.seams, index);
    // Only the lock bit is tested. A seam that is merely switched off reads as unlocked here, yet
    // SetSeam leaves it unchanged, because SetSeamValue refuses any flag.
    return !s || (s->flags & SeamDef::FlagLocked) != 0;
}

void ItemSpecItem::SetSeam(bool skin, int32_t index, int32_t seam)
{
    // Unlike the splitter and airturn setters below, this goes through the item's own method,
    // which checks the flags and drops the known length.
    m_item.SetSeamValue(index, seam, skin);
}

// Finds the n-th collar, from 0, among the round and oval ones only, so n is not an index into the
// collar list.
CollarDef* ItemSpecItem::SeamElement(int32_t n) const
{
    if (n < 0)
        return nullptr;
    for (int32_t i = 0; i < m_item.collars.Count(); ++i) {
        CollarDef* c = m_item.collars.Items()[i];
        // n-- must stay last, so that only matching collars are counted. For round, other, oval
        // and n = 1, the round one lowers n to 0, the other is skipped without counting, and the
        // oval one is returned.
        if (c && (c->shape == CollarDef::ShapeRound || c->shape == CollarDef::ShapeOval) && n-- == 0)
            return c;
    }
    return nullptr;
}

int32_t ItemSpecItem::SeamElementCount() const
{
    int32_t count = 0;
    for (int32_t i = 0; i < m_item.collars.Count(); ++i) {
        const CollarDef* c = m_item.collars.Items()[i];
        // This test has to match the one in SeamElement; then each index from 0 to the count less
        // one finds a collar.
        if (c && (c->shape == CollarDef::ShapeRound || c->shape == CollarDef::ShapeOval))
            ++count;
    }
    return count;
}

bool ItemSpecItem::SeamElementIsOval(int32_t index) const
{
    // A number past the last round or oval collar gives false, the same answer as a round one.
    const CollarDef* c = SeamElement(index);
    return c && c->IsOval();
}

void ItemSpecItem::SetSeamElementSeam(int32_t index, int32_t seam)
{
    // The index counts round and oval collars, as in SeamElement. The seam is written directly,
    // with no lock consulted.
    if (CollarDef* c = SeamElement(index))
        c->seam = seam;
}

// ---- stiffeners, supports, splitters, airturns, dampers -----------------------------------

int32_t ItemSpecItem::StiffenerCount() const
{
    return m_item.stiffeners.Count();
}

bool ItemSpecItem::StiffenerLocked(int32_t index) const
{
    const StiffenerDef* s = SpecItemRecordAt(m_item.stiffeners, index);
    // As with ends, a stiffener that does not exist is reported as locked.
    return !s || s->locked != 0;
}

void ItemSpecItem::SetStiffener(int32_t index, int32_t stiffener)
{
    m_item.ApplyStiffener(index, stiffener);
}

double ItemSpecItem::StiffenedLength(int32_t index) const
{
    const StiffenerDef* s = SpecItemRecordAt(m_item.stiffeners, index);
    if (!s)
        return 0;
    // A stiffener with a section length of its own uses that; 0 or less means the whole item. With
    // an item length of 3000, a section of 1250 gives 1250 and a section of 0 gives 3000.
    return s->sectionLength > 0 ? s->sectionLength : m_item.GetLength();
}

void ItemSpecItem::SetStiffenerSpacing(int32_t index, double spacing)
{
    m_item.SetStiffenerSpacing(index, spacing);
}

void ItemSpecItem::SetStiffenerCount(int32_t index, int32_t count)
{
    m_item.SetStiffenerQuantity(index, count);
}

void ItemSpecItem::LayOutStiffeners()
{
    m_item.UpdateStiffeners();
}

bool ItemSpecItem::SupportLocked() const
{
    // Unlike the list records, a missing support reads as not locked.
    return m_item.support && m_item.support->locked != 0;
}

void ItemSpecItem::SetSupport(int32_t support)
{
    m_item.SetSupportValue(support);
}

void ItemSpecItem::SetSupportSpacing(double spacing)
{
    m_item.SetSupportSpacing(spacing);
}

int32_t ItemSpecItem::SplitterCount() const
{
    return m_item.splitters.Count();
}

bool ItemSpecItem::SplitterLocked(int32_t index) const
{
    const SplitterDef* s = SpecItemRecordAt(m_item.splitters, index);
    return !s || s->locked != 0;
}

void ItemSpecItem::SetSplitter(int32_t index, int32_t splitter)
{
    // Neither the lock nor the pattern's count is checked here, unlike in SetSplitterValue.
    // SplitterLocked and AcceptsSplitter are the questions to ask beforehand.
    if (SplitterDef* s = SpecItemRecordAt(m_item.splitters, index))
        s->splitter = splitter;
}

int32_t ItemSpecItem::AirturnCount() const
{
    return m_item.airturns.Count();
}

bool ItemSpecItem::AirturnLocked(int32_t index) const
{
    const AirturnDef* a = SpecItemRecordAt(m_item.airturns, index);
    return !a || a->locked != 0;
}

void ItemSpecItem::SetAirturn(int32_t index, int32_t airturn)
{
    // Written directly as for splitters, so AirturnLocked and AcceptsAirturn have to be asked
    // first.
    if (AirturnDef* a = SpecItemRecordAt(m_item.airturns, index))
        a->airturn = airturn;
}

int32_t ItemSpecItem::DamperCount() const
{
    return m_item.dampers.Count();
}

bool ItemSpecItem::DamperLocked(int32_t index) const
{
    const DamperDef* d = SpecItemRecordAt(m_item.dampers, index);
    return !d || d->locked != 0;
}

void ItemSpecItem::SetDamper(int32_t index, int32_t damper)
{
    if (DamperDef* d = SpecItemRecordAt(m_item.dampers, index)) {
        // The number has to be in place before the refresh, which reads the blade gauge from the
        // record's database entry.
        d->damper = damper;
        m_item.RefreshDamperValue(index);
    }
}

void ItemSpecItem::ResizeDamper(int32_t index)
{
    m_item.ApplyDamperSize(index, -1);
}

// ---- sealant, silencer, decoiler --------------------------------------------------------------

bool ItemSpecItem::HasSealant() const
{
    return m_item.sealant != nullptr;
}

void ItemSpecItem::SetSealant(int32_t ancillary)
{
    m_item.SetSealantValue(ancillary);
}

bool ItemSpecItem::HasSilencer() const
{
    return m_item.silencer != nullptr;
}

void ItemSpecItem::ResizeSilencer()
{
    m_item.ResizeSilencer();
}

void ItemSpecItem::SetDecoilerLength(double length)
{
    // The length given by the specification becomes the decoiler's width on the item. The skin
    // decoiler is synced afterwards, so that it follows the new width and not the former one.
    m_item.SetDecoilerWidth(length, false, false);
    m_item.SyncSkinDecoiler();
}

// ---- insulation and double wall -----------------------------------------------------------------

bool ItemSpecItem::DoubleWallLocked() const
{
    return m_item.doubleWallLock != 0;
}

bool ItemSpecItem::DoubleWallAllowed() const
{
    // The setup holds no switch that forbids double-walled items.
    return true;
}

// Call this before SetDimensionSide, which picks the field it writes by this value.
void ItemSpecItem::SetDoubleWall(int32_t on)
{
    m_item.doubleWall = on;
}

bool ItemSpecItem::DimensionSideLocked() const
{
    return m_item.dimSideLock != 0;
}

// The side is held in two fields, and only the one for the current wall form is written. The other
// keeps its value, so a later change of form brings that one into use.
void ItemSpecItem::SetDimensionSide(int32_t side)
{
    // Double-walled: 1 outside; single-walled: 1 inside.
    if (m_item.doubleWall)
        m_item.dimOutside = side;
    else
        m_item.dimInsideSingle = side;
}

bool ItemSpecItem::InsulationSideLocked() const
{
    // The insulation's side has no lock of its own name: it is the status lock, the one
    // GetLockFlag hands out for code 3507.
    return m_item.insulation.statusLock != 0;
}

void ItemSpecItem::SetSkinSide(int32_t side)
{
    m_item.skinOutside = side;
}

bool ItemSpecItem::SkinMaterialLocked() const
{
    return m_item.skinMaterialLock != 0;
}

// Material and gauge are set together, so the gauge of a former skin material cannot stay behind.
void ItemSpecItem::SetSkinMaterial(int32_t material, int32_t gauge)
{
    m_item.skinMaterial = material;
    m_item.skinGauge = gauge;
}

bool ItemSpecItem::InsulationMaterialLocked() const
{
    return m_item.insulation.materialLock != 0;
}

void ItemSpecItem::SetInsulationMaterial(int32_t material, int32_t gauge)
{
    // The same pairing as for the skin, under the insulation's own material lock.
    m_item.insulation.material = material;
    m_item.insulation.gauge = gauge;
}

void ItemSpecItem::SetInsulationPosition(int32_t position)
{
    // The position is kept as the insulation's status, the value that InsulationSideLocked guards.
    m_item.insulation.status = position;
}

// ---- the item's check against its specification ---------------------------------------------

bool ItemStruct::CheckSpecification(void* window)
{
    // An item that names no specification has nothing to fail and passes.
    if (specification <= 0)
        return true;
    VokDatabase* db = VokDatabase::Get();
    // A specification number that finds no record leaves spec null, and the item is then treated
    // like one that was not accepted.
    const SpecInfo* spec = db ? db->specs.GetSpec(specification, true) : nullptr;
    ItemSpecItem view(*this);
    if (spec && spec->AcceptsItem(&view, false))
        return true;

    VokText reason;
    reason.Format(u"\n%s", UiText(6059));
    // Without a window the failure is reported only through the result. With one, the user gets
    // the message and the result is true, so false reaches only callers that pass no window.
    if (!window)
        return false;
    VokText text;
    text.Format(u"%s \"%s\"\n", UiText(3153), GetDisplayName().CStr());
    // The first text ends with a line break and the reason starts with one, which leaves an empty
    // line between them.
    text += reason;
    UiMessageBox(text.CStr(), UiText(274), MB_ICONWARNING | MB_OK, 4, window);
    return true;
}
