// Small records of the nest model: the id that ties a placed part's island to
// the sheet's cut order, one cut island of a placed part, a text marked on a
// placed part, a question put to the user for a sheet, and the machine a
// sheet is to be cut on with its rebuild switches.
#ifndef VOK_MANUFACTURE_NESTING_NESTRECORDS_H
#define VOK_MANUFACTURE_NESTING_NESTRECORDS_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class Def;
class Island;
class Point2D;
class StitchCutInfo;

class NestLink : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1060001;

    NestLink() = default;
    explicit NestLink(int32_t id) : Id(id) {}
    NestLink(const NestLink& other) : Storable(), Id(other.Id) {}
    NestLink& operator=(const NestLink& other)
    {
        Id = other.Id;
        return *this;
    }
    ~NestLink() override;

    // Links are the same when their ids are, and ordered by id.
    bool operator==(const NestLink& other) const { return Id == other.Id; }
    bool operator!=(const NestLink& other) const { return Id != other.Id; }
    bool operator<(const NestLink& other) const { return Id < other.Id; }

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t IsSet() const { return Id > 0 ? 1 : 0; }
    void Clear() { Id = 0; }

    // -1 never linked, 0 cleared, else an id unique within the nest group.
    int32_t Id = -1;
};

class IslandPosition : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1060002;

    explicit IslandPosition(int32_t islandIndex = -1);
    IslandPosition(const NestLink& link, int32_t islandIndex);
    ~IslandPosition() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    IslandPosition* Clone() const;
    // Holds a copy of info (none when null); returns 1.
    int32_t SetStitch(const StitchCutInfo* info);
    void ClearStitch();
    // The held stitch record follows the placement; nothing without one.
    void MoveStitch(const Point2D& offset);
    void RotateStitch(const Point2D& centre, double angle);
    void MirrorStitch(double x);
    // Gives the island a copy of the held stitch record.
    void ApplyStitch(Island* island) const;
    // Bytes the stitch record takes, 0 without one.
    int64_t StitchMemory() const;

    int32_t IslandIndex;
    int32_t CurrentIslandIndex;             // not stored
    NestLink Link;
    StitchCutInfo* Stitch;                  // owned, may be null

private:
    IslandPosition(const IslandPosition&) = delete;
    IslandPosition& operator=(const IslandPosition&) = delete;
};

class MarkedText : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 100070301;
    // Kinds: a text of the stored part's own outline, and a text made for
    // the machine (labels, sequence numbers).
    static constexpr int32_t KindPartText = 0;
    static constexpr int32_t KindMarking = 1;

    // Takes the element over.
    MarkedText(int32_t kind = KindMarking, Def* element = nullptr, int32_t copyCount = 1);
    ~MarkedText() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // The template of the labels: a text element reading "AUTOTEXT".
    bool IsAutoText() const;

    Def* Element;                           // owned, may be null
    int32_t Kind;
    int32_t CopyCount;

private:
    MarkedText(const MarkedText&) = delete;
    MarkedText& operator=(const MarkedText&) = delete;
};

class UserQuery : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 100071001;

    UserQuery(const char16_t* key = nullptr, const char16_t* prompt = nullptr, double value = 0,
              const char16_t* answerText = nullptr);
    ~UserQuery() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // The answer text of a choice, else the value as a plain decimal number
    // with the display decimals of the unit system.
    void GetAnswer(VokText& out) const;

    VokText Key;
    VokText Prompt;
    double Value;
    VokText AnswerText;
    int32_t IsChoice;                       // not stored
};

class MachiningOptions : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 100071301;

    MachiningOptions() = default;
    MachiningOptions(const MachiningOptions& other) : Storable() { *this = other; }
    MachiningOptions& operator=(const MachiningOptions& other);
    ~MachiningOptions() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    VokText MachineName;
    // Rebuild the sheet's cutting data when a machine is assigned.
    int32_t Reprocess = 1;
    // Rebuild the marking texts of the part positions.
    int32_t RebuildMarking = 1;
    // The third switch: cut the common lines of the nest once.
    int32_t ExtraOption = 0;
};

namespace nestrecords {
// Registers every persistent class of the nest model, the cut order and the
// sheet records once.
void RegisterStoredClasses();
}

#endif
