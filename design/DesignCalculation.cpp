// The calculation run of a design: the sizing settings of "DESIGN.INI", the
// presizing and sizing of every changed section, upstream or default sizes
// for the sections left without one, and the warning of violated limits.
#include <cmath>

#include "app/ProgramPaths.h"
#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "design/DesignObj.h"
#include "gui/dialogs/ReportMessage.h"
#include "job/itemprops/FlowCalc.h"

namespace {

// Either a diameter or both a width and a depth will do; a width alone is no size.
bool SectionHasSize(const LineSection* s, double tol)
{
    return s->GetDiameter(0xF0000) >= tol ||
           (s->GetWidth(0xF0000) >= tol && s->GetDepth(0xF0000) >= tol);
}

// The same test without equality, used for a section whose size is about to be copied.
bool SectionSizedAbove(const LineSection* s, double tol)
{
    return s->GetDiameter(0xF0000) > tol ||
           (s->GetWidth(0xF0000) > tol && s->GetDepth(0xF0000) > tol);
}

bool Holds(const DynPtrArray<LineSection>& list, const LineSection* s)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Items()[i] == s)
            return true;
    return false;
}

} // namespace

double DesignDefaultSectionSize()
{
    return VokDatabase::Get()->setup.IsMetric() ? 200.0 : 8.0;
}

// Works in passes over the sections flagged NeedsUpdate: presize them all, size those that then
// have a size, and give the others an upstream or default size. The limit codes from the second
// pass are reported at the end.
void DesignObj::RunCalculation(Window* parent)
{
    const double tol = DesignLengthTolerance();
    VokText settingsReport;
    const VokText path = ProgramPaths::Instance()->ConfigFolder() + VokText(u"DESIGN.INI");
    ReadSizingSettings(path.CStr(), &settingsReport);

    FlowCalc flow(0.15, 1.204, 1.51e-5, 1);
    const int32_t method = units.frictionMethod == 1 ? 1 : 0;
    flow.SetUp(GetServiceFluidType(), -1, method);
    DuctSection shape(0, 0, 0, defaultAspectRatio);

    const int32_t n = sections.Count();
    // One value for each section under the same index, kept from the presizing for the sizing
    // pass; sections not presized keep 0.
    DynArray<int32_t> roundUp;
    roundUp.AppendCopies(n, 0);
    for (int32_t i = 0; i < n; ++i) {
        LineSection* s = sections.Items()[i];
        if (s && s->NeedsUpdate)
            roundUp.At(i) = PresizeSection(s, &shape, &flow, nullptr);
    }

    // Also indexed by section. A slot stays null unless its section goes through SizeSection, and
    // the list frees the code lists on return.
    DynPtrArray<DynArray<int32_t>> codes(true);
    codes.SetSize(n);
    for (int32_t i = 0; i < n; ++i) {
        LineSection* s = sections.Items()[i];
        if (!s || !s->NeedsUpdate || !SectionHasSize(s, tol))
            continue;
        DynArray<int32_t>* list = new DynArray<int32_t>();
        SizeSection(i, &flow, list, roundingStepMetric, roundingStepImperial, roundUp.At(i));
        codes.Items()[i] = list;
    }

    int32_t shapeCode = 0;
    for (int32_t i = 0; i < n; ++i) {
        LineSection* s = sections.Items()[i];
        if (!s || !s->NeedsUpdate || SectionHasSize(s, tol))
            continue;
        if (const DesignConstraints* set = GetConstraintSet(s->ConstraintIndex))
            shapeCode = set->shape;
        // A shape code that maps to 0 falls back to the design's default shape.
        const int32_t mapped = SectionShapeOf(shapeCode);
        const int32_t sectionShape = mapped != 0 ? mapped : defaultShape;
        s->SetShape(sectionShape);

        DynPtrArray<LineSection> checked(false);
        // The section itself counts as visited, so a walk that comes back round to it stops.
        checked.InsertAt(s, -1);
        const LineSection* current = s;
        bool sized = false;
        int32_t steps = 0;
        // A second bound on the walk besides the visited list: 5 sections allow at most 30 steps.
        while (!sized && steps++ < 4 * n + 10) {
            int32_t counter = 5;
            const LineSection* found = nullptr;
            for (;;) {
                int32_t index = -1;
                const LineSection* next = current ? FindUpstreamSection(current, index) : nullptr;
                if (!next || next->IsSuppressed()) {
                    // Suppressed sections are stepped over, but only four in a row; the fifth is
                    // taken as it is. When there is nothing upstream, current becomes null, the
                    // remaining tries find nothing either, and found ends up null.
                    if (--counter > 0) {
                        current = next;
                        continue;
                    }
                    found = next;
                    break;
                }
                found = next;
                break;
            }
            if (!found || Holds(checked, found))
                break;
            // The cast is needed only because the list holds non-const pointers; the section is
            // not changed through it.
            checked.InsertAt(const_cast<LineSection*>(found), -1);
            // The nearest sized section upstream gives all three of its sizes. As the sections are
            // handled in list order, one that got its size earlier in this pass can serve a later
            // one.
            if (SectionSizedAbove(found, tol)) {
                s->SetDiameter(found->GetDiameter(0xF0000), 0xF0000);
                s->SetWidth(found->GetWidth(0xF0000), 0xF0000);
                s->SetDepth(found->GetDepth(0xF0000), 0xF0000);
                sized = true;
            }
            current = found;
        }
        // Nothing upstream had a size. In metric units a round section gets diameter 200, another
        // known shape 200 by 200, and shape 0 gets both.
        if (!SectionHasSize(s, tol)) {
            const double size = DesignDefaultSectionSize();
            if (sectionShape == 0 || sectionShape == LineSection::ShapeRound)
                s->SetDiameter(size, 0xF0000);
            if (sectionShape != LineSection::ShapeRound) {
                s->SetWidth(size, 0xF0000);
                s->SetDepth(size, 0xF0000);
            }
        }
    }

    // The old selection goes even when nothing is reported; the warning loop then selects the
    // sections it names. Without a parent window neither the selecting nor the message takes
    // place.
    ClearSectionSelection();
    if (!parent)
        return;
    VokText warning;
    bool reported = false;
    for (int32_t i = 0; i < n; ++i) {
        DynArray<int32_t>* list = codes.Items()[i];
        // Sections that took an upstream or default size have no code list and are passed over
        // here.
        const DesignConstraints* set = list ? GetSectionConstraints(i) : nullptr;
        if (!set)
            continue;
        for (int32_t k = 0; k < list->Count(); ++k) {
            const int32_t code = list->At(k);
            // Negative codes are not reported; any other code is the number of the text that names
            // the limit.
            if (code < 0)
                continue;
            SelectSection(i);
            warning.AppendFormat(u"\n\nLine %i \nConstraint : %s \n Out of bounds %s", i,
                                 set->name.CStr(), UiText(code));
            reported = true;
        }
    }
    // The report from reading the settings follows the limits, and is enough by itself to bring up
    // the message.
    if (!settingsReport.IsEmpty()) {
        warning.Append(settingsReport);
        reported = true;
    }
    if (!reported)
        return;
    ReportMessageCall shown(parent, u"Warning Design Calculations ", warning.CStr(), UiText(251),
                            MB_ICONINFORMATION, true);
}
