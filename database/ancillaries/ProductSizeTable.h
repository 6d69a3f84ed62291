// ProductSizeMap, ProductSizeTable: the product code an ancillary uses for a
// given size (width and height, 0 meaning any).
#ifndef VOK_DATABASE_ANCILLARIES_PRODUCTSIZETABLE_H
#define VOK_DATABASE_ANCILLARIES_PRODUCTSIZETABLE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/Size2D.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class ProductSizeMap : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 16050601;

    ProductSizeMap() = default;
    ProductSizeMap(double width, double height, const VokText& code);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    ProductSizeMap* Clone() const;
    // Sizes within the row's tolerance (0.01 when it has none) and the
    // same code, letter case counting.
    bool Equals(const ProductSizeMap& other) const;
    // Row order: ascending width, then height; 0 (any) after every value.
    static bool SortBefore(const ProductSizeMap& a, const ProductSizeMap& b);

    Size2D size;
    VokText productCode;
};

class ProductSizeTable : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 16050602;

    ProductSizeTable() = default;
    ~ProductSizeTable() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Deep copies of the rows.
    void Assign(const ProductSizeTable& other);
    ProductSizeTable* Clone() const;
    // Same rows in the same order.
    bool Equals(const ProductSizeTable& other) const;
    // The code of the first row that covers the size; empty when none does.
    VokText Lookup(double width, double height) const;
    // Rows in lookup order: the most specific size first.
    void Sort();
    void Clear();
    int32_t Count() const { return maps.Count(); }

    DynPtrArray<ProductSizeMap> maps{true};   // owned

private:
    ProductSizeTable(const ProductSizeTable&) = delete;
    ProductSizeTable& operator=(const ProductSizeTable&) = delete;
};

#endif
