// IslandProcessor: every Section and element of an Island written to the
// debug log, for tracing the reshaping of a contour.
#include "geometry/profile/processor/IslandProcessor.h"

#include "core/VokMath.h"
#include "geometry/elements/CNotchDef.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "persist/DebugLog.h"

// Writes one row for each element, led by its Section and element index. Null Sections and null
// slots get a row of their own instead of being passed over, so the logged indices match the
// positions in the Island.
void IslandProcessor::DumpIsland(Island* target)
{
    DebugLog* log = DebugLog::Instance();
    log->Printf(u"\n\nIsland Section & Deftype Content\n");
    if (!target) {
        log->Printf(u"\nInvalid Island pointer");
        return;
    }
    for (int32_t i = 0; i < target->Count(); ++i) {
        Section* section = target->SectionAt(i);
        if (!section) {
            log->Printf(u"\n%2i -- NULL section", i);
            continue;
        }
        for (int32_t j = 0; j < section->Count(); ++j) {
            Def* d = section->ElementAt(j);
            if (!d) {
                log->Printf(u"\n%2i %2i NULL def", i, j);
                continue;
            }
            // Only lines and arcs fill these two; other kinds are logged with a path and direction
            // of 0.
            double path = 0;
            Point2D v(0, 0);
            switch (d->kind) {
            case Def::KindLine:
                log->Printf(u"\n%2i %2i DefLine  ", i, j);
                path = d->Length();
                v = d->EndPoint() - d->StartPoint();
                // A line without length must not be divided by 0. One from (0,0) to (3,4) has path
                // 5 and v = (0.6, 0.8), a direction of about 53 degrees.
                if (path != 0)
                    v.Divide(path);
                break;
            case Def::KindCircle:
                log->Printf(u"\n%2i %2i DefArc   ", i, j);
                break;
            case Def::KindArc:
                log->Printf(u"\n%2i %2i DefArc   ", i, j);
                path = d->Length();
                // For an arc v is the chord, so the logged direction is from start to end and not
                // a tangent, while path is the length along the curve.
                v = d->EndPoint() - d->StartPoint();
                break;
            case Def::KindVNotch:
                log->Printf(u"\n%2i %2i DefVNotch", i, j);
                break;
            case Def::KindCNotch: {
                const CNotchDef* notch = static_cast<const CNotchDef*>(d);
                log->Printf(u"\n%2i %2i DefCNotch: Sex=%s", i, j,
                            notch->sex == CNotchDef::Female ? u"Female" : u"Male");
                break;
            }
            default:
                log->Printf(u"\n%2i %2i Other Def", i, j);
                break;
            }
            const Point2D s = d->StartPoint();
            const Point2D e = d->EndPoint();
            // A zero vector has no direction and is logged as 0, the same value as for an element
            // pointing along the X axis.
            const double direction = v.IsZero() ? 0 : AngleOf(v.Y(), v.X(), false, 0.01);
            log->Printf(u"  UseFlag %i", int32_t(d->UseFlag));
            log->Printf(u"  Start pt: %7.3f , %7.3f", s.X(), s.Y());
            log->Printf(u"  End pt: %7.3f , %7.3f", e.X(), e.Y());
            log->Printf(u"  Path = %5.1f ,  Dir = %3.0f", path, direction);
        }
    }
}
