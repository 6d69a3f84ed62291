/*
 * Keeps the insulation facings as a holder section with one default facing, owned here, that
 * stands in for a missing entry.
 */
#include "database/DbHolderSections.h"

#include <new>

#include "database/ancillaries/InsulationFacing.h"

FacingDatabase::FacingDatabase()
    : DbHolderSection(ClassIdValue, 1, 40, 3274, u"FACINGS.VOK"),
      m_default(new (std::nothrow) InsulationFacing())
{
}

FacingDatabase::~FacingDatabase()
{
    delete m_default;
}

Storable* FacingDatabase::Create()
{
    return new (std::nothrow) FacingDatabase();
}

DbEntry* FacingDatabase::DefaultEntry()
{
    return m_default;
}

InsulationFacing* FacingDatabase::GetFacing(int32_t number, bool allowNull)
{
    // An entry of another class in a slot counts as missing.
    if (InsulationFacing* facing = dynamic_cast<InsulationFacing*>(GetEntry(number, true)))
        return facing;
    // The default may itself be null when its allocation failed, so callers test the result even
    // with allowNull false.
    return allowNull ? nullptr : m_default;
}
