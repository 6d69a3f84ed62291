/*
 * Lets the user pick an end's shape or wall in one dialog; InstallEndChoosers has to run before
 * the hooks in ConnectorBox and CADStraight lead here.
 */
#include "patterns/model/EndChoosers.h"

#include "gui/dialogs/SelectComboDlg.h"
#include "patterns/designitems/CADStraight.h"
#include "patterns/rectboxes/ConnectorBox.h"

bool ChooseBoxEndShape(Window* parent, const int32_t* shapes, int32_t& choice)
{
    return shapes && SelectComboDlg::Choose(parent, 132, 16, shapes, choice);
}

bool ChooseStraightEndSide(Window* parent, const int32_t* sides, int32_t& choice)
{
    if (!sides) {
        // The list holds one notice and the end mark; whatever is picked is dropped and choice
        // stays as it was.
        static const int32_t none[] = {38, SelectComboDlg::ListEnd};
        int32_t ignored = 0;
        SelectComboDlg::Choose(parent, 2797, 8483, none, ignored);
        return false;
    }
    return SelectComboDlg::Choose(parent, 2797, 2438, sides, choice);
}

void InstallEndChoosers()
{
    ConnectorBox::chooseEndShape = &ChooseBoxEndShape;
    CADStraight::chooseEndSide = &ChooseStraightEndSide;
}
