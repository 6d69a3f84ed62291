// ItemFileSummary: what the item cache reads of a loaded item file. The item
// record installs the loader; until then no item file loads.
#ifndef VOK_DATABASE_SERVICES_ITEMFILESUMMARY_H
#define VOK_DATABASE_SERVICES_ITEMFILESUMMARY_H

#include <cstdint>

#include "core/VokText.h"

class ItemFileSummary
{
public:
    virtual ~ItemFileSummary() {}

    // Item record fields.
    virtual VokText FindImagePath() = 0;
    // The item's category bit (2, 4, 8, 256, ...); 0 when not known.
    virtual int32_t Category() { return 0; }
    virtual int32_t ProductGroupId() = 0;
    virtual int32_t PictureNumber() = 0;
    virtual bool IsCatalogue() = 0;
    virtual bool IsUnclamped() = 0;
    virtual int32_t ServiceKind() = 0;
    virtual bool GetSecondShapeFlag() = 0;
    // The pattern's on-straight flag, after the item's own override.
    virtual bool GetOnStraightFlag() = 0;
    virtual int32_t GetEndShape(int32_t end) = 0;
    virtual void GetMainEnds(int32_t& start, int32_t& finish) = 0;

    // The pattern; the queries below are only asked when there is one.
    virtual bool HasPattern() = 0;
    virtual int32_t PatternNumber() = 0;
    virtual double GetAngleStep() = 0;
    // Value of the 0-based pattern option; 0 when missing.
    virtual double GetOptionValue(int32_t index) = 0;
    virtual int32_t GetFirstRunEnd() = 0;
    // Dimension numbers of an end; negative when the end has none.
    virtual int32_t GetEndWidthDim(int32_t end) = 0;
    virtual int32_t GetEndDepthDim(int32_t end) = 0;
    virtual int32_t GetEndAngleDim(int32_t end) = 0;
    virtual double GetDimValue(int32_t dim) = 0;
    virtual bool DimIsUsed(int32_t dim) = 0;
    virtual bool DimIsLocked(int32_t dim) = 0;
    virtual bool DimIsInput(int32_t dim) = 0;
    virtual VokText DimDisplayName(int32_t dim) = 0;

    // Product list: set only with the item's HASPRODUCT flag.
    virtual bool HasProductList() = 0;
    virtual int32_t ProductCount() = 0;
    virtual void SetCurrentProduct(int32_t index) = 0;
    virtual VokText ProductName(int32_t index) = 0;
    // First and third value of the first main connector record; false
    // without one.
    virtual bool GetMainConnectorValues(double& first, double& third) = 0;

    // Loads an item file. The caller owns the result; null when the file
    // does not load.
    typedef ItemFileSummary* (*Loader)(const VokText& path, int32_t addMode, void* mappingContext);
    // Returns the loader it replaces.
    static Loader SetLoader(Loader loader);
    static ItemFileSummary* Load(const VokText& path, int32_t addMode, void* mappingContext);
};

#endif
