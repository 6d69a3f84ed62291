// Registers the persistent classes of the item records with the class
// registry; registering twice adds nothing.
#ifndef VOK_ITEM_ITEMCLASSES_H
#define VOK_ITEM_ITEMCLASSES_H

void RegisterItemClasses();

#endif
