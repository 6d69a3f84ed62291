// Registers the persistent classes a service carries beside its template:
// design defaults and units, annotation options, the CAD layer scheme and
// the custom data they hold.
#ifndef VOK_DATABASE_SERVICES_SERVICEDESIGNCLASSES_H
#define VOK_DATABASE_SERVICES_SERVICEDESIGNCLASSES_H

void RegisterServiceDesignClasses();

#endif
