/*
 * Builds the drop-down cells for an item's database entries, each holding a number or index rather
 * than the entry itself. The constructors fill the choices from the database in use, and without
 * one the value lists built here offer only none, apart from a kept value. A held value the list
 * lacks is mostly kept as a starred choice, so opening a grid does not alter the item. Cells also
 * depend on each other: a gauge cell reads the material its linked cell holds and must be refilled
 * after that changes, and the insulation cell switches its linked material and gauge cell on and
 * off.
 */
#include "job/itemprops/ItemEntryCells.h"

#include "core/UiText.h"
#include "database/ConnectorDatabase.h"
#include "database/DbCombo.h"
#include "database/DbEntry.h"
#include "database/DbHolderSections.h"
#include "database/DbValues.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/DamperDatabase.h"
#include "database/ancillaries/DamperInfo.h"
#include "database/materials/MaterialDatabase.h"
#include "database/materials/MaterialDef.h"
#include "gui/window/StdSize.h"

namespace {

const int32_t kEntryCellsNone = 38;

// The connector drop-down that leaves out connectors of other shapes.
class ShapeConnectorCombo : public DbCombo
{
public:
    ShapeConnectorCombo(Window* parent, int32_t controlId, int32_t* variable,
                        ConnectorDatabase* connectors, int32_t shape)
        : DbCombo(parent, StdSize::FromRect(RECT{0, 0, 10, 10}), 0x40000100, controlId, variable,
                  connectors, true, false, false, -1),
          m_connectors(connectors), m_shape(shape)
    {
        // The base filled its list before this filter existed.
        if (m_shape)
            Fill();
    }
    // Shape 0 lets every number through. With a shape set, a number without an entry is refused
    // here, although ConnectorCell::Validate lets such a number pass.
    bool AcceptsEntry(int32_t number) override
    {
        if (!m_shape || !m_connectors)
            return true;
        const ConnectorInfo* entry = m_connectors->GetConnector(number, true);
        return entry && entry->shape == m_shape;
    }

private:
    ConnectorDatabase* m_connectors;
    int32_t m_shape;
};

// The cell constructors need the holder in their initializer lists, before a body could test the
// database, so the null check sits in a function. Without a database the result is null.
DbHolder* EntryCellsConnectors()
{
    VokDatabase* db = VokDatabase::Get();
    return db ? &db->connectors : nullptr;
}

DbHolder* EntryCellsSeams()
{
    VokDatabase* db = VokDatabase::Get();
    return db ? &db->seams : nullptr;
}

// An entry the database lacks shows as none with a star, and is kept.
void KeepMissingEntry(ValueListCell& cell, int32_t value)
{
    // Callers must fill the list first. Called earlier, this would not find a value the database
    // does have and would add a starred choice for it.
    if (cell.FindChoice(value) >= 0)
        return;
    VokText text(UiText(kEntryCellsNone));
    text += u"*";
    cell.AddChoice(text, value);
}

} // namespace

ConnectorCell::ConnectorCell(MultiBox* grid, int32_t* variable, int32_t shape, int32_t tabOrder)
    : DbCell(grid, variable, EntryCellsConnectors(), false, false, -1, tabOrder), m_shape(shape)
{
}

ReportViewCombo* ConnectorCell::CreateEditor(Window* parent, int32_t controlId)
{
    VokDatabase* db = VokDatabase::Get();
    if (!db)
        return nullptr;
    // The combo edits m_editValue, not the caller's variable.
    return new ShapeConnectorCombo(parent, controlId, &m_editValue, &db->connectors, m_shape);
}

SeamCell::SeamCell(MultiBox* grid, int32_t* variable, int32_t tabOrder)
    : DbCell(grid, variable, EntryCellsSeams(), false, false, -1, tabOrder)
{
}

DamperCell::DamperCell(MultiBox* grid, int32_t* variable, int32_t tabOrder)
    : ValueListCell(grid, variable, tabOrder)
{
    AddChoice(VokText(UiText(kEntryCellsNone)), 0);
    VokDatabase* db = VokDatabase::Get();
    DamperDatabase* dampers = db ? db->dampers : nullptr;
    const int32_t count = dampers ? dampers->Count(true) : 0;
    // A missing number is skipped but still counted, so choice values stay database numbers: with
    // no entry 2 among three, the choices are 0, 1 and 3.
    for (int32_t n = 1; n <= count; ++n)
        if (DamperInfo* entry = dampers->GetDamper(n, true))
            AddChoice(entry->DisplayName(), n);
}

bool ConnectorCell::Validate()
{
    if (!DbCell::Validate())
        return false;
    const int32_t number = HeldInt();
    VokDatabase* db = VokDatabase::Get();
    if (number == 0 || !m_shape || !db)
        return true;
    // The editor's list is filtered by shape, but the held number may come from the stored
    // variable, so the shape is compared again here.
    const ConnectorInfo* entry = db->connectors.GetConnector(number, true);
    return !entry || entry->shape == m_shape;
}

MaterialCell::MaterialCell(MultiBox* grid, int32_t* variable, int32_t tabOrder, int32_t kind)
    : ValueListCell(grid, variable, tabOrder), m_kind(kind)
{
    // The filter members still have their defaults, so this first fill restricts by kind alone.
    Refill();
}

void MaterialCell::Refill()
{
    // Only the choices are rebuilt; the held index is not touched. If the cell holds 12 and the
    // filter lets through 3 and 5, the list becomes none, 3, 5 and a starred 12. A held -1 matches
    // none and gets no star.
    ClearChoices();
    AddChoice(VokText(UiText(kEntryCellsNone)), -1);
    VokDatabase* db = VokDatabase::Get();
    const int32_t count = db ? db->materials.Count() : 0;
    // AcceptMaterial refuses an index without an entry, which is why the result of GetMaterial is
    // used without a test.
    for (int32_t i = 0; i < count; ++i)
        if (AcceptMaterial(i))
            AddChoice(db->materials.GetMaterial(i, true)->GetDisplayName(true, false), i);
    KeepMissingEntry(*this, HeldInt());
    // The control is updated last, when the list is complete, and only if one exists.
    if (m_control)
        ToControl();
}

void MaterialCell::SetSpecFilter(int32_t specNumber, int32_t category, int32_t itemClass)
{
    // Refill reads these through AcceptMaterial, so they are set before it. A number of 0 or less
    // still makes HasSpecFilter true but restricts nothing.
    m_specOn = 1;
    m_specNumber = specNumber;
    m_category = category;
    m_itemClass = itemClass;
    Refill();
}

void MaterialCell::ClearSpecFilter()
{
    m_specOn = 0;
    m_specNumber = 0;
    m_category = m_itemClass = -1;
    Refill();
}

bool MaterialCell::AcceptMaterial(int32_t index) const
{
    VokDatabase* db = VokDatabase::Get();
    // The index is tested before the lookup, so -1 for none is never an acceptable material.
    MaterialDef* entry = db && index >= 0 ? db->materials.GetMaterial(index, true) : nullptr;
    if (!entry || (m_kind >= 0 && entry->GetKind() != m_kind))
        return false;
    if (!m_specOn || m_specNumber <= 0)
        return true;
    SpecInfo* spec = db->specs.GetSpec(m_specNumber, true);
    if (!spec)
        return true;
    // Index 4 in category 2 with class 3 asks for Material 4, Category 2, ItemClass 3 and leaves
    // the last slot at field -1. With class -1 the third slot keeps -1 too, so the class takes no
    // part.
    SpecQuery queries[4] = {{SpecField::Material, double(index)},
                            {SpecField::Category, double(m_category)},
                            {-1, 0},
                            {-1, 0}};
    if (m_itemClass >= 0)
        queries[2] = SpecQuery{SpecField::ItemClass, double(m_itemClass)};
    // Rule index 0 is a match as well, hence the comparison with 0.
    return spec->FindRule(queries) >= 0;
}

int32_t MaterialCell::FirstAcceptable() const
{
    VokDatabase* db = VokDatabase::Get();
    const int32_t count = db ? db->materials.Count() : 0;
    for (int32_t i = 0; i < count; ++i)
        if (AcceptMaterial(i))
            return i;
    return -1;
}

MaterialGaugeCell::MaterialGaugeCell(MultiBox* grid, int32_t* material, int32_t* gauge,
                                     int32_t kind, int32_t tabOrder)
    : ValueListCell(grid, nullptr, tabOrder), m_materialVariable(material),
      m_gaugeVariable(gauge)
{
    // The base got no variable because this cell has two. It is bound to m_pair instead, an index
    // into m_materials and m_gauges, which must stay parallel and match the choice values.
    BindInt(&m_pair);
    VokDatabase* db = VokDatabase::Get();
    DynPtrArray<VokText> texts(true);
    DynPtrArray<VokText> groups(true);
    if (db)
        db->materials.ListMaterialGauges(texts, groups, m_materials, m_gauges, kind, true, false);
    for (int32_t i = 0; i < texts.Count(); ++i)
        AddChoice(texts.Items()[i] ? *texts.Items()[i] : VokText(), i);
    // With nothing to offer, one pair of -1 and -1 becomes choice 0, so an item without a material
    // finds a pair in Load.
    if (m_materials.Count() == 0) {
        m_materials.InsertAt(-1, -1);
        m_gauges.InsertAt(-1, -1);
        AddChoice(VokText(UiText(kEntryCellsNone)), 0);
    }
    // Load looks the stored pair up, so it has to follow the filling of the lists.
    Load();
}

int32_t MaterialGaugeCell::FindPair(int32_t material, int32_t gauge) const
{
    DynArray<int32_t>& materials = const_cast<DynArray<int32_t>&>(m_materials);
    DynArray<int32_t>& gauges = const_cast<DynArray<int32_t>&>(m_gauges);
    for (int32_t i = 0; i < materials.Count(); ++i) {
        // A material below 0 matches a pair without material whatever the gauges are: -1 with
        // gauge 4 finds the pair -1, -1.
        const bool none = material < 0 && materials.At(i) < 0;
        if (none || (materials.At(i) == material && gauges.At(i) == gauge))
            return i;
    }
    return -1;
}

int32_t MaterialGaugeCell::Load()
{
    const int32_t material = m_materialVariable ? *m_materialVariable : -1;
    const int32_t gauge = m_gaugeVariable ? *m_gaugeVariable : -1;
    m_pair = FindPair(material, gauge);
    // With pairs 0 to 2 in the list, a missing one is appended to both arrays as 3 and offered as
    // choice 3. A later Load of the same values finds it there, so no second star appears.
    if (m_pair < 0) {
        // A pair the database lacks is shown as missing and kept.
        m_materials.InsertAt(material, -1);
        m_gauges.InsertAt(gauge, -1);
        m_pair = m_materials.Count() - 1;
        VokText text(UiText(kEntryCellsNone));
        text += u"*";
        AddChoice(text, m_pair);
    }
    return ValueListCell::Load();
}

int32_t MaterialGaugeCell::Save()
{
    // The base saves first because it writes the bound m_pair, which is then split into the two
    // variables.
    const int32_t result = ValueListCell::Save();
    if (IsDisabled() || m_pair < 0 || m_pair >= m_materials.Count())
        return result;
    if (m_materialVariable)
        *m_materialVariable = m_materials.At(m_pair);
    if (m_gaugeVariable)
        *m_gaugeVariable = m_gauges.At(m_pair);
    return result;
}

VokText MaterialGaugeCell::DisplayText() const
{
    if (IsDisabled())
        return VokText(UiText(kEntryCellsNone));
    return ValueListCell::DisplayText();
}

int32_t MaterialGaugeCell::Material() const
{
    // Reads the held choice rather than m_pair, so a choice not yet saved already counts.
    const int32_t pair = HeldInt();
    return pair >= 0 && pair < m_materials.Count()
               ? const_cast<DynArray<int32_t>&>(m_materials).At(pair)
               : -1;
}

int32_t MaterialGaugeCell::Gauge() const
{
    const int32_t pair = HeldInt();
    return pair >= 0 && pair < m_gauges.Count()
               ? const_cast<DynArray<int32_t>&>(m_gauges).At(pair)
               : -1;
}

void MaterialGaugeCell::Enable(bool on)
{
    // The disabled state is set even without a control, since Save and DisplayText depend on it.
    SetDisabled(!on);
    if (!m_control)
        return;
    EnableWindow(m_control, on ? TRUE : FALSE);
    ShowWindow(m_control, on ? SW_SHOWNA : SW_HIDE);
}

InsulationCell::InsulationCell(MultiBox* grid, int32_t* variable, MaterialGaugeCell* linked,
                               int32_t tabOrder)
    : ValueListCell(grid, variable, tabOrder), m_linked(linked)
{
    AddChoice(VokText(UiText(184)), 0);
    AddChoice(VokText(UiText(115)), 1);
    AddChoice(VokText(UiText(114)), 2);
    // This choice is offered only if the cell already holds -100000, the value of
    // EnterItem::Unchanged. As it is not 0, the linked cell stays enabled.
    if (HeldInt() == -100000)
        AddChoice(VokText(UiText(2463)), -100000);
    SwitchLinked();
}

void InsulationCell::SwitchLinked()
{
    if (m_linked)
        m_linked->Enable(HeldInt() != 0);
}

int32_t InsulationCell::Load()
{
    const int32_t result = ValueListCell::Load();
    // Follows the base Load because it reads the held value.
    SwitchLinked();
    return result;
}

bool InsulationCell::OnControlNotify(int32_t code)
{
    if (!ValueListCell::OnControlNotify(code))
        return false;
    SwitchLinked();
    return true;
}

InsFacingCell::InsFacingCell(MultiBox* grid, int32_t* variable, int32_t tabOrder)
    : ValueListCell(grid, variable, tabOrder)
{
    AddChoice(VokText(UiText(kEntryCellsNone)), 0);
    VokDatabase* db = VokDatabase::Get();
    const int32_t count = db ? db->facings.CountEntries(true) : 0;
    for (int32_t n = 1; n <= count; ++n)
        if (DbEntry* entry = db->facings.GetEntry(n, true))
            AddChoice(entry->Label(DbEntry::LabelSource), n);
    KeepMissingEntry(*this, HeldInt());
}

GaugeCell::GaugeCell(MultiBox* grid, int32_t* variable, const MaterialCell* material,
                     int32_t tabOrder)
    : ValueListCell(grid, variable, tabOrder), m_material(material)
{
    // Refill replaces a gauge the material lacks, so the stored one is put back afterwards: a held
    // 9 with gauges 0 to 4 becomes 0 in Refill and then 9 again.
    const int32_t held = HeldInt();
    Refill();
    // A stored gauge is shown as it is until the material changes.
    SetHeldInt(held);
    if (m_control)
        ToControl();
}

bool GaugeCell::Refill()
{
    ClearChoices();
    AddChoice(VokText(UiText(kEntryCellsNone)), -1);
    VokDatabase* db = VokDatabase::Get();
    const int32_t index = m_material ? m_material->HeldInt() : -1;
    MaterialDef* material = db && index >= 0 ? db->materials.GetMaterial(index, true) : nullptr;
    const int32_t count = material ? material->GaugeCount() : 0;
    // Becomes the lowest index with a gauge definition, which need not be 0, and stays -1 if there
    // is none.
    int32_t first = -1;
    for (int32_t g = 0; g < count; ++g)
        if (GaugeDef* gauge = material->GaugeAt(g)) {
            AddChoice(gauge->GetText(false), g);
            if (first < 0)
                first = g;
        }
    const int32_t held = HeldInt();
    // A held -1 does not end here although none is offered, so it moves on to the first gauge when
    // the material has one.
    if (held >= 0 && FindChoice(held) >= 0)
        return false;
    // Reached with equal values only when both are -1: nothing was held and the material has no
    // gauge.
    if (held == first)
        return false;
    SetHeldInt(first);
    if (m_control)
        ToControl();
    return true;
}
