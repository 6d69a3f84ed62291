#include "job/itemprops/ItemEntryCells.h"

#include "core/UiText.h"
#include "database/ConnectorDatabase.h"
#include "database/DbCombo.h"
#include "database/DbEntry.h"
#include "database/DbHolderSections.h"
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
    for (int32_t n = 1; n <= count; ++n)
        if (DamperInfo* entry = dampers->GetDamper(n, true))
            AddChoice(entry->DisplayName(), n);
}

MaterialCell::MaterialCell(MultiBox* grid, int32_t* variable, int32_t tabOrder, int32_t kind)
    : ValueListCell(grid, variable, tabOrder)
{
    AddChoice(VokText(UiText(kEntryCellsNone)), -1);
    VokDatabase* db = VokDatabase::Get();
    const int32_t count = db ? db->materials.Count() : 0;
    for (int32_t i = 0; i < count; ++i) {
        MaterialDef* entry = db->materials.GetMaterial(i, true);
        if (entry && (kind < 0 || entry->GetKind() == kind))
            AddChoice(entry->GetDisplayName(true, false), i);
    }
    KeepMissingEntry(*this, HeldInt());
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
    int32_t first = -1;
    for (int32_t g = 0; g < count; ++g)
        if (GaugeDef* gauge = material->GaugeAt(g)) {
            AddChoice(gauge->GetText(false), g);
            if (first < 0)
                first = g;
        }
    const int32_t held = HeldInt();
    if (held >= 0 && FindChoice(held) >= 0)
        return false;
    if (held == first)
        return false;
    SetHeldInt(first);
    if (m_control)
        ToControl();
    return true;
}
