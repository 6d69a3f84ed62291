// Size lookups of service templates: the scoped saver of the database's
// working size, and the support size catalogue (SupportSize entries kept per
// shape in ascending size) that the design tools fill from a template.
#ifndef VOK_DATABASE_SERVICES_TEMPLATESIZEBANDS_H
#define VOK_DATABASE_SERVICES_TEMPLATESIZEBANDS_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class VokDatabase;

// Saves the database's working size and puts it back when it goes out of
// scope, whichever way the function returns.
class WorkingSizeSaver
{
public:
    // Null: the database in use.
    explicit WorkingSizeSaver(VokDatabase* database = nullptr);
    ~WorkingSizeSaver();
    WorkingSizeSaver(const WorkingSizeSaver&) = delete;
    WorkingSizeSaver& operator=(const WorkingSizeSaver&) = delete;

    // Sets the working size; the saved one still comes back.
    void Set(double width, double depth);
    // Puts the saved size back now (again on destruction).
    void Restore();

private:
    VokDatabase* m_database;
    double m_width;
    double m_depth;
};

// One support size of a template; not stored.
class SupportSize
{
public:
    SupportSize() = default;
    SupportSize(int32_t shape, double width, double depth, const VokText& text, int32_t count,
                double allowance);
    SupportSize(const SupportSize& other) = default;
    SupportSize& operator=(const SupportSize& other) = default;

    // Shape, width and depth out; the count as result.
    int32_t Get(int32_t& outShape, double& outWidth, double& outDepth) const;
    double OuterWidth() const { return width + allowance; }
    double OuterDepth() const { return depth + allowance; }
    // Same shape, and outer width and depth each larger or equal within tol.
    bool IsAtLeastAsLarge(const SupportSize& other, double tol) const;

    double width = 0;
    double depth = 0;
    double allowance = 0;
    int32_t shape = 0;
    int32_t count = 0;
    VokText text;
};

class SupportSizeCatalogue
{
public:
    static constexpr int32_t ShapeRectangular = 3;
    static constexpr int32_t ShapeRound = 4;
    static constexpr int32_t ShapeFlatOval = 5;

    SupportSizeCatalogue() = default;
    SupportSizeCatalogue(const SupportSizeCatalogue&) = delete;
    SupportSizeCatalogue& operator=(const SupportSizeCatalogue&) = delete;

    void Clear();
    // A copy goes before the entries at least as large as it; entries of
    // other shapes are dropped. False when dropped.
    bool Insert(const SupportSize& entry);
    // Appends copies of the exact matches (outer sizes within the length
    // tolerance), else with fallback the first entry at least as large;
    // results should own its objects. Returns results' count.
    int32_t Find(const SupportSize& request, DynPtrArray<SupportSize>& results,
                 bool fallback) const;
    // The list of the shape; null for other shapes.
    const DynPtrArray<SupportSize>* ListOf(int32_t shape) const;

private:
    DynPtrArray<SupportSize>* MutableListOf(int32_t shape);

    DynPtrArray<SupportSize> m_round{true};
    DynPtrArray<SupportSize> m_rectangular{true};
    DynPtrArray<SupportSize> m_flatOval{true};
};

#endif
