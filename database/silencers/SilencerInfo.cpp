/*
 * Models a silencer as a row of pods with equal airways between them, works out which widths it
 * can reach and lists the flat pieces it is cut from. The first two pod references stand at the
 * ends of the row, the last two alternate between them. TotalWidth gives the width for a pod
 * count, and PodCountForWidth inverts it by trying counts. BuildCutList starts from that count and
 * shares its working state with the other cutting methods through m_cut, so they depend on its
 * order of calls.
 */
#include "database/silencers/SilencerInfo.h"

#include <cmath>
#include <new>

#include "database/DatabaseConverter.h"
#include "database/DbEntry.h"
#include "database/VokDatabase.h"
#include "database/silencers/SilencerCutList.h"
#include "database/silencers/SilencerDatabase.h"
#include "database/silencers/SilencerPodInfo.h"
#include "persist/StoreArchive.h"

namespace {

// Pod counts tried before a width is given up; totals grow by at least the
// airway per pod, so only damaged entries get near it.
constexpr int32_t kSilencerMaxPods = 100000;
// Panels or cross strips of one face beyond this are nonsense sizes.
constexpr double kSilencerMaxPanels = 1000000.0;

double SilencerTruncate(double v)
{
    return std::trunc(v);
}

// Whole panels that fit into size: 2500 over 600 gives 4. The cap comes before the cast, since
// converting a double beyond the int32_t range is undefined. An unusable panel or size gives 0.
int32_t SilencerPanelCount(double size, double panel)
{
    if (!(panel > 0) || !std::isfinite(size))
        return 0;
    const double n = std::trunc(size / panel);
    if (!(n > 0))
        return 0;
    return n > kSilencerMaxPanels ? static_cast<int32_t>(kSilencerMaxPanels) : static_cast<int32_t>(n);
}

} // namespace

SilencerInfo::SilencerInfo() = default;

SilencerInfo::~SilencerInfo() = default;

uint32_t SilencerInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* SilencerInfo::Create()
{
    return new (std::nothrow) SilencerInfo();
}

void SilencerInfo::Serialise(StoreArchive& archive)
{
    archive.TransferText(Name);
    for (int32_t& ref : PodRefs)
        archive.TransferInt32(ref);
    archive.TransferDouble(Airway);
    archive.TransferDouble(MaxWidth);
    archive.NextSection();
    // An older stream ends here and keeps the owner text empty.
    archive.TransferText(OwnerText);
    archive.EndObject();
}

// Copies field by field, so a new field must be added here as well as in Serialise and Equals.
// Gives null when memory runs out.
SilencerInfo* SilencerInfo::Clone() const
{
    SilencerInfo* copy = new (std::nothrow) SilencerInfo();
    if (!copy)
        return nullptr;
    copy->Name = Name;
    copy->OwnerText = OwnerText;
    for (int32_t i = 0; i < 4; ++i)
        copy->PodRefs[i] = PodRefs[i];
    copy->Airway = Airway;
    copy->MaxWidth = MaxWidth;
    return copy;
}

// CompareContent leaves out the owner text; other modes look at the name alone. Pod references are
// compared as numbers, so the answer says little between databases that number their pods
// differently.
bool SilencerInfo::Equals(const SilencerInfo* other, int32_t mode) const
{
    if (!other)
        return false;
    if (mode != CompareContent)
        return Name.EqualsExact(other->Name);
    for (int32_t i = 0; i < 4; ++i) {
        if (PodRefs[i] != other->PodRefs[i])
            return false;
    }
    return Name.EqualsExact(other->Name) && Airway == other->Airway && MaxWidth == other->MaxWidth;
}

VokText SilencerInfo::GetDisplayName() const
{
    return DbEntry::ComposeLabel(Name, OwnerText.CStr(), nullptr, nullptr);
}

// The loop binds by reference, so a new number written by the converter lands in this entry.
void SilencerInfo::ConvertPodRefs(DatabaseConverter& converter)
{
    for (int32_t& ref : PodRefs)
        converter.ConvertSilencerPod(ref);
}

// A reference to a missing pod gives the database's placeholder; null means no database or a
// position outside 1 to 4.
const SilencerPodInfo* SilencerInfo::PodAt(int32_t position) const
{
    SilencerDatabase* database = VokDatabase::Get()->silencers;
    if (!database || position < 1 || position > 4)
        return nullptr;
    return database->GetPod(PodRefs[position - 1], false);
}

void SilencerInfo::GetPodWidths(double podWidths[4]) const
{
    for (int32_t position = 1; position <= 4; ++position) {
        const SilencerPodInfo* pod = PodAt(position);
        podWidths[position - 1] = pod ? pod->Width : 0.0;
    }
}

// Width of n pods without airways. An odd count has the first pod at both ends, an even count the
// first and the second. For n = 5 the sum is twice the first, twice the third and once the fourth.
// The pod counts divide as integers, and each inner share is cut to a whole number: three pods of
// 50.5 count as 151.
double SilencerInfo::PodWidthSum(int32_t n, const double* podWidths) const
{
    double own[4];
    if (!podWidths) {
        GetPodWidths(own);
        podWidths = own;
    }
    const double outer = (n % 2) ? 2 * podWidths[0] : podWidths[0] + podWidths[1];
    return SilencerTruncate((n - 1) / 2 * podWidths[2]) + outer +
           SilencerTruncate((n - 2) / 2 * podWidths[3]);
}

// Between n pods lie n - 1 airways: outer pods of 100, inner pods of 200 and an airway of 100 give
// 400 + 800 = 1200 for n = 5.
double SilencerInfo::TotalWidth(int32_t n, const double* podWidths) const
{
    return (n - 1) * Airway + PodWidthSum(n, podWidths);
}

// Gives 0 or a count of at least 2. The comparison is exact: with totals of 300, 600 and 900 an x
// of 900 gives 4, while 800 gives 0 because the walk stops at the first total above x.
int32_t SilencerInfo::PodCountForWidth(double x) const
{
    if (!std::isfinite(x) || x > MaxWidth || !(Airway > 0))
        return 0;
    double widths[4];
    GetPodWidths(widths);
    for (int32_t n = 2; n <= kSilencerMaxPods; ++n) {
        const double total = TotalWidth(n, widths);
        if (total == x)
            return n;
        if (total > x)
            return 0;
    }
    return 0;
}

// Joins the pod names from end to end in the arrangement PodWidthSum adds up. Pods A, B, C and D
// give A-C-D-C-A for five pods and A-C-D-B for four. The text is empty when no pod count reaches
// x.
VokText SilencerInfo::GetDescription(double x) const
{
    VokText text;
    const int32_t n = PodCountForWidth(x);
    if (n < 2)
        return text;
    SilencerDatabase* database = VokDatabase::Get()->silencers;
    if (!database)
        return text;
    text = database->GetPod(PodRefs[0], false)->Name;
    for (int32_t i = 0; i < n - 2; ++i) {
        text.AppendChar(u'-');
        text += database->GetPod(PodRefs[(i % 2) ? 3 : 2], false)->Name;
    }
    text.AppendChar(u'-');
    text += database->GetPod(PodRefs[(n % 2) ? 0 : 1], false)->Name;
    return text;
}

// The size fixes the pod count, the width is the space to fill. If size 1200 means five pods that
// are 800 wide together, a width of 1250 leaves 450 for four airways, 112.5 each.
double SilencerInfo::GetAirway(double width, double size, bool notExact) const
{
    if (!notExact)
        return Airway;
    // A size no pod count reaches has no pods to spread.
    const int32_t n = PodCountForWidth(size);
    if (n < 2)
        return Airway;
    return (width - PodWidthSum(n)) / (n - 1);
}

// Splits a face a long and b high into panels d along and c up, leaves the result in m_cut and
// returns the number of pieces. A leftover below e is spread over the full panels instead of being
// cut: a = 2500, d = 1200 and e = 150 give two panels, each 50 longer, and no leftover column.
// Where no full panel fits, the leftover stays a piece however short it is.
int32_t SilencerInfo::SplitFace(double a, double b, double c, double d, double e)
{
    const SilencerDatabase& db = *m_cut.database;
    m_cut.LengthSpread = 0;
    m_cut.FullAlong = SilencerPanelCount(a, d);
    m_cut.hasFullAlong = m_cut.FullAlong > 0;
    // An unusable panel size counts as 0 here, which leaves the whole length as leftover.
    m_cut.RemLength = a - m_cut.FullAlong * (d > 0 ? d : 0.0);
    if (m_cut.FullAlong > 0 && m_cut.RemLength < e) {
        m_cut.LengthSpread = m_cut.RemLength / m_cut.FullAlong;
        m_cut.RemLength = 0;
    }
    m_cut.hasRemLength = m_cut.RemLength > 0;

    m_cut.CrossCount = 0;
    m_cut.RemHeight = b;
    // RemHeight is only scratch space in this loop and is set again below. With b = 2500, c = 600
    // and a limit of 1000 it runs 1900, 1300, 700, which makes three strips. A c of 0 would bring
    // the height no lower, hence the check.
    if (c > 0) {
        while (m_cut.RemHeight > db.MaxUnstrippedHeight && m_cut.CrossCount < kSilencerMaxPanels) {
            ++m_cut.CrossCount;
            m_cut.RemHeight -= c;
        }
    }

    m_cut.HeightSpread = 0;
    const int32_t m = SilencerPanelCount(b, c);
    m_cut.FullRows = m;
    m_cut.hasFullRows = m > 0;
    m_cut.RemHeight = b - m * (c > 0 ? c : 0.0);
    if (m > 0 && m_cut.RemHeight < e) {
        m_cut.HeightSpread = m_cut.RemHeight / m;
        m_cut.RemHeight = 0;
    }
    m_cut.hasRemHeight = m_cut.RemHeight > 0;
    return (m_cut.FullAlong + (m_cut.hasRemLength ? 1 : 0)) * (m + (m_cut.hasRemHeight ? 1 : 0));
}

// The list is cleared before the checks, so a width that no pod count reaches gives an empty list
// and not the previous one.
void SilencerInfo::BuildCutList(SilencerCutList& list, double width, double height, double length,
                                bool facingWraps)
{
    m_cut = CutState();
    m_cut.Height = height;
    m_cut.facingWraps = facingWraps;
    list.Clear();
    m_cut.database = VokDatabase::Get()->silencers;
    if (!m_cut.database || !std::isfinite(height) || !std::isfinite(length))
        return;
    const int32_t n = PodCountForWidth(width);
    if (n < 2)
        return;
    // Pods per reference, in step with PodWidthSum: n = 5 gives 2, 0, 2, 1 and n = 4 gives 1, 1,
    // 1, 1.
    m_cut.podsAt[0] = (n % 2) ? 2 : 1;
    m_cut.podsAt[1] = (n % 2) ? 0 : 1;
    m_cut.podsAt[2] = (n - 1) / 2;
    m_cut.podsAt[3] = (n - 2) / 2;

    for (int32_t first = 0; first < 4; first += 2) {
        const bool outer = first == 0;
        // When both references of a pair name the same pod, its pieces are listed once with the
        // counts added.
        if (PodRefs[first] == PodRefs[first + 1]) {
            const int32_t count = m_cut.podsAt[first] + m_cut.podsAt[first + 1];
            AddPositionLines(list, *m_cut.database->GetPod(PodRefs[first + 1], false), count, outer,
                             length);
            continue;
        }
        for (int32_t p = first; p < first + 2; ++p)
            AddPositionLines(list, *m_cut.database->GetPod(PodRefs[p], false), m_cut.podsAt[p],
                             outer, length);
    }
}

void SilencerInfo::AddPositionLines(SilencerCutList& list, const SilencerPodInfo& pod, int32_t count,
                                    bool outer, double length)
{
    const SilencerDatabase& db = *m_cut.database;
    m_cut.pod = &pod;
    m_cut.B = count;
    m_cut.outer = outer;
    m_cut.FacingAllowance = 2 * db.FacingOverlap + pod.Width;
    // With a length of 1500, an end depth of 100, a threshold of 75 and an extension of 50, the
    // cap is 1300 long and the face 1400.
    m_cut.extApplies = pod.EndDepth > db.EndDepthThreshold;
    m_cut.Ext = m_cut.extApplies ? db.FaceExtension : 0.0;
    m_cut.CapLength = length - 2 * pod.EndDepth;
    const double face = 2 * m_cut.Ext + m_cut.CapLength;

    // Panels SlabLength along only when that takes fewer pieces than turned.
    const int32_t turned = SplitFace(face, m_cut.Height, db.SlabLength, db.SlabWidth, db.MinimumSlabPiece);
    const int32_t plain = SplitFace(face, m_cut.Height, db.SlabWidth, db.SlabLength, db.MinimumSlabPiece);
    // SplitFace overwrites m_cut, so the chosen layout must be the last one run, and the panel
    // sizes must be set to match it. A tie goes to the turned layout.
    if (plain < turned) {
        SplitFace(face, m_cut.Height, db.SlabWidth, db.SlabLength, db.MinimumSlabPiece);
        m_cut.PanelAcross = db.SlabWidth;
        m_cut.PanelAlong = db.SlabLength;
    } else {
        SplitFace(face, m_cut.Height, db.SlabLength, db.SlabWidth, db.MinimumSlabPiece);
        m_cut.PanelAcross = db.SlabLength;
        m_cut.PanelAlong = db.SlabWidth;
    }
    // Two pods leave the inner places without any; stopping here keeps lines of quantity 0 out of
    // the list.
    if (count <= 0)
        return;

    // Inner pods need strips twice, outer pods once; AddFaceRow and AddJointStrips apply the same
    // factor.
    const int32_t q2 = outer ? 1 : 2;
    SilencerCutLine line;
    line.Value3 = pod.Width;
    line.PodName = pod.Name;

    line.Kind = outer ? OuterEndPiece : InnerEndPiece;
    line.Value1 = pod.EndPieceWidth;
    line.Value2 = db.EndPieceHeightAllowance + m_cut.Height;
    line.Quantity = 2 * count;
    list.Append(line);

    line.Kind = outer ? OuterCapPiece : InnerCapPiece;
    line.Value1 = (outer ? db.OuterCapAllowance : db.InnerCapAllowance) + pod.Width;
    line.Value2 = m_cut.CapLength;
    line.Quantity = 2 * count;
    list.Append(line);

    const int32_t rows = m_cut.FullRows;
    const double remHeight = m_cut.RemHeight;
    for (int32_t r = 0; r < rows; ++r)
        AddFaceRow(list, m_cut.PanelAcross);
    if (remHeight > 0)
        AddFaceRow(list, remHeight);
    AddJointStrips(list);

    // Full columns and the leftover column differ in strip length, so each has its own line. Two
    // full columns, two outer pods, three strips up the height and double strips give 2 * 2 * 3 *
    // 1 * 2 = 24.
    if (m_cut.CrossCount != 0) {
        const int32_t twice = db.DoubleStrips ? 2 : 1;
        line.Kind = CrossStrip;
        line.Value1 = db.StripWidth;
        if (m_cut.hasFullAlong) {
            line.Value2 = m_cut.LengthSpread + m_cut.PanelAlong + db.CrossStripLengthAllowance;
            line.Quantity = m_cut.FullAlong * count * m_cut.CrossCount * q2 * twice;
            list.Append(line);
        }
        if (m_cut.hasRemLength) {
            line.Value2 = db.CrossStripLengthAllowance + m_cut.RemLength;
            line.Quantity = m_cut.CrossCount * count * q2 * twice;
            list.Append(line);
        }
    }
}

// Lists one row of panels, first the full columns and then the leftover one, from the state the
// last SplitFace left. Slabs count once per pod; facing and face sheets are doubled for inner
// pods.
void SilencerInfo::AddFaceRow(SilencerCutList& list, double x)
{
    const SilencerDatabase& db = *m_cut.database;
    const double r = x < m_cut.Height ? x : m_cut.Height;
    const int32_t f = m_cut.FullAlong;
    const int32_t b = m_cut.B;
    const int32_t q2 = m_cut.outer ? 1 : 2;
    const double grow = m_cut.facingWraps ? m_cut.FacingAllowance : 0.0;
    const double lap = m_cut.hasRemLength ? db.FaceSheetLap : 0.0;
    SilencerCutLine line;
    line.Value3 = m_cut.pod->Width;
    line.PodName = m_cut.pod->Name;

    if (f > 0) {
        const double panel = m_cut.PanelAlong + m_cut.LengthSpread;
        line.Kind = InfillSlab;
        line.Value1 = r;
        line.Value2 = panel;
        line.Quantity = f * b;
        list.Append(line);

        line.Kind = FacingSheet;
        line.Value1 = r + grow;
        line.Value2 = panel + grow;
        line.Quantity = f * b * q2;
        list.Append(line);

        line.Kind = FaceSheet;
        // HeightSpread is above 0 only when there is no leftover row, so it reaches full rows
        // only.
        line.Value1 = r + db.FaceSheetHeightAllowance + m_cut.HeightSpread;
        // Two end sheets are shortened by the extension, those between are not: five panels give 3
        // middle and 2 end sheets, one panel gives a single end sheet.
        if (f - 2 > 0) {
            line.Value2 = panel + lap;
            line.Quantity = (f - 2) * q2 * b;
            list.Append(line);
        }
        line.Value2 = panel - m_cut.Ext + lap;
        line.Quantity = (f < 2 ? f : 2) * q2 * b;
        list.Append(line);
    }
    if (m_cut.hasRemLength) {
        line.Kind = InfillSlab;
        line.Value1 = r;
        line.Value2 = m_cut.RemLength;
        line.Quantity = b;
        list.Append(line);

        line.Kind = FacingSheet;
        line.Value1 = r + grow;
        line.Value2 = m_cut.RemLength + grow;
        line.Quantity = b * q2;
        list.Append(line);

        line.Kind = FaceSheet;
        line.Value1 = r + db.FaceSheetHeightAllowance;
        // With f above 1 each full sheet has grown by one lap, so this one gives up f laps. Two
        // panels of 600, an extension of 50, a lap of 10 and a leftover of 200 give 560 + 560 +
        // 180 = 1300, the face of 1400 without its extensions.
        line.Value2 = f > 1 ? m_cut.RemLength - f * db.FaceSheetLap : m_cut.RemLength - m_cut.Ext;
        line.Quantity = q2 * b;
        list.Append(line);
    }
}

// One strip position per joint between columns, over the whole height: two full columns and a
// leftover have 2 joints, a single column none. For two inner pods with double strips that makes 2
// * 2 * 2 * 2 = 16.
void SilencerInfo::AddJointStrips(SilencerCutList& list)
{
    const SilencerDatabase& db = *m_cut.database;
    const int32_t k = m_cut.FullAlong + (m_cut.hasRemLength ? 1 : 0) - 1;
    if (k <= 0)
        return;
    SilencerCutLine line;
    line.Kind = JointStrip;
    line.Value1 = db.StripWidth;
    line.Value2 = db.JointStripLengthAllowance + m_cut.Height;
    line.Value3 = m_cut.pod->Width;
    line.Quantity = k * (m_cut.outer ? 1 : 2) * m_cut.B * (db.DoubleStrips ? 2 : 1);
    line.PodName = m_cut.pod->Name;
    list.Append(line);
}
