// SplitterDef: the splitter record of an item: the splitter entry and the
// widths it spans.
#ifndef VOK_ITEM_SPLITTERDEF_H
#define VOK_ITEM_SPLITTERDEF_H

#include <cstdint>

class SplitterDef
{
public:
    explicit SplitterDef(int32_t splitterNumber = 0) : splitter(splitterNumber) {}

    // Both widths.
    void SetWidth(double value)
    {
        width1 = value;
        width2 = value;
    }

    int32_t splitter;   // 1-based; 0 none
    double width1 = 0;
    double width2 = 0;
};

#endif
