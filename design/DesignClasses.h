// Registers the stored classes of the design lines and the design
// calculations with the class registry (twice adds nothing).
#ifndef VOK_DESIGN_DESIGNCLASSES_H
#define VOK_DESIGN_DESIGNCLASSES_H

void RegisterDesignClasses();

#endif
