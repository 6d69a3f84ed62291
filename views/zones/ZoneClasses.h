// Registration of the stored classes of zones with the class factory.
#ifndef VOK_VIEWS_ZONES_ZONECLASSES_H
#define VOK_VIEWS_ZONES_ZONECLASSES_H

void RegisterZoneClasses();

#endif
