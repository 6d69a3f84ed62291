#include "database/SeamInfo.h"

#include <new>

OversizeStruct* OversizeStruct::Clone() const
{
    OversizeStruct* copy = new (std::nothrow) OversizeStruct();
    if (copy) {
        copy->notch = notch;
        copy->angleSide1 = angleSide1;
        copy->angleSide0 = angleSide0;
    }
    return copy;
}

SeamInfo::SeamInfo(const char16_t* entryName)
{
    if (entryName)
        name = entryName;
}

SeamInfo::~SeamInfo()
{
    delete oversize;
}

DbEntry* SeamInfo::Clone() const
{
    SeamInfo* copy = new (std::nothrow) SeamInfo();
    if (!copy)
        return nullptr;
    copy->CopyBase(this);
    copy->allowance1 = allowance1;
    copy->allowance2 = allowance2;
    copy->altAllowance1 = altAllowance1;
    copy->altAllowance2 = altAllowance2;
    copy->thicknessFactor = thicknessFactor;
    copy->sideLength1 = sideLength1;
    copy->sideLength0 = sideLength0;
    copy->oversize = oversize ? oversize->Clone() : nullptr;
    return copy;
}

double SeamInfo::GetAllowance(int32_t side) const
{
    if (side == 0)
        return allowance1;
    if (side == 1)
        return allowance2;
    return 0;
}

void SeamInfo::SetOversize(OversizeStruct* record)
{
    if (record == oversize)
        return;
    delete oversize;
    oversize = record;
}
