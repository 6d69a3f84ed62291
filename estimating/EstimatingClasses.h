// Registers the stored classes of the estimating tables: price lists,
// supplier groups, times tables, product lines and discounts.
#ifndef VOK_ESTIMATING_ESTIMATINGCLASSES_H
#define VOK_ESTIMATING_ESTIMATINGCLASSES_H

void RegisterEstimatingClasses();

#endif
