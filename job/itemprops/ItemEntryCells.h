// Grid cells with which the item entry boxes choose an item's database
// entries: a connector for an end of a given shape, a seam, a damper and a
// connector's material.
#ifndef VOK_JOB_ITEMPROPS_ITEMENTRYCELLS_H
#define VOK_JOB_ITEMPROPS_ITEMENTRYCELLS_H

#include <cstdint>

#include "database/DbCell.h"
#include "gui/dataviews/ValueListCell.h"

// The connectors of the database in use whose shape is the end's (0: any),
// by 1-based number.
class ConnectorCell : public DbCell
{
public:
    ConnectorCell(MultiBox* grid, int32_t* variable, int32_t shape, int32_t tabOrder);
    ReportViewCombo* CreateEditor(Window* parent, int32_t controlId) override;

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
