// Size2D: the width and height of a flat part, with the tolerance used when
// checking whether it fits into another size.
#ifndef VOK_CORE_SIZE2D_H
#define VOK_CORE_SIZE2D_H

class Size2D
{
public:
    Size2D() : m_width(0), m_height(0), m_tolerance(0) {}
    Size2D(double width, double height) : m_width(width), m_height(height), m_tolerance(0) {}
    // Like a point, a copy starts with tolerance 0 and assigning keeps it.
    Size2D(const Size2D& s) : m_width(s.m_width), m_height(s.m_height), m_tolerance(0) {}
    Size2D& operator=(const Size2D& s) { m_width = s.m_width; m_height = s.m_height; return *this; }

    double& Width() { return m_width; }
    double& Height() { return m_height; }
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    double Tolerance() const { return m_tolerance; }
    double SetTolerance(double t) { double old = m_tolerance; m_tolerance = t; return old; }

    double Area() const { return m_width * m_height; }
    Size2D Times(double k) const { return Size2D(m_width * k, m_height * k); }
    Size2D DividedBy(double k) const { return Size2D(m_width / k, m_height / k); }
    bool FitsIn(const Size2D& other, bool turningAllowed) const;

private:
    double m_width;
    double m_height;
    double m_tolerance;
};

static_assert(sizeof(Size2D) == 24, "Size2D is stored as three doubles");

#endif
