/*
 * Holds the storable records of a nest and the rules for copying, owning and storing them. Each
 * Serialise serves both reading and writing, so the order of its transfers is the stored layout
 * and has to stay the same in both directions. Optional owned objects, the stitch record of an
 * IslandPosition and the element of a MarkedText, are preceded by a flag saying whether one
 * follows. Each Create makes an object with placeholder values for Serialise to fill, or gives
 * null when memory runs out.
 */
#include "manufacture/nesting/NestRecords.h"

#include <new>

#include "core/Point2D.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/TextDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/StitchCutInfo.h"
#include "persist/StoreArchive.h"

NestLink::~NestLink() {}

uint32_t NestLink::ClassId() const
{
    return ClassIdValue;
}

Storable* NestLink::Create()
{
    return new (std::nothrow) NestLink(-1);
}

void NestLink::Serialise(StoreArchive& archive)
{
    archive.Transfer(Id);
    archive.EndObject();
}

// ---- IslandPosition --------------------------------------------------------

IslandPosition::IslandPosition(int32_t islandIndex)
    : IslandIndex(islandIndex), CurrentIslandIndex(islandIndex), Stitch(nullptr)
{
}

IslandPosition::IslandPosition(const NestLink& link, int32_t islandIndex)
    : IslandIndex(islandIndex), CurrentIslandIndex(islandIndex), Link(link), Stitch(nullptr)
{
}

IslandPosition::~IslandPosition()
{
    delete Stitch;
}

uint32_t IslandPosition::ClassId() const
{
    return ClassIdValue;
}

Storable* IslandPosition::Create()
{
    return new (std::nothrow) IslandPosition(-1);
}

// Returns null when memory runs out; otherwise the caller owns the copy. The copy carries the same
// link id, so within one group it needs a new link to keep the ids unique.
IslandPosition* IslandPosition::Clone() const
{
    IslandPosition* copy = new (std::nothrow) IslandPosition(Link, IslandIndex);
    if (!copy)
        return nullptr;
    // The constructor sets both indices to IslandIndex, so a current index that has moved away,
    // say 5 against 3, has to be copied separately.
    copy->CurrentIslandIndex = CurrentIslandIndex;
    copy->SetStitch(Stitch);
    return copy;
}

// The old record is deleted before info is cloned, so info must not be this object's own Stitch.
int32_t IslandPosition::SetStitch(const StitchCutInfo* info)
{
    ClearStitch();
    if (info)
        Stitch = info->Clone();
    return 1;
}

void IslandPosition::ClearStitch()
{
    delete Stitch;
    Stitch = nullptr;
}

void IslandPosition::MoveStitch(const Point2D& offset)
{
    if (Stitch)
        Stitch->MoveStitches(offset);
}

void IslandPosition::RotateStitch(const Point2D& centre, double angle)
{
    if (Stitch)
        Stitch->RotateStitches(centre, angle);
}

void IslandPosition::MirrorStitch(double x)
{
    if (Stitch)
        Stitch->MirrorStitchesX(Point2D(x, 2147483647.0));
}

void IslandPosition::ApplyStitch(Island* island) const
{
    // The island gets a clone because this object keeps its own record and deletes it in the
    // destructor.
    if (Stitch && island)
        island->AdoptStitchCut(Stitch->Clone());
}

int64_t IslandPosition::StitchMemory() const
{
    // Counts only the fixed size of the record, not memory it may hold elsewhere.
    return Stitch ? int64_t(sizeof(StitchCutInfo)) : 0;
}

void IslandPosition::Serialise(StoreArchive& archive)
{
    archive.TransferObject(&Link);
    archive.Transfer(IslandIndex);
    archive.NextSection();
    int32_t present = Stitch ? 1 : 0;
    if (archive.IsReading()) {
        // Frees a record held from before, so reading into a used object neither leaks it nor
        // keeps it when the stored flag is 0.
        ClearStitch();
        present = 0;
        archive.Transfer(present);
        if (present == 1)
            Stitch = dynamic_cast<StitchCutInfo*>(archive.ReadNewObject());
    } else {
        archive.Transfer(present);
        if (present)
            archive.WriteObject(Stitch);
    }
    archive.EndObject();
    // Mapped again by the owner once it has built an outline.
    if (archive.IsReading())
        CurrentIslandIndex = -1;
}

// ---- MarkedText ------------------------------------------------------------

MarkedText::MarkedText(int32_t kind, Def* element, int32_t copyCount)
    : Element(element), Kind(kind), CopyCount(copyCount)
{
}

MarkedText::~MarkedText()
{
    delete Element;
}

uint32_t MarkedText::ClassId() const
{
    return ClassIdValue;
}

Storable* MarkedText::Create()
{
    return new (std::nothrow) MarkedText(KindMarking, nullptr, 1);
}

// False without an element or when it is not a TextDef, since the cast then gives null. Case is
// ignored, so "AutoText" matches too.
bool MarkedText::IsAutoText() const
{
    const TextDef* text = dynamic_cast<const TextDef*>(Element);
    return text && text->kind == Def::KindText && text->text.EqualsNoCase(u"AUTOTEXT");
}

void MarkedText::Serialise(StoreArchive& archive)
{
    archive.Transfer(Kind);
    int32_t present = Element ? 1 : 0;
    if (archive.IsReading()) {
        delete Element;
        Element = nullptr;
        present = 0;
        archive.Transfer(present);
        if (present == 1) {
            // The object read may be of another class than Def. The cast then gives null, and the
            // object is deleted here because Element cannot take it over.
            Storable* made = archive.ReadNewObjectSkipping();
            Element = dynamic_cast<Def*>(made);
            if (!Element)
                delete made;
        }
    } else {
        archive.Transfer(present);
        if (present)
            archive.WriteObject(Element);
    }
    archive.Transfer(CopyCount);
    archive.EndObject();
}

// ---- UserQuery -------------------------------------------------------------

UserQuery::UserQuery(const char16_t* key, const char16_t* prompt, double value,
                     const char16_t* answerText)
    : Key(key ? key : u""), Prompt(prompt ? prompt : u""), Value(value),
      AnswerText(answerText ? answerText : u""), IsChoice(0)
{
}

UserQuery::~UserQuery() {}

uint32_t UserQuery::ClassId() const
{
    return ClassIdValue;
}

Storable* UserQuery::Create()
{
    return new (std::nothrow) UserQuery();
}

// A choice returns its text untouched and never looks at Value. For a number, the two decimals set
// here stand when there is no database to ask for the display setting.
void UserQuery::GetAnswer(VokText& out) const
{
    if (IsChoice) {
        out = AnswerText;
        return;
    }
    int32_t places = 2, most = 2;
    if (VokDatabase* db = VokDatabase::Get())
        db->setup.GetDecimalPlaces(places, most);
    out.SetFeetInches(Value, places, most, false, false, false, u'.');
}

void UserQuery::Serialise(StoreArchive& archive)
{
    archive.TransferText(Key);
    archive.TransferText(Prompt);
    archive.TransferDouble(Value);
    archive.TransferText(AnswerText);
    archive.EndObject();
}

// ---- MachiningOptions ------------------------------------------------------

MachiningOptions& MachiningOptions::operator=(const MachiningOptions& other)
{
    // The copy constructor also runs through this assignment, so a new field has to be added here
    // to be copied at all, and in Serialise to be stored.
    MachineName = other.MachineName;
    Reprocess = other.Reprocess;
    RebuildMarking = other.RebuildMarking;
    ExtraOption = other.ExtraOption;
    return *this;
}

MachiningOptions::~MachiningOptions() {}

uint32_t MachiningOptions::ClassId() const
{
    return ClassIdValue;
}

Storable* MachiningOptions::Create()
{
    return new (std::nothrow) MachiningOptions();
}

void MachiningOptions::Serialise(StoreArchive& archive)
{
    archive.TransferText(MachineName);
    archive.Transfer(Reprocess);
    archive.Transfer(RebuildMarking);
    archive.Transfer(ExtraOption);
    archive.EndObject();
}
