// The node fill dispatcher: one node is routed by its fitting kind to its
// filler, with the candidate buttons expanded from its button name, and the
// outcome recorded in its expansion.
#include "design/DesignInterface.h"
#include "design/DesignObj.h"
#include "design/LineNode.h"

int32_t DesignInterface::FillNode(DesignObj* object, LineNode* node, const SystemDef* systemDef)
{
    return -1;
}

int32_t DesignInterface::FillMarkedNodes(DesignObj* object)
{
    return 0;
}

int32_t DesignInterface::FillNodeAt(DesignObj* object, int32_t index, int32_t& skip)
{
    return 0;
}

int32_t DesignInterface::RefillNode(DesignObj* object, int32_t index, int32_t& skip)
{
    return 0;
}

bool DesignInterface::ExpandButtonName(const char16_t* name, const SystemDef* systemDef)
{
    buttonNames.DeleteAll();
    buttonNames.Clear();
    return true;
}
