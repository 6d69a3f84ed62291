// DataPasser: the interface through which a post-processor asks the program
// for tool, machine, sheet and contour values by code. Its layout crosses the
// module boundary: the table of operations in this order, then Text.
#ifndef VOK_MANUFACTURE_NC_DATAPASSER_H
#define VOK_MANUFACTURE_NC_DATAPASSER_H

#include <cstdint>

#include "manufacture/nc/PostProcessorCalls.h"

class DataPasser
{
public:
    DataPasser() : Text(nullptr) {}

    virtual int32_t VOK_PPLCALL GetValue(const char* code, const char* condition, double* value);
    virtual int32_t VOK_PPLCALL GetValueAt(const char* code, int32_t thickness, double* value);
    virtual const char* VOK_PPLCALL GetText(const char* code, const char* condition);
    virtual const char* VOK_PPLCALL GetTextAt(const char* code, int32_t thickness);
    virtual int32_t VOK_PPLCALL Reserved();
    virtual int32_t VOK_PPLCALL SetText(const char* code, const char* text, double thickness);
    // After the operations a module may call, so their order stays as it is.
    virtual ~DataPasser() {}

    // Frees Text; the owner frees the object afterwards.
    void Release();

    char* Text;
};

#endif
