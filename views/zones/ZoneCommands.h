// Zone commands of the job's 3D view container: the zone command words and
// the zone tool bar, the zone drawables of the job, and the steps the zone
// commands share (choosing the zone, showing a hidden zone while it is
// edited, refreshing it) with the small commands that need no more.
#ifndef VOK_VIEWS_ZONES_ZONECOMMANDS_H
#define VOK_VIEWS_ZONES_ZONECOMMANDS_H

#include <cstdint>

#include "core/VokText.h"
#include "geometry/kernel/Point3D.h"

class JobCreateItemFiles;
class JobOpenGL3DViewContainer;
class ToolBar;
class ZoneChangeUndo;
class ZoneObj;
class oglZone;

// Registers the zone words, makes the container's grid-system services the
// current ones and shows the job's zones; again for the same container does
// nothing more.
void RegisterZoneCommands(JobOpenGL3DViewContainer* container);
// Registers the zone words when the container has its design features
// (clipboard and 0x1000); called once its page exists.
void AttachZoneCommands(JobOpenGL3DViewContainer* container);
// Forgets the container's zone state (its services, tool bar and memory).
void UnregisterZoneCommands(JobOpenGL3DViewContainer* container);
// Builds the zone tool bar once; the bar.
ToolBar* CreateZoneToolBar(JobOpenGL3DViewContainer* container);
ToolBar* ZoneToolBar(JobOpenGL3DViewContainer* container);
// The word of a zone tool bar command run through the container; other ids
// do nothing. Always 0.
int32_t OnZoneToolBarCommand(JobOpenGL3DViewContainer* container, int32_t id);

// Drawables for the job's zones that have none yet; how many were made.
int32_t ShowJobZones(JobOpenGL3DViewContainer* container);
oglZone* FindZoneDrawable(JobOpenGL3DViewContainer* container, const ZoneObj* zone);

// The zone a command works on: the one selected, else the one zone shown
// (or the requested one), else one the user picks; null when none.
oglZone* ChooseZone(JobOpenGL3DViewContainer* container, const char16_t* prompt,
                    int32_t kindMask);
// True when zones are selected, already or by the user now.
bool ChooseZoneSelection(JobOpenGL3DViewContainer* container, const char16_t* prompt,
                         int32_t kindMask);
// The next ChooseZone takes this zone in place of the shown-zone default.
void RequestZone(oglZone* zone);
// After the zone's dialog closed with its fill or clear button, runs that
// word on this zone.
void FollowZoneDialog(JobOpenGL3DViewContainer* container, oglZone* zone);
// Shows a hidden zone while it is edited; whether it was hidden.
bool BeginZoneEdit(JobOpenGL3DViewContainer* container, oglZone* zone, bool keepHidden);
void EndZoneEdit(JobOpenGL3DViewContainer* container);
// Rebuilds the zone's drawable, clears the layout flags of the mask and redraws.
void RefreshZone(JobOpenGL3DViewContainer* container, oglZone* zone, uint32_t layoutMask);
// Records an undo step that puts the zone back as it is now.
void RecordZoneUndo(JobOpenGL3DViewContainer* container, oglZone* zone, int32_t captionText);
// The same step, not yet recorded; null without a view or zone.
ZoneChangeUndo* MakeZoneUndo(JobOpenGL3DViewContainer* container, oglZone* zone,
                             int32_t captionText);
// Asks for a text; 1 when one was entered. Tests may replace the prompt.
typedef int32_t (*ZoneTextPrompt)(JobOpenGL3DViewContainer* container, const char16_t* prompt,
                                  VokText& text);
int32_t AskZoneText(JobOpenGL3DViewContainer* container, const char16_t* prompt, VokText& text);
ZoneTextPrompt SetZoneTextPrompt(ZoneTextPrompt prompt);

// The handlers of the small commands.
void OnZoneGridize(JobOpenGL3DViewContainer* container);
void OnPointByDistance(JobOpenGL3DViewContainer* container);
void OnZoneFillCeiling(JobOpenGL3DViewContainer* container, bool fill);
// "ZONEEXPORTSIL": the outline as an item file in the item folder, written
// by the job window.
void OnZoneExportSil(JobOpenGL3DViewContainer* container);
// The event that writes the outline as the single stored part of a new
// item; null without an outline.
JobCreateItemFiles* ZoneOutlineItemFiles(ZoneObj& zone);
// The snap distance "ZONEGRIDIZE" offers; 1.0 at program start.
double& LastGridSnapDistance();
// The point at the distance from the first point towards the second (the
// first point when both are equal).
Point3D PointAtDistance(const Point3D& first, const Point3D& second, double distance);

#endif
