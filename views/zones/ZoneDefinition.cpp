/*
 * Creates, copies and streams a zone's settings together with the two grid records they own. The
 * constructor allocates both records, so Clone frees the fresh ones before it puts its own clones
 * in their place, while Assign writes into records that already exist. The kind names are neither
 * copied nor stored, because each constructor builds them from the UI texts.
 */
#include "views/zones/ZoneDefinition.h"

#include <new>

#include "core/UiText.h"
#include "persist/StoreArchive.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneGridSystemInfo.h"

ZoneDefinition::ZoneDefinition()
    : gridInfo(new ZoneGridInfo()), gridSystem(new ZoneGridSystemInfo())
{
    kindNames.InsertAt(VokText(UiText(8107)), -1);
    kindNames.InsertAt(VokText(UiText(5819)), -1);
    VokText both;
    both.Format(u"%s & %s", UiText(8107), UiText(5819));
    kindNames.InsertAt(both, -1);
}

ZoneDefinition::~ZoneDefinition()
{
    delete gridInfo;
    delete gridSystem;
}

ZoneDefinition* ZoneDefinition::Clone(int32_t mode) const
{
    ZoneDefinition* copy = new ZoneDefinition();
    copy->name = name;
    if (mode == 1 && !name.IsEmpty())
        copy->name.Format(u"%s %s", UiText(1136), name.CStr());
    copy->height1 = height1;
    copy->height2 = height2;
    copy->colour1 = colour1;
    copy->colour2 = colour2;
    copy->percentage = percentage;
    copy->kind = kind;
    if (mode == 0 || mode == 1) {
        copy->switch1 = switch1;
        copy->hidden = hidden;
    }
    // A source without this record leaves the copy with the default one from its constructor.
    if (gridInfo) {
        delete copy->gridInfo;
        copy->gridInfo = gridInfo->Clone(mode);
    }
    if (gridSystem) {
        delete copy->gridSystem;
        copy->gridSystem = gridSystem->Clone(mode);
    }
    return copy;
}

void ZoneDefinition::Assign(const ZoneDefinition& other)
{
    if (this == &other)
        return;
    name = other.name;
    height1 = other.height1;
    height2 = other.height2;
    colour1 = other.colour1;
    colour2 = other.colour2;
    switch1 = other.switch1;
    hidden = other.hidden;
    percentage = other.percentage;
    kind = other.kind;
    // A null record in the source leaves this object's record as it is. An existing record keeps
    // its address.
    if (other.gridInfo) {
        if (!gridInfo)
            gridInfo = new ZoneGridInfo();
        *gridInfo = *other.gridInfo;
    }
    if (other.gridSystem) {
        if (!gridSystem)
            gridSystem = new ZoneGridSystemInfo();
        gridSystem->Assign(*other.gridSystem);
    }
}

void ZoneDefinition::Serialise(StoreArchive& archive)
{
    // The order of these calls is the stored layout. The second height and colour follow the grid
    // records, so moving them up beside the first pair would misread existing zones.
    archive.NextSection();
    archive.TransferText(name);
    archive.TransferDouble(height1);
    archive.Transfer(colour1);
    archive.TransferInt32(switch1);
    archive.TransferInt32(kind);
    archive.TransferObject(gridInfo);
    archive.TransferObject(gridSystem);
    archive.TransferInt32(hidden);
    archive.TransferDouble(height2);
    archive.Transfer(colour2);
    archive.TransferInt32(percentage);
}
