// ItemRecordSummary: the item cache's summary of an item file, answered by
// an item record loaded from the file. The item classes install its loader.
#ifndef VOK_ITEM_ITEMRECORDSUMMARY_H
#define VOK_ITEM_ITEMRECORDSUMMARY_H

#include "database/services/ItemFileSummary.h"
#include "item/ItemStruct.h"

class ItemRecordSummary : public ItemFileSummary
{
public:
    // The item file loaded into a record of its own (its database entries
    // carried into the database in use); null when it does not load.
    static ItemFileSummary* Load(const VokText& path, int32_t addMode, void* mappingContext);
    // Installs the loader once; a loader set later (a test's) stays.
    static void Install();

    VokText FindImagePath() override;
    int32_t Category() override;
    int32_t ProductGroupId() override { return item.systemGroupId; }
    bool IsCatalogue() override { return item.IsCatalogueItem(); }
    // The item record keeps no exemption from its limits, no service kind,
    // no second-shape flag of its own and no picture number: those answer
    // the record's defaults.
    bool IsUnclamped() override { return false; }
    int32_t PictureNumber() override { return 0; }
    int32_t ServiceKind() override { return 0; }
    bool GetSecondShapeFlag() override { return false; }
    bool GetOnStraightFlag() override;
    int32_t GetEndShape(int32_t end) override { return item.GetEndShape(end); }
    void GetMainEnds(int32_t& start, int32_t& finish) override { item.GetMainEnds(start, finish); }

    bool HasPattern() override { return item.pattern != nullptr; }
    int32_t PatternNumber() override;
    double GetAngleStep() override;
    double GetOptionValue(int32_t index) override;
    int32_t GetFirstRunEnd() override;
    int32_t GetEndWidthDim(int32_t end) override;
    int32_t GetEndDepthDim(int32_t end) override;
    int32_t GetEndAngleDim(int32_t end) override;
    double GetDimValue(int32_t dim) override;
    bool DimIsUsed(int32_t dim) override;
    bool DimIsLocked(int32_t dim) override;
    bool DimIsInput(int32_t dim) override;
    VokText DimDisplayName(int32_t dim) override;

    bool HasProductList() override { return item.product != nullptr; }
    int32_t ProductCount() override;
    void SetCurrentProduct(int32_t index) override;
    VokText ProductName(int32_t index) override;
    bool GetMainConnectorValues(double& first, double& third) override;

private:
    ItemStruct item;
    VokText filePath;
};

#endif
