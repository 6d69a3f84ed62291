/*
 * Sets out vanes and holes at even steps along a straight rail given by its x and y extent. The
 * constructor reads the pitch, count, length and allowance once into rail, and both the 3D marks
 * and the flat development work from that copy. Each takes its direction from RailAngle, so
 * mirroring acts alike in both, and each puts the first vane one pitch past half the allowance.
 */
#include "patterns/elements/Airturn.h"

#include <cmath>

#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "database/AirturnInfo.h"
#include "geometry/kernel/Point3D.h"
#include "item/AirturnDef.h"
#include "patterns/model3d/Pattern3D.h"

Airturn::Airturn(Pattern* ownerPattern, double x, double y, double angle, double depth,
                 int32_t index)
    : PatternElement(ownerPattern, 0), railX(x), railY(y), tickAngle(angle + 90),
      defIndex(index)
{
    (void)depth;
    // A snapshot: later changes to railX, railY or the item do not alter the length, count or
    // allowance held here. ReadRail uses railX, railY and defIndex, so they must be set first.
    rail = ReadRail();
}

Airturn::~Airturn() = default;

Airturn::Rail Airturn::ReadRail()
{
    Rail r;
    AirturnDef* record = GetItemAirturn(defIndex);
    AirturnInfo* entry = record ? record->GetAirturnInfo() : nullptr;
    // Without a record or entry the defaults stand: pitch 0 and no vanes, which makes the vane
    // loops do nothing.
    if (!entry)
        return r;
    r.vanePitch = entry->vanePitch;
    r.length = std::sqrt(railX * railX + railY * railY);
    if (r.vanePitch > 0) {
        // A length of 500 at pitch 40 gives trunc(12.5) - 1 = 11 vanes, the last 440 from the
        // first pitch's start. The cap is applied while still a double, so the conversion to
        // int32_t cannot overflow.
        const double n = std::trunc(r.length / r.vanePitch) - 1;
        r.vaneCount = n > 0 ? int32_t(std::fmin(n, VaneLimit)) : 0;
    }
    if (GetItemInsulationStatus() == 1)
        r.allowance = 2 * GetItemInsulationThickness();
    return r;
}

double Airturn::RailAngle(int32_t mirrorX, int32_t mirrorY) const
{
    const double x = mirrorX ? -railX : railX;
    const double y = mirrorY ? -railY : railY;
    return AngleOf(y, x, true, 0.01);
}

void Airturn::Build3D(Pattern3D* model, const Point3D& start, double height, int32_t mirrorX,
                      int32_t mirrorY)
{
    if (!item || !model)
        return;
    const double angle = RailAngle(mirrorX, mirrorY);
    const double ux = CosDeg(angle), uy = SinDeg(angle);
    const double s = owner->GetUnitScale();
    const double along = rail.allowance / 2 + rail.vanePitch;
    double px = start.x + along * ux, py = start.y + along * uy;
    const double dy = mirrorY ? 2 * s : -2 * s;
    const double tick = mirrorX ? -2 * s : 2 * s;
    const int32_t count = rail.vaneCount < VaneLimit ? rail.vaneCount : VaneLimit;
    for (int32_t i = 0; i < count; ++i) {
        // Each vane is marked twice, at the start's height and at height below it.
        for (int32_t level = 0; level < 2; ++level) {
            const Point3D p(px, py, start.z - (level ? height : 0));
            model->AddLine(p, Point3D(p.x, p.y + dy, p.z), 9, 16);
            model->AddLine(p, Point3D(p.x + tick * CosDeg(tickAngle),
                                      p.y + tick * SinDeg(tickAngle), p.z), 9, 16);
        }
        px += rail.vanePitch * ux;
        py += rail.vanePitch * uy;
    }
}

void Airturn::RailMark(double size)
{
    owner->AddSizedHole(size, 1, 0);
}

void Airturn::DevelopRail(int32_t mirrorX, int32_t mirrorY)
{
    const double angle = RailAngle(mirrorX, mirrorY);
    double x0 = 0, y0 = 0;
    owner->GetPen(&x0, &y0);
    auto none = [](double size) { return size == 0 || size == HoleNone; };

    // Vane holes are made only when no rail hole size is set; a rail hole size takes precedence.
    if (none(rail.railHoleSize) && !none(rail.vaneHoleSize)) {
        const double w = rail.vaneHoleSpacing;
        owner->MovePolar(rail.allowance / 2, angle);
        owner->MovePolar(rail.vanePitch, angle);
        const int32_t count = rail.vaneCount < VaneLimit ? rail.vaneCount : VaneLimit;
        for (int32_t i = 0; i < count; ++i) {
            // Two holes that would overlap become a single one on the rail line. For a pair, the
            // moves of w / 2, w and w / 2 cancel out, so the pen is back on the line before the
            // step to the next vane.
            if (rail.vaneHoleSize <= w) {
                owner->MovePolar(w / 2, angle - 90);
                RailMark(rail.vaneHoleSize);
                owner->MovePolar(w, angle + 90);
                RailMark(rail.vaneHoleSize);
                owner->MovePolar(w / 2, angle - 90);
            } else {
                RailMark(rail.vaneHoleSize);
            }
            owner->MovePolar(rail.vanePitch, angle);
        }
    }
    if (!none(rail.railHoleSize) && rail.railHolePitch > 0) {
        const double p = rail.railHolePitch;
        const double length = rail.length;
        // Above two pitches the count is odd, which puts one position in the middle. Length 500 at
        // pitch 100 gives 2 * floor(2.5) + 1 = 5 positions, covering 400 and leaving a rest of
        // 100, so the row starts 50 in before allowance and offset.
        const double positions = length <= 2 * p ? 2 : 2 * std::floor(length / (2 * p)) + 1;
        const int32_t n = positions < VaneLimit ? int32_t(positions) : VaneLimit;
        const double rest = length - (n - 1) * p;
        const double first = rail.allowance / 2 - rail.startOffset + rest / 2;
        // The first and last positions are marked only if the rest holds two hole sizes and the
        // row does not start before the pen. When n is 2 and this fails, no rail hole is made at
        // all.
        const bool ends = rest >= 2 * rail.railHoleSize && first >= 0;
        const double w = rail.railHoleSpacing;
        // The pierce codes are not real sizes, so they cannot be compared with the spacing; for
        // them a spacing other than 0 is enough to make a pair.
        const bool code = rail.railHoleSize == HoleMarkPierce || rail.railHoleSize == HoleCutPierce;
        const bool pairs = code ? w != 0 : !(w < rail.railHoleSize);
        owner->MovePolar(first, angle);
        for (int32_t i = 0; i < n; ++i) {
            const bool mark = (i != 0 && i != n - 1) || ends;
            if (pairs)
                owner->MovePolar(w / 2, angle - 90);
            if (mark)
                RailMark(rail.railHoleSize);
            if (pairs) {
                owner->MovePolar(w, angle + 90);
                if (mark)
                    RailMark(rail.railHoleSize);
                owner->MovePolar(w / 2, angle - 90);
            }
            owner->MovePolar(p, angle);
        }
    }
    // The holes have moved the pen along the rail; the centre line has to start where the rail
    // does.
    owner->MoveTo(x0, y0);
    owner->StartIsland(0, 1);
    owner->StartNT0Section();
    owner->DrawLineBy(mirrorX ? -railX : railX, mirrorY ? -railY : railY);
    owner->EndSection();
    // Without an open Part the island is not taken: it is not kept either.
    Island* line = owner->EndIsland(1, 0, 0);
    if (line && !owner->currentPart)
        delete line;
    owner->MoveTo(x0, y0);
}
