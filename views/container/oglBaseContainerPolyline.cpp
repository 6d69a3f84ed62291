// oglBaseContainer: the polyline input, point by point with its own words
// while it waits.

#include "views/container/oglBaseContainer.h"

#include "core/UiText.h"
#include "geometry/elements/Def.h"
#include "geometry/kernel/Matrix3D.h"
#include "views/commands/oglCommand.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/scene/oglDrawFragment.h"

namespace {

// The action given to the words added below. A word is acted on in the loop of PolylineInput once
// the wait returns, so nothing is left to do here.
int32_t DoNothing(void*, int32_t)
{
    return 0;
}

// Not remembered as the last command, handed to the waiting input.
constexpr int32_t kInputWordFlags =
    CommandWordRecord::NotRepeatable | CommandWordRecord::TypedInput;

// Appends one record for the point just given, with the snap flags and hovered object of that
// moment. PolylineInput calls it right after AddPickedPoint, before the next wait can change what
// is hovered. A null list means no records are kept.
void AddRecord(JobOpenGL3DView* view, DynPtrArray<PickedPointRecord>* records)
{
    if (!records)
        return;
    PickedPointRecord* record = new PickedPointRecord();
    record->snapFlags = view->GetSnapFlags();
    record->snapped = view->hoverObject;
    record->object = view->hoverObject ? view->hoverObject->Object() : nullptr;
    records->InsertAt(record, -1);
}

} // namespace

// Runs one whole input and returns the code that ended it. Code 1 is a point and keeps the loop
// going, 4 is typed text, and 2 is set here when the line is closed or its single segment is
// complete. The words, options and snap flags changed on the way in are put back at the end, so a
// new exit has to pass through that part too.
int32_t oglBaseContainer::PolylineInput(PolylineRequest& request)
{
    if (!view)
        return 0;
    JobOpenGL3DView* v = view;
    // The LINE and ARC words exist for flat input only; a three-dimensional request drops them
    // even when it allows arcs.
    const bool arcs = request.arcsAllowed && !request.threeDimensional;

    v->inputLineSpacing = 0;
    v->inputLineColour = -1;
    const int32_t oldAlternate = v->inputLineAlternate;
    v->inputLineAlternate = 1;

    ReplaceCommandWord(u"UNDO", u"U", nullptr, this, &DoNothing, kInputWordFlags);
    // A negative index means the word was not added. The flag is remembered so that only words
    // added here are removed at the end.
    const bool closeAdded =
        AddCommandWord(u"CLOSE", u"C", nullptr, this, &DoNothing, kInputWordFlags) >= 0;
    bool lineAdded = false, arcAdded = false;
    if (arcs) {
        lineAdded = AddCommandWord(u"LINE", u"L", nullptr, this, &DoNothing, kInputWordFlags) >= 0;
        arcAdded = AddCommandWord(u"ARC", u"A", nullptr, this, &DoNothing, kInputWordFlags) >= 0;
    }

    v->SelectNone(0);
    const uint32_t oldOptions = v->optionWord;
    v->optionWord &= ~8u;
    v->constructionInput = 1;
    // Points of an earlier input are not this one's.
    v->ClearPickedPoints();

    oglPolylineDrawFragment* fragment =
        new oglPolylineDrawFragment(request.threeDimensional, request.showAxes);
    v->AddDrawFragment(fragment);
    if (request.inputState)
        *request.inputState = 0;
    while (request.pickedPoints && request.pickedPoints->Count() > 0)
        request.pickedPoints->RemoveAt(request.pickedPoints->Count() - 1, true);
    const uint32_t oldSnap = v->GetSnapFlags();
    v->AddSnapFlags(request.snapBits);

    Point3D point;
    int32_t result = GetPoint(UiText(4490), 0, 2, point);
    // The plane needs the first point, so it is set after that point has been asked for and before
    // the first Rebuild.
    if (request.plane)
        fragment->SetPlaneFromMatrix(v, *request.plane, &point);
    else
        fragment->SetPlaneFromView(v, point);

    if (result == 1) {
        if (request.inputState)
            *request.inputState = 1;
        // The command starts once there is a first point and ends in this same block, so an input
        // cancelled at the first prompt never starts it.
        if (request.command)
            v->StartCommand(request.command);
        v->AddPickedPoint(point);
        AddRecord(v, request.pickedPoints);
        fragment->Rebuild(v, &point);
        while (result == 1) {
            VokText text(UiText(4491));
            VokText part;
            if (arcs) {
                part.Format(fragment->IsArcMode() ? u" | 'L' %s" : u" | 'A' %s",
                            UiText(fragment->IsArcMode() ? 2426 : 2428));
                text += part;
            }
            // Undo is offered from two points on and closing from three: with A and B given the
            // prompt shows 'U', with A, B and C also 'C'.
            const int32_t given = v->pickedPoints.Count();
            if (given > 1) {
                part.Format(u" | 'U' %s", UiText(7692));
                text += part;
            }
            if (given > 2) {
                part.Format(u" | 'C' %s", UiText(1786));
                text += part;
            }
            if (request.extraPrompt)
                text += *request.extraPrompt;
            result = GetPoint(text.CStr(), 0, 2, point);
            if (result == 4) {
                VokText typed(v->typedInput);
                typed.Trim(0, u' ');
                const int32_t at = FindCommandWord(typed);
                // The comparisons below use the word of the record found, not the text as typed;
                // no match leaves an empty word.
                const VokText word = at >= 0 ? commandWords.Items()[at]->word : VokText();
                Point3D current = v->LastPickedPoint();
                if (word.Equals(VokText(u"UNDO"))) {
                    // Undo keeps the start point. With A, B and C it drops C and goes on from B;
                    // with A alone the result becomes 0, which ends the input and clears the
                    // points below.
                    if (v->pickedPoints.Count() >= 2) {
                        v->RemoveLastPickedPoint();
                        if (request.pickedPoints && request.pickedPoints->Count() > 0)
                            request.pickedPoints->RemoveAt(request.pickedPoints->Count() - 1,
                                                           true);
                        current = v->LastPickedPoint();
                        if (request.command)
                            request.command->Track(current, v);
                        result = 1;
                    } else {
                        result = 0;
                    }
                } else if (word.Equals(VokText(u"CLOSE")) && v->pickedPoints.Count() > 2) {
                    // Closing repeats the first point: A, B, C becomes A, B, C, A.
                    current = v->pickedPoints.At(0);
                    v->AddPickedPoint(current);
                    result = 2;
                } else if (arcs && (word.Equals(VokText(u"LINE")) || word.Equals(VokText(u"ARC")))) {
                    fragment->arcMode = word.Equals(VokText(u"ARC")) ? 1 : 0;
                    result = 1;
                }
                fragment->Rebuild(v, &current);
                v->Repaint();
            } else if (result == 1) {
                v->AddPickedPoint(point);
                AddRecord(v, request.pickedPoints);
                fragment->Rebuild(v, &point);
                if (request.singleSegment && v->pickedPoints.Count() > 1)
                    result = 2;
            }
        }
        if (request.command)
            v->EndCommand(request.command);
    }

    // The segments and the plane are read from the fragment, so both copies are made before it is
    // removed from the view.
    if (request.segmentsOut)
        fragment->CopyElements(*request.segmentsOut);
    v->optionWord = oldOptions;
    v->constructionInput = 0;
    if (request.inputState)
        *request.inputState = 0;
    if (request.planeOut)
        *request.planeOut = fragment->plane;
    v->RemoveDrawFragment(fragment);

    if (arcAdded)
        RemoveCommandWord(VokText(u"ARC"));
    if (lineAdded)
        RemoveCommandWord(VokText(u"LINE"));
    if (closeAdded)
        RemoveCommandWord(VokText(u"CLOSE"));
    RestoreCommandWord(VokText(u"UNDO"));
    v->inputLineAlternate = oldAlternate;
    v->SetSnapFlags(oldSnap);
    v->Repaint();
    // Codes 0 and 3 leave no points behind; after other codes the points stay in the view for the
    // caller to read.
    if (result == 0 || result == 3)
        v->ClearPickedPoints();
    return result;
}
