/*
 * Tests whether one size fits into another, upright or turned, within this size's tolerance.
 */
#include "core/Size2D.h"

bool Size2D::FitsIn(const Size2D& other, bool turningAllowed) const
{
    double t = m_tolerance;
    if (m_width <= other.m_width + t && m_height <= other.m_height + t)
        return true;
    return turningAllowed && m_height <= other.m_width + t && m_width <= other.m_height + t;
}
