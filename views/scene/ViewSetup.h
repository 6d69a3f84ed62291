// The setup record the views format and measure by: the current database's,
// else the default database's, else a metric default.
#ifndef VOK_VIEWS_SCENE_VIEWSETUP_H
#define VOK_VIEWS_SCENE_VIEWSETUP_H

class SetupInfo;

const SetupInfo& ViewSetup();

#endif
