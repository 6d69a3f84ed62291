/*
 * Gives a Window the kind 15 and adds no other behaviour.
 */
#include "gui/Menu.h"

Menu::Menu()
{
    m_kind = 15;
}

Menu::~Menu()
{
}
