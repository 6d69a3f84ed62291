// ShellTessContext: the state of one run of the polygon tessellator that
// turns a many-cornered polygon into triangles of a shell.
#ifndef VOK_GEOMETRY_SHELLTESSCONTEXT_H
#define VOK_GEOMETRY_SHELLTESSCONTEXT_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "geometry/shell/ShellArray.h"

class Shell3D;

class ShellTessContext
{
public:
    ShellTessContext(Shell3D* shell, const Point3D* normal, int32_t group, int32_t from,
                     int32_t tag);
    ShellTessContext(const ShellTessContext&) = delete;
    ShellTessContext& operator=(const ShellTessContext&) = delete;
    ~ShellTessContext();

    // Puts the point into the next corner slot while fewer than three are held.
    void CollectCorner(const Point3D& p);
    // Collects the corner and adds the triangle once three are held.
    void AddCorner(const Point3D& p);
    // A six-double record kept until the context ends; null when memory is short.
    double* NewCombineRecord();
    // Runs the tessellator over one contour; false when it is not available.
    bool Run(const Point3D* corners, int32_t n, int32_t rule);

    Point3D corners[3];
    int32_t cornerCount;
    Shell3D* shell;
    bool hasNormal;
    Point3D normal;
    int32_t group;
    int32_t from;
    int32_t tag;
    double* records;
    ShellArray<double*> combineRecords;
    int32_t error;
};

#endif
