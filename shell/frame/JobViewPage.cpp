#include "shell/frame/JobViewPage.h"

JobViewPage* CreateJobViewPage(const JobViewPageSetup&)
{
    return nullptr;
}
