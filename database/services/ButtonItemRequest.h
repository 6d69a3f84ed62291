// ButtonItemRequest: what a caller asks of a service button when it wants an
// item made: the button code, the sizes to choose by, a preferred item name
// and the values the new item takes once it is set up.
#ifndef VOK_DATABASE_SERVICES_BUTTONITEMREQUEST_H
#define VOK_DATABASE_SERVICES_BUTTONITEMREQUEST_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"

class ItemStruct;

class ButtonItemRequest
{
public:
    ButtonItemRequest() = default;
    explicit ButtonItemRequest(const char16_t* buttonCode) : code(buttonCode) {}
    virtual ~ButtonItemRequest() = default;

    // Appends a width and depth pair; its index.
    int32_t AddSize(double width, double depth);
    int32_t SizeCount() const { return widths.Count(); }
    // False when index names no size.
    bool GetSize(int32_t index, double& width, double& depth) const;

    // The caller's values onto the set-up item; false refuses the item.
    virtual bool ApplyValues(ItemStruct& item) const;

    VokText code;
    // -1: no size; the entries of the button are taken whatever their size.
    int32_t sizeIndex = -1;
    VokText preferredName;
    bool takeOff = false;

private:
    DynArray<double> widths;
    DynArray<double> depths;
};

#endif
