// Grid cells with which the item entry boxes and the item information panel
// choose an item's database entries: a connector for an end of a given shape,
// a seam, a damper, a material (optionally only those a specification
// allows) with its gauge, and the insulation.
#ifndef VOK_JOB_ITEMPROPS_ITEMENTRYCELLS_H
#define VOK_JOB_ITEMPROPS_ITEMENTRYCELLS_H

#include <cstdint>

#include "core/DynArray.h"
#include "database/DbCell.h"
#include "gui/dataviews/ValueListCell.h"

// The connectors of the database in use whose shape is the end's (0: any),
// by 1-based number.
class ConnectorCell : public DbCell
{
public:
    ConnectorCell(MultiBox* grid, int32_t* variable, int32_t shape, int32_t tabOrder);
    ReportViewCombo* CreateEditor(Window* parent, int32_t controlId) override;
    // 0 and numbers without an entry pass; an entry of another shape fails.
    bool Validate() override;

private:
    int32_t m_shape;
};

// The seams of the database in use, by 1-based number.
class SeamCell : public DbCell
{
public:
    SeamCell(MultiBox* grid, int32_t* variable, int32_t tabOrder);
};

// The dampers of the database in use, by 1-based number; 0 none.
class DamperCell : public ValueListCell
{
public:
    DamperCell(MultiBox* grid, int32_t* variable, int32_t tabOrder);
};

// The materials of the database in use, by index; -1 none. With a kind
// only the materials of that kind (sheet or insulation) are offered.
class MaterialCell : public ValueListCell
{
public:
    MaterialCell(MultiBox* grid, int32_t* variable, int32_t tabOrder, int32_t kind = -1);

    // Only the materials for which the specification has a rule at the
    // item's category and class are offered (class -1: any class). A
    // specification the database lacks restricts nothing.
    void SetSpecFilter(int32_t specNumber, int32_t category, int32_t itemClass);
    void ClearSpecFilter();
    bool HasSpecFilter() const { return m_specOn != 0; }
    int32_t SpecFilterNumber() const { return m_specNumber; }
    // An existing material of the cell's kind that the filter lets through.
    bool AcceptMaterial(int32_t index) const;
    // -1 when the filter lets none through.
    int32_t FirstAcceptable() const;
    // Offers the accepted materials again; the held value stays.
    void Refill();

private:
    int32_t m_kind;
    int32_t m_specOn = 0;
    int32_t m_specNumber = 0;
    int32_t m_category = -1;
    int32_t m_itemClass = -1;
};

// A material of a kind with one of its gauges, as one choice. A disabled
// cell shows none and leaves its variables as they are.
class MaterialGaugeCell : public ValueListCell
{
public:
    MaterialGaugeCell(MultiBox* grid, int32_t* material, int32_t* gauge, int32_t kind,
                      int32_t tabOrder);

    int32_t Load() override;
    int32_t Save() override;
    VokText DisplayText() const override;
    void Enable(bool on);
    // The pair the cell holds.
    int32_t Material() const;
    int32_t Gauge() const;

private:
    int32_t FindPair(int32_t material, int32_t gauge) const;

    int32_t* m_materialVariable;
    int32_t* m_gaugeVariable;
    int32_t m_pair = -1;
    DynArray<int32_t> m_materials;
    DynArray<int32_t> m_gauges;
};

// Whether an item is insulated: 0 none, 1 inside, 2 outside. Choosing none
// switches the linked material and gauge cell off.
class InsulationCell : public ValueListCell
{
public:
    InsulationCell(MultiBox* grid, int32_t* variable, MaterialGaugeCell* linked, int32_t tabOrder);
    int32_t Load() override;
    bool OnControlNotify(int32_t code) override;

private:
    void SwitchLinked();

    MaterialGaugeCell* m_linked;
};

// The insulation facings of the database in use, by 1-based number; 0 none.
class InsFacingCell : public ValueListCell
{
public:
    InsFacingCell(MultiBox* grid, int32_t* variable, int32_t tabOrder);
};

// The gauges of the material that a linked material cell holds, by index;
// -1 none. Refill follows a change of that material.
class GaugeCell : public ValueListCell
{
public:
    GaugeCell(MultiBox* grid, int32_t* variable, const MaterialCell* material, int32_t tabOrder);
    // Offers the gauges of the linked material again; a gauge the material
    // lacks becomes its first gauge (-1 when it has none). True when the
    // held gauge changed.
    bool Refill();

private:
    const MaterialCell* m_material;
};

#endif
