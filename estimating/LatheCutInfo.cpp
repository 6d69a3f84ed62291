/*
 * Holds the settings of one lathe cut and carries them through storage, copying and comparison.
 * The constructor takes three values and sets the program number to -1 and the mode to ModePlain.
 * Serialise, Clone and Equals each cover all six fields, so a new field has to be added to all
 * three.
 */
#include "estimating/LatheCutInfo.h"

#include <new>

#include "core/VokMath.h"
#include "persist/StoreArchive.h"

LatheCutInfo::LatheCutInfo(double diameter, double angle, int32_t kind)
    : m_diameter(diameter), m_angle(angle), m_kind(kind), m_programNumber(-1), m_mode(ModePlain)
{
}

Storable* LatheCutInfo::Create()
{
    return new (std::nothrow) LatheCutInfo(0, 0, 0);
}

void LatheCutInfo::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(m_diameter);
    archive.TransferDouble(m_angle);
    archive.TransferInt32(m_kind);
    archive.TransferText(m_programName);
    archive.TransferInt32(m_programNumber);
    archive.TransferInt32(m_mode);
    archive.EndObject();
}

LatheCutInfo* LatheCutInfo::Clone() const
{
    LatheCutInfo* copy = new (std::nothrow) LatheCutInfo(m_diameter, m_angle, m_kind);
    if (copy) {
        copy->m_programName = m_programName;
        copy->m_programNumber = m_programNumber;
        copy->m_mode = m_mode;
    }
    return copy;
}

// Doubles are compared exactly and angles are not normalised first, so 350 and -10 differ.
bool LatheCutInfo::Equals(const LatheCutInfo& other) const
{
    return m_angle == other.m_angle && m_diameter == other.m_diameter && m_kind == other.m_kind &&
           m_programName.EqualsExact(other.m_programName) && m_programNumber == other.m_programNumber &&
           m_mode == other.m_mode;
}

double LatheCutInfo::SetDiameter(double diameter)
{
    const double old = m_diameter;
    m_diameter = diameter;
    return old;
}

double LatheCutInfo::SetAngle(double angle)
{
    const double old = m_angle;
    m_angle = angle;
    return old;
}

int32_t LatheCutInfo::SetProgramNumber(int32_t number)
{
    const int32_t old = m_programNumber;
    m_programNumber = number;
    return old;
}

int32_t LatheCutInfo::SetMode(int32_t mode)
{
    const int32_t old = m_mode;
    m_mode = mode;
    return old;
}

VokText LatheCutInfo::SwapProgramName(const VokText& name)
{
    // The old name is copied before the assignment overwrites it.
    VokText old = m_programName;
    m_programName = name;
    return old;
}

// An angle of 30 becomes -30 and is stored as 330; mirroring once more gives 30 again.
double LatheCutInfo::MirrorAngle()
{
    m_angle = NormaliseAngle(-m_angle);
    return m_angle;
}
