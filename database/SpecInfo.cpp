#include "database/SpecInfo.h"

#include <cmath>
#include <new>

#include "persist/StoreArchive.h"

namespace {

constexpr int32_t kSpecMaxNames = 100;
constexpr int32_t kSpecMaxItems = 1000000;
constexpr double kSpecTolerance = 0.001;

// Reads a count and checks it against what the section can still hold.
bool SpecReadCount(StoreArchive& archive, int32_t& count, int32_t most, uint32_t bytesEach)
{
    count = 0;
    archive.Transfer(count);
    if (count < 0 || count > most || !archive.CountFits(count, bytesEach)) {
        if (!archive.HasError())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        count = 0;
        return false;
    }
    return true;
}

template <class T>
void SpecTransferSlots(StoreArchive& archive, DynPtrArray<T>& list)
{
    if (!archive.IsReading()) {
        int32_t count = list.Count();
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i) {
            int32_t empty = list.At(i) ? 0 : 1;
            archive.Transfer(empty);
            if (list.At(i))
                archive.WriteObject(list.At(i));
        }
        return;
    }
    list.DeleteAll();
    int32_t count = 0;
    if (!SpecReadCount(archive, count, kSpecMaxItems, 4))
        return;
    for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
        int32_t empty = 0;
        archive.Transfer(empty);
        if (empty != 0)
            continue;   // empty slots are dropped
        Storable* made = archive.ReadNewObjectSkipping();
        T* item = dynamic_cast<T*>(made);
        if (!item || archive.HasError()) {
            delete made;
            continue;
        }
        list.InsertAt(item, -1);
    }
}

void SpecTransferNames(StoreArchive& archive)
{
    // Name lists belong to item and insulation tables; other kinds hold none.
    int32_t count = 0;
    if (archive.IsReading()) {
        if (!SpecReadCount(archive, count, kSpecMaxNames, 4))
            return;
        for (int32_t i = 0; i < count; ++i) {
            VokText skipped;
            archive.TransferText(skipped);
        }
        return;
    }
    archive.Transfer(count);
}

} // namespace

// ---- SpecCause ------------------------------------------------------------

SpecCause::SpecCause(int32_t f, int32_t t, double v) : field(f), test(t), value(v) {}

Storable* SpecCause::Create()
{
    return new (std::nothrow) SpecCause();
}

void SpecCause::Serialise(StoreArchive& archive)
{
    archive.Transfer(test);
    archive.TransferDouble(value);
    archive.NextSection();
    archive.Transfer(field);
    archive.EndObject();
}

double SpecCause::Test(double x, double t) const
{
    switch (test) {
    case Equal:
        return x >= value - t && x <= value + t ? 0 : -1;
    case AtMost:
        return x <= value + t ? (value - x > 0 ? value - x : 0) : -1;
    case AtLeast:
        return x >= value - t ? (x - value > 0 ? x - value : 0) : -1;
    case Mask:
        return (static_cast<int64_t>(x) & static_cast<int64_t>(value)) != 0 ? 0 : -1;
    case Above:
        return x > value + t ? x - value : -1;
    case Below:
        return x < value - t ? value - x : -1;
    default:
        return -1;
    }
}

bool SpecCause::Equals(const SpecCause* other) const
{
    return other && field == other->field && test == other->test && value == other->value;
}

// ---- SpecEffect -----------------------------------------------------------

SpecEffect::SpecEffect(int32_t f) : field(f), number(0) {}

Storable* SpecEffect::Create()
{
    return new (std::nothrow) SpecEffect();
}

void SpecEffect::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(number);
    archive.TransferText(text);
    archive.NextSection();
    archive.Transfer(field);
    if (archive.IsReading()) {
        if (IsText())
            number = 0;
        else
            text = VokText();
    }
    archive.EndObject();
}

bool SpecEffect::Equals(const SpecEffect* other) const
{
    if (!other || field != other->field)
        return false;
    if (IsText())
        return text.IsEmpty() == other->text.IsEmpty() &&
               (text.IsEmpty() || text.EqualsNoCase(other->text.CStr()));
    return std::fabs(number - other->number) <= 1e-5;
}

// ---- SpecCauseEffect ------------------------------------------------------

SpecCauseEffect::SpecCauseEffect() : conditions(true), results(true) {}

Storable* SpecCauseEffect::Create()
{
    return new (std::nothrow) SpecCauseEffect();
}

void SpecCauseEffect::Serialise(StoreArchive& archive)
{
    SpecTransferSlots(archive, conditions);
    SpecTransferSlots(archive, results);
    archive.EndObject();
}

SpecCauseEffect* SpecCauseEffect::Clone() const
{
    SpecCauseEffect* copy = new (std::nothrow) SpecCauseEffect();
    if (!copy)
        return nullptr;
    for (int32_t i = 0; i < conditions.Count(); ++i) {
        const SpecCause* c = const_cast<SpecCauseEffect*>(this)->conditions.At(i);
        copy->conditions.InsertAt(new SpecCause(c->field, c->test, c->value), -1);
    }
    for (int32_t i = 0; i < results.Count(); ++i) {
        const SpecEffect* r = const_cast<SpecCauseEffect*>(this)->results.At(i);
        SpecEffect* e = new SpecEffect(r->field);
        e->number = r->number;
        e->text = r->text;
        copy->results.InsertAt(e, -1);
    }
    return copy;
}

bool SpecCauseEffect::Equals(const SpecCauseEffect* other) const
{
    if (!other || conditions.Count() != other->conditions.Count() ||
        results.Count() != other->results.Count())
        return false;
    auto* self = const_cast<SpecCauseEffect*>(this);
    auto* that = const_cast<SpecCauseEffect*>(other);
    for (int32_t i = 0; i < conditions.Count(); ++i)
        if (!self->conditions.At(i)->Equals(that->conditions.At(i)))
            return false;
    for (int32_t i = 0; i < results.Count(); ++i)
        if (!self->results.At(i)->Equals(that->results.At(i)))
            return false;
    return true;
}

SpecCause* SpecCauseEffect::FindCondition(int32_t field)
{
    for (int32_t i = 0; i < conditions.Count(); ++i)
        if (conditions.At(i)->field == field)
            return conditions.At(i);
    return nullptr;
}

SpecEffect* SpecCauseEffect::FindResult(int32_t field)
{
    for (int32_t i = 0; i < results.Count(); ++i)
        if (results.At(i)->field == field)
            return results.At(i);
    return nullptr;
}

double& SpecCauseEffect::ValueOf(int32_t field)
{
    static double scratch;
    if (SpecCause* c = FindCondition(field))
        return c->value;
    SpecEffect* r = FindResult(field);
    if (r && !r->IsText())
        return r->number;
    scratch = 0;
    return scratch;
}

double SpecCauseEffect::ValueOf(int32_t field) const
{
    return const_cast<SpecCauseEffect*>(this)->ValueOf(field);
}

void SpecCauseEffect::SetCondition(int32_t field, int32_t test, int32_t position)
{
    if (FindCondition(field))
        return;
    conditions.InsertAt(new SpecCause(field, test, 0), position);
}

void SpecCauseEffect::SetNumberResult(int32_t field)
{
    if (!FindResult(field))
        results.InsertAt(new SpecEffect(field), -1);
}

// ---- SpecInfo -------------------------------------------------------------

SpecInfo::SpecInfo(int32_t k)
    : useCount(0), kind(k), sizeBasis(0), rules(true), stiffenerBasis(1), defaultMaterial(-1),
      insideSwitch(0), insideDimensions(1), doubleWall(0)
{
}

SpecInfo::~SpecInfo() = default;

Storable* SpecInfo::Create()
{
    return new (std::nothrow) SpecInfo(-1);
}

void SpecInfo::Serialise(StoreArchive& archive)
{
    archive.Transfer(kind);
    archive.TransferText(name);
    archive.TransferText(text);
    archive.Transfer(sizeBasis);
    archive.TransferText(tag);
    archive.TransferText(group);
    archive.Transfer(stiffenerBasis);
    archive.Transfer(defaultMaterial);
    archive.Transfer(doubleWall);
    archive.Transfer(insideSwitch);
    archive.Transfer(insideDimensions);
    int32_t hasOwner = (kind == 0 || kind == 8 || kind == 9) ? 1 : 0;
    archive.Transfer(hasOwner);
    if (hasOwner != 0)
        archive.TransferObject(&locker);
    SpecTransferNames(archive);
    SpecTransferNames(archive);
    archive.NextSection();
    int32_t reserved = 0;
    archive.Transfer(reserved);
    int32_t lengths = 0;
    if (archive.IsReading()) {
        if (SpecReadCount(archive, lengths, kSpecMaxItems, 4))
            archive.SkipObjects(lengths);
    } else {
        archive.Transfer(lengths);
    }
    archive.NextSection();
    SpecTransferSlots(archive, rules);
    if (archive.IsReading())
        for (int32_t i = 0; i < rules.Count(); ++i)
            NormaliseRule(rules.At(i));
    archive.EndObject();
}

void SpecInfo::Assign(const SpecInfo& other)
{
    if (&other == this)
        return;
    kind = other.kind;
    name = other.name;
    text = other.text;
    sizeBasis = other.sizeBasis;
    stiffenerBasis = other.stiffenerBasis;
    tag = other.tag;
    group = other.group;
    defaultMaterial = other.defaultMaterial;
    insideSwitch = other.insideSwitch;
    insideDimensions = other.insideDimensions;
    doubleWall = other.doubleWall;
    locker = other.locker;
    useCount = other.useCount;
    rules.DeleteAll();
    for (int32_t i = 0; i < other.rules.Count(); ++i) {
        SpecCauseEffect* copy = const_cast<SpecInfo&>(other).rules.At(i)->Clone();
        if (copy)
            rules.InsertAt(copy, -1);
    }
}

bool SpecInfo::Equals(const SpecInfo* other) const
{
    if (!other || kind != other->kind || !(name == other->name) || !(text == other->text) ||
        !(group == other->group) || rules.Count() != other->rules.Count())
        return false;
    if (kind == 0 && (sizeBasis != other->sizeBasis || stiffenerBasis != other->stiffenerBasis))
        return false;
    if (kind == 9 && (insideSwitch != other->insideSwitch ||
                      insideDimensions != other->insideDimensions ||
                      doubleWall != other->doubleWall))
        return false;
    for (int32_t i = 0; i < rules.Count(); ++i)
        if (!const_cast<SpecInfo*>(this)->rules.At(i)->Equals(
                const_cast<SpecInfo*>(other)->rules.At(i)))
            return false;
    return true;
}

SpecCauseEffect* SpecInfo::AddRule(int32_t position)
{
    SpecCauseEffect* rule = new (std::nothrow) SpecCauseEffect();
    if (!rule)
        return nullptr;
    NormaliseRule(rule);
    rules.InsertAt(rule, position < 0 ? -1 : position);
    return rule;
}

void SpecInfo::NormaliseRule(SpecCauseEffect* rule) const
{
    if (!rule || kind != KindConnectorDrawing)
        return;
    rule->SetCondition(1, SpecCause::AtMost, -1);
    rule->SetCondition(2, SpecCause::AtMost, -1);
    for (int32_t field = 3; field <= 10; ++field)
        rule->SetNumberResult(field);
}

SpecCauseEffect* SpecInfo::FindRuleFor(int32_t field1, double value1, int32_t field2,
                                       double value2) const
{
    const int32_t n = field2 != 0 ? 2 : 1;
    const int32_t fields[2] = {field1, field2};
    const double values[2] = {value1, value2};
    SpecCauseEffect* best = nullptr;
    double bestDistance[2] = {0, 0};
    for (int32_t r = 0; r < rules.Count(); ++r) {
        SpecCauseEffect* rule = const_cast<SpecInfo*>(this)->rules.At(r);
        double distance[2] = {0, 0};
        bool accepted = true;
        bool exact = true;
        for (int32_t q = 0; q < n && accepted; ++q) {
            SpecCause* c = rule->FindCondition(fields[q]);
            if (!c) {
                accepted = false;
                break;
            }
            distance[q] = c->Test(values[q], kSpecTolerance);
            if (distance[q] < 0)
                accepted = false;
            else if (distance[q] > kSpecTolerance)
                exact = false;
        }
        if (!accepted)
            continue;
        if (exact)
            return rule;
        bool better = best == nullptr;
        for (int32_t q = 0; q < n && !better; ++q) {
            if (std::fabs(distance[q] - bestDistance[q]) <= kSpecTolerance)
                continue;
            if (distance[q] < bestDistance[q])
                better = true;
            break;
        }
        if (better) {
            best = rule;
            bestDistance[0] = distance[0];
            bestDistance[1] = distance[1];
        }
    }
    return best;
}
