// The default column tables of the job item view: simple views and all others.
#ifndef VOK_JOB_JOBVIEWS_JOBITEMVIEWCOLUMNS_H
#define VOK_JOB_JOBVIEWS_JOBITEMVIEWCOLUMNS_H

#include <cstdint>

// Groups of a heading text id and records (field, width x 100, alignment,
// chosen), as the column list reads its layout kind 1.
const int32_t* ItemViewColumnTable(bool simpleView);

#endif
