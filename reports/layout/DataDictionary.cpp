/*
 * Keeps one shared set of report field objects, one per id, and builds that set from a table.
 * BuildDataDictionary empties the dictionary, walks the rows in order, tests each against the bits
 * of the word and turns those that hold into an object of the class the row names. The dictionary
 * takes over each object it is given and looks them up by id; a caller gets either the shared
 * object or a copy of its own. A rebuild empties the set first, so pointers from Find must not be
 * kept across it.
 */
#include "reports/layout/DataDictionary.h"

#include "core/UiText.h"
#include "reports/layout/ItemCostObject.h"
#include "reports/layout/ItemVariationObject.h"
#include "reports/layout/JobDataObjects.h"
#include "reports/layout/JobListObjects.h"
#include "reports/layout/JobNestObjects.h"
#include "reports/layout/LayoutValueObjects.h"
#include "reports/layout/LinearNestObject.h"
#include "item/JobItemObject.h"

#include "reports/layout/TextObject.h"

// The dictionary is made at the first call and lives to the end of the program, so every caller
// works on the same set. It starts out empty: until BuildDataDictionary has run, or something has
// been added, each lookup gives null.
DataDictionary& DataDictionary::Instance()
{
    // A function-local static is built when control first gets here, so its set-up does not depend
    // on the order in which other statics are initialised. The language runs that construction
    // once even if several threads arrive together; this covers the construction only, not later
    // changes to the list.
    static DataDictionary dictionary;
    return dictionary;
}

DataDictionary::DataDictionary()
{
}

DataDictionary::~DataDictionary()
{
    Clear();
}

// Takes over the object whatever the outcome: it is either put in the list or deleted here. Null
// back means that the passed object is gone, so a caller goes on with the return value and not
// with its own pointer.
TextObject* DataDictionary::Add(TextObject* object)
{
    // A null may come straight from a failed allocation; it is passed back without touching the
    // list, which therefore gets no nulls from here and lets Find read each id unchecked.
    if (!object)
        return nullptr;
    // The id is the key, so it has to be 0 or more and not yet taken. The first object with an id
    // wins: if 83 is in the list and a second 83 arrives, the second is deleted and lookups go on
    // giving the first. Adding is thus no way to replace a field.
    if (object->Id() < 0 || Find(object->Id())) {
        delete object;
        return nullptr;
    }
    m_objects.InsertAt(object, -1);
    return object;
}

// The caller keeps its own object; only the copy goes to Add. When the id is already taken, Add
// deletes the copy and null comes back, so nothing is left for the caller to free.
TextObject* DataDictionary::AddClone(const TextObject& object)
{
    return Add(object.Clone());
}

// A plain walk from the front, so a lookup takes time in step with the number of fields. Add makes
// the same walk for a new id, so the cost of a whole build grows with the square of the rows
// built, which stays small for a few hundred. The object found still belongs to the dictionary:
// the caller must neither delete it nor hold on to it past a Clear.
TextObject* DataDictionary::Find(int32_t id) const
{
    for (int32_t i = 0; i < m_objects.Count(); ++i)
        if (m_objects.Items()[i]->Id() == id)
            return m_objects.Items()[i];
    return nullptr;
}

// For a caller that wants an object of its own, to change or to keep after a rebuild. The copy is
// not in the list, so a later Clear leaves it alone and the caller has to delete it. An unknown id
// gives null.
TextObject* DataDictionary::FindClone(int32_t id) const
{
    const TextObject* found = Find(id);
    return found ? found->Clone() : nullptr;
}

// Leaves an empty but usable dictionary: the next Add starts a new list, and ids used before are
// free again. Pointers handed out by Find must not be used after this, while copies from FindClone
// live on.
void DataDictionary::Clear()
{
    // Goes from the back, so no entry behind the removed one has to move up. Count is read afresh
    // on each round because each removal shortens the list; an index counting up from 0 would skip
    // every second entry.
    while (m_objects.Count() > 0)
        m_objects.RemoveAt(m_objects.Count() - 1, true);
}

namespace {

// Picks the class that MakeObject creates for a row. The values are used in that switch and
// nowhere else here, so their order is free, but a new entry needs its own case: without one
// MakeObject returns null and the row is dropped without a message.
enum RowClass : uint8_t {
    KJob, KAddress, KString, KReal, KPage, KText, KColor, KStatus, KItem, KCost, KVariation,
    KLinearNest, KCombined, KSheet, KPart, KTool
};

// One field of the dictionary. The row is built when the word holds every
// bit of all and, when any is not 0, at least one bit of any.
struct DictionaryRow
{
    // Nonzero in every row of the table, so a word of 0 builds nothing. The value 0x21, for
    // example, needs both 0x20 and 0x1: the words 0x21 and 0x25 satisfy it, 0x1 alone does not.
    uint32_t all;
    // An extra condition on top of all. With all 0x1 and any 0x18, the words 0x9, 0x11 and 0x19
    // hold, while 0x1 fails for lack of a bit from any and 0x18 fails for lack of 0x1.
    uint32_t any;
    // Also decides which of the other columns count, because the constructors called in MakeObject
    // do not take the same arguments: a KAddress row passes no name, a KColor row no caption.
    RowClass kind;
    // Key of the field in the dictionary. It must not be negative and must differ from the ids of
    // the other rows that the same word can build, or Add drops the later row. The same number is
    // handed to the object, where lookups read it back through Id().
    int32_t id;
    int32_t name;         // text id; 0: the caption is the name
    // Read only while second is 0. The table has all three cases: row 83 has 1194, a text looked
    // up by id; row 38 has 0 and takes its fixed text; row 207 has -1 and gets an empty caption.
    int32_t caption;      // text id; 0: the fixed text; -1: empty
    // A nonzero value here wins over caption and fixed. Row 5146 has name 2362, caption -1 and
    // second 1886, so its name and its caption both become text 2362, a blank and text 1886.
    int32_t second;       // with third: the name is "name second [third]",
    int32_t third;        // used as name and caption
    // Passed on as it is, without a check or a change here. The cases for KString, KReal, KPage,
    // KColor and KCombined have no flags argument, so editing this column in a row of those kinds
    // does not change the object that is built.
    uint32_t flags;
    // Literal caption that does not go through the text lookup, so it reads the same whatever
    // UiText delivers. It takes effect only with caption and second at 0, and is null in rows
    // whose caption comes from a text id.
    const char16_t* fixed;
};

// In build order: the job, the job again through items, the items with
// their costs and variations, then the nest sheets and parts.
const DictionaryRow kRows[] = {
    {0x80, 0x0, KJob, 83, 1195, 1194, 0, 0, 0x10, nullptr},
    {0x80, 0x0, KJob, 237, 2638, 2637, 0, 0, 0x10, nullptr},
    {0x80, 0x0, KString, 11, 1197, 1196, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KReal, 5298, 0, 8952, 0, 0, 0x111, nullptr},
    {0x80, 0x0, KPage, 12, 1198, 665, 0, 0, 0x112, nullptr},
    {0x80, 0x0, KPage, 5035, 5026, 665, 0, 0, 0x112, nullptr},
    {0x80, 0x0, KString, 24, 0, 1199, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KString, 25, 0, 1200, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KText, 38, 1201, 0, 0, 0, 0x111, u"="},
    {0x80, 0x0, KString, 109, 0, 1560, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 405, 3702, 1871, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 1, 1202, 1194, 0, 0, 0x10, nullptr},
    {0x80, 0x0, KJob, 2, 1203, 1083, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 335, 3375, 3369, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 336, 3376, 3370, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 337, 3377, 3371, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 338, 3378, 3372, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 339, 3379, 3373, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 340, 3380, 3374, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 462, 4416, 4415, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 4, 1204, 865, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 14, 1207, 865, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 15, 1208, 866, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 44, 1209, 866, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1056, 0, 1204, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1057, 0, 1207, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1058, 0, 4332, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1059, 0, 4333, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1061, 0, 4334, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1065, 0, 4418, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1067, 0, 4557, 0, 0, 0x111, nullptr},
    {0x80, 0x0, KAddress, 1068, 0, 4558, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1062, 0, 4335, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1063, 0, 4336, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1064, 0, 4337, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1066, 0, 4338, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1069, 0, 4359, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1070, 0, 4687, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1024, 0, 1208, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1025, 0, 1209, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1026, 0, 4339, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1027, 0, 4340, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1029, 0, 4341, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1033, 0, 4419, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1035, 0, 4559, 0, 0, 0x111, nullptr},
    {0x80, 0x0, KAddress, 1036, 0, 4560, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1030, 0, 4342, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1031, 0, 4343, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1032, 0, 4344, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1034, 0, 4345, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1037, 0, 4360, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1038, 0, 4361, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1088, 0, 4346, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1089, 0, 4347, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1090, 0, 4348, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1091, 0, 4349, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1093, 0, 4350, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1097, 0, 4420, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1099, 0, 4561, 0, 0, 0x111, nullptr},
    {0x80, 0x0, KAddress, 1100, 0, 4562, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1094, 0, 4351, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1095, 0, 4352, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1096, 0, 4353, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1098, 0, 4354, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1101, 0, 4688, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KAddress, 1102, 0, 4689, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 13, 1206, 1205, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 59, 1211, 1989, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KColor, 333, 3346, 0, 0, 0, 0x3, u"Color"},
    {0x80, 0x0, KJob, 388, 3623, 3619, 0, 0, 0x12, nullptr},
    {0x80, 0x0, KJob, 449, 4355, 1871, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 450, 4356, 1194, 0, 0, 0x10, nullptr},
    {0x80, 0x0, KJob, 457, 4357, 2637, 0, 0, 0x10, nullptr},
    {0x80, 0x0, KJob, 5011, 4282, 3625, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 453, 5731, 172, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 454, 4363, 4362, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 455, 4364, 173, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KJob, 456, 4366, 4365, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KStatus, 458, 4367, 352, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KStatus, 5001, 4658, 352, 0, 0, 0x10, nullptr},
    {0x80, 0x0, KStatus, 5013, 4695, 352, 0, 0, 0x100000, nullptr},
    {0x80, 0x0, KStatus, 5002, 4659, 1194, 0, 0, 0x10, nullptr},
    {0x80, 0x0, KJob, 459, 4369, 4368, 0, 0, 0x12, nullptr},
    {0x40, 0x0, KItem, 344, 3561, 1194, 0, 0, 0x10, nullptr},
    {0x40, 0x0, KItem, 345, 3560, 1083, 0, 0, 0x100000, nullptr},
    {0x40, 0x0, KItem, 346, 3559, 3369, 0, 0, 0x100000, nullptr},
    {0x40, 0x0, KItem, 347, 3558, 3370, 0, 0, 0x100000, nullptr},
    {0x40, 0x0, KItem, 348, 3557, 3371, 0, 0, 0x100000, nullptr},
    {0x40, 0x0, KItem, 349, 3556, 3372, 0, 0, 0x100000, nullptr},
    {0x40, 0x0, KItem, 350, 3555, 3373, 0, 0, 0x100000, nullptr},
    {0x40, 0x0, KItem, 351, 3554, 3374, 0, 0, 0x100000, nullptr},
    {0x40, 0x0, KItem, 463, 4417, 4415, 0, 0, 0x100000, nullptr},
    {0x40, 0x0, KItem, 352, 3553, 865, 0, 0, 0x100000, nullptr},
    {0x40, 0x0, KItem, 353, 3552, 1205, 0, 0, 0x100000, nullptr},
    {0x40, 0x0, KItem, 354, 3551, 865, 0, 0, 0x100000, nullptr},
    {0x40, 0x0, KItem, 355, 3550, 866, 0, 0, 0x100000, nullptr},
    {0x40, 0x0, KItem, 356, 3549, 866, 0, 0, 0x100000, nullptr},
    {0x40, 0x0, KColor, 358, 3547, 0, 0, 0, 0x3, u"Color"},
    {0x40, 0x0, KItem, 389, 3618, 3619, 0, 0, 0x12, nullptr},
    {0x40, 0x0, KItem, 357, 3548, 1989, 0, 0, 0x100000, nullptr},
    {0x40, 0x18, KItem, 460, 4370, 4368, 0, 0, 0x12, nullptr},
    {0x1, 0x0, KItem, 107, 1539, 1538, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 3, 1212, 173, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5, 1213, 134, 0, 0, 0x180000, nullptr},
    {0x1, 0x0, KItem, 5045, 5071, 4870, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 6, 2219, 1910, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 404, 3703, 1910, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 8, 1216, 172, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 9, 1218, 1217, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5063, 5158, 16, 0, 0, 0x10, nullptr},
    {0x1, 0x0, KItem, 17, 1222, 1221, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 18, 1224, 1223, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 20, 1226, 1225, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5094, 5686, 3981, 0, 0, 0x10, nullptr},
    {0x1, 0x0, KItem, 5156, 0, 6928, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5157, 0, 6931, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 26, 1228, 1227, 0, 0, 0x111, nullptr},
    {0x1, 0x0, KItem, 27, 1230, 1229, 0, 0, 0x111, nullptr},
    {0x1, 0x0, KItem, 5167, 0, 7488, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5168, 0, 7489, 0, 0, 0x111, nullptr},
    {0x1, 0x0, KItem, 5169, 0, 7490, 0, 0, 0x111, nullptr},
    {0x1, 0x0, KItem, 5170, 0, 7491, 0, 0, 0x111, nullptr},
    {0x1, 0x0, KItem, 30, 1234, 1233, 0, 0, 0x2111, nullptr},
    {0x1, 0x0, KItem, 139, 2281, 1233, 0, 0, 0x3111, nullptr},
    {0x1, 0x0, KItem, 5303, 0, 8935, 0, 0, 0x2111, nullptr},
    {0x1, 0x0, KItem, 257, 3081, 1233, 0, 0, 0x2111, nullptr},
    {0x1, 0x0, KItem, 258, 4236, 1233, 0, 0, 0x3111, nullptr},
    {0x1, 0x0, KItem, 43, 1236, 1235, 0, 0, 0x2111, nullptr},
    {0x1, 0x0, KItem, 5115, 5968, 1235, 0, 0, 0x81111, nullptr},
    {0x1, 0x0, KItem, 5114, 5969, 1235, 0, 0, 0x81111, nullptr},
    {0x1, 0x0, KItem, 5147, 6550, 1233, 0, 0, 0x82111, nullptr},
    {0x1, 0x0, KItem, 140, 2280, 1235, 0, 0, 0x3111, nullptr},
    {0x1, 0x0, KItem, 29, 1238, 1237, 0, 0, 0x112, nullptr},
    {0x1, 0x0, KItem, 152, 2357, 2356, 0, 0, 0x112, nullptr},
    {0x1, 0x0, KItem, 448, 4297, 2474, 0, 0, 0x112, nullptr},
    {0x1, 0x0, KItem, 39, 2947, 2946, 0, 0, 0x12, nullptr},
    {0x1, 0x0, KItem, 5019, 4718, 352, 0, 0, 0x10, nullptr},
    {0x1, 0x0, KItem, 5295, 8567, 352, 0, 0, 0x10, nullptr},
    {0x1, 0x0, KItem, 5296, 8568, 2637, 0, 0, 0x200010, nullptr},
    {0x1, 0x0, KItem, 5297, 8569, 1871, 0, 0, 0x112, nullptr},
    {0x1, 0x0, KItem, 5154, 6747, 6746, 0, 0, 0x112, nullptr},
    {0x1, 0x0, KItem, 40, 1245, 1244, 0, 0, 0x10, nullptr},
    {0x1, 0x0, KItem, 22, 1248, 134, 0, 0, 0x180000, nullptr},
    {0x1, 0x0, KItem, 5137, 6269, 6268, 0, 0, 0x180000, nullptr},
    {0x1, 0x0, KItem, 5078, 5369, 134, 0, 0, 0x190000, nullptr},
    {0x1, 0x0, KItem, 23, 1249, 122, 0, 0, 0x80014, nullptr},
    {0x1, 0x0, KItem, 5152, 6608, 11, 0, 0, 0x80111, nullptr},
    {0x1, 0x0, KItem, 5046, 5072, 134, 0, 0, 0x110000, nullptr},
    {0x1, 0x0, KItem, 5047, 5073, 122, 0, 0, 0x14, nullptr},
    {0x1, 0x0, KItem, 5025, 4759, 4782, 0, 0, 0x10, nullptr},
    {0x1, 0x0, KItem, 5305, 0, 9005, 0, 0, 0x112, nullptr},
    {0x1, 0x0, KItem, 5308, 0, 8623, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KLinearNest, 5309, 0, 9023, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5148, 6562, 6563, 0, 0, 0x10, nullptr},
    {0x1, 0x0, KItem, 5026, 4760, 4761, 0, 0, 0x110000, nullptr},
    {0x1, 0x0, KItem, 5044, 5075, 5074, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5056, 5160, 5159, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5095, 5687, 5159, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5163, 7344, 5159, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5065, 5161, 2120, 0, 0, 0x111, nullptr},
    {0x1, 0x0, KItem, 5074, 0, 5302, 0, 0, 0x1111, nullptr},
    {0x1, 0x0, KItem, 5086, 5586, 5585, 0, 0, 0x10, nullptr},
    {0x1, 0x0, KItem, 5087, 5588, 5587, 0, 0, 0x111, nullptr},
    {0x1, 0x0, KItem, 5158, 0, 5623, 0, 0, 0x111, nullptr},
    {0x1, 0x0, KItem, 5159, 0, 5624, 0, 0, 0x111, nullptr},
    {0x1, 0x0, KItem, 230, 2641, 1237, 0, 0, 0x40111, nullptr},
    {0x1, 0x0, KItem, 5096, 5702, 4761, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KColor, 5162, 7301, 0, 0, 0, 0x3, u"Color"},
    {0x1, 0x0, KItem, 5109, 5930, 1225, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5108, 5931, 173, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5097, 5822, 5074, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5127, 6099, 1538, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5110, 5953, 3277, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5113, 5959, 5956, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5302, 8951, 8953, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5111, 5957, 5954, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5112, 5958, 5955, 0, 0, 0x111, nullptr},
    {0x1, 0x0, KItem, 5140, 7302, 120, 0, 0, 0x111, nullptr},
    {0x1, 0x0, KItem, 5176, 8954, 4891, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KColor, 5164, 7483, 0, 0, 0, 0x3, u"Color"},
    {0x1, 0x0, KColor, 5165, 7484, 0, 0, 0, 0x3, u"Color"},
    {0x1, 0x0, KColor, 5166, 7485, 0, 0, 0, 0x3, u"Color"},
    {0x1, 0x0, KItem, 5146, 2362, -1, 1886, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 174, 2491, 1086, 0, 0, 0x100000, nullptr},
    {0x3, 0x0, KItem, 5178, 8097, 7107, 0, 0, 0x12, nullptr},
    {0x3, 0x0, KItem, 78, 1255, 1274, 0, 0, 0x1111, nullptr},
    {0x3, 0x0, KItem, 226, 2644, 1274, 0, 0, 0x3111, nullptr},
    {0x3, 0x0, KItem, 80, 1257, 1256, 0, 0, 0x1111, nullptr},
    {0x3, 0x0, KItem, 141, 2282, 1256, 0, 0, 0x3111, nullptr},
    {0x3, 0x0, KItem, 102, 1273, 1103, 0, 0, 0x100000, nullptr},
    {0x3, 0x0, KItem, 103, 1275, 1104, 0, 0, 0x100000, nullptr},
    {0x3, 0x0, KItem, 104, 1276, 1243, 0, 0, 0x112, nullptr},
    {0x3, 0x0, KItem, 5003, 4719, 4018, 0, 0, 0x112, nullptr},
    {0x21, 0x0, KItem, 286, 1242, 500, 0, 0, 0x12, nullptr},
    {0x21, 0x0, KItem, 41, 1247, 1246, 0, 0, 0x10, nullptr},
    {0x21, 0x0, KItem, 500, 1564, 1563, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 501, 1566, 1565, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 138, 2229, 2230, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 502, 3083, 3082, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 520, 3088, 3084, 0, 0, 0x14, nullptr},
    {0x21, 0x0, KItem, 521, 3089, 3085, 0, 0, 0x14, nullptr},
    {0x21, 0x0, KItem, 522, 3090, 3086, 0, 0, 0x14, nullptr},
    {0x21, 0x0, KItem, 523, 3091, 3087, 0, 0, 0x14, nullptr},
    {0x21, 0x0, KItem, 540, 3566, 3084, 0, 0, 0x111, nullptr},
    {0x21, 0x0, KItem, 541, 3567, 3085, 0, 0, 0x111, nullptr},
    {0x21, 0x0, KItem, 550, 1568, 1567, 0, 0, 0x180000, nullptr},
    {0x21, 0x0, KItem, 142, 2358, 1237, 0, 0, 0x81112, nullptr},
    {0x21, 0x0, KItem, 241, 2645, 1237, 0, 0, 0x1112, nullptr},
    {0x21, 0x0, KItem, 143, 2492, 2359, 0, 0, 0x80111, nullptr},
    {0x21, 0x0, KItem, 144, 2360, 1256, 0, 0, 0x80111, nullptr},
    {0x21, 0x0, KItem, 163, 2493, 120, 0, 0, 0x80111, nullptr},
    {0x21, 0x0, KItem, 164, 2494, 120, 0, 0, 0x80111, nullptr},
    {0x21, 0x0, KItem, 145, 2495, 120, 0, 0, 0x111, nullptr},
    {0x21, 0x0, KItem, 146, 2496, 3, 0, 0, 0x111, nullptr},
    {0x21, 0x0, KItem, 147, 2497, 2361, 0, 0, 0x111, nullptr},
    {0x21, 0x0, KItem, 148, 0, 2311, 0, 0, 0x10, nullptr},
    {0x21, 0x0, KItem, 19, 2362, 129, 0, 0, 0x110000, nullptr},
    {0x21, 0x0, KItem, 5171, 7657, 7656, 0, 0, 0x110000, nullptr},
    {0x21, 0x0, KItem, 161, 2500, 2499, 0, 0, 0x80111, nullptr},
    {0x21, 0x0, KItem, 162, 2502, 2501, 0, 0, 0x80111, nullptr},
    {0x21, 0x0, KItem, 300, 3092, 120, 0, 0, 0x1111, nullptr},
    {0x21, 0x0, KItem, 411, 0, 3943, 0, 0, 0x10, nullptr},
    {0x1000021, 0x0, KItem, 413, 0, 3979, 0, 0, 0x10, nullptr},
    {0x21, 0x0, KItem, 420, 4071, 2499, 0, 0, 0x111, nullptr},
    {0x21, 0x0, KItem, 5027, 4807, 2501, 0, 0, 0x111, nullptr},
    {0x21, 0x0, KItem, 447, 0, 4294, 0, 0, 0x10, nullptr},
    {0x21, 0x0, KItem, 5064, 0, 5136, 0, 0, 0x10, nullptr},
    {0x1000021, 0x0, KItem, 5075, 5370, 1940, 0, 0, 0x12, nullptr},
    {0x1000021, 0x0, KItem, 491, 0, 4581, 0, 0, 0x100000, nullptr},
    {0x1000021, 0x0, KItem, 5015, 0, 4712, 0, 0, 0x100000, nullptr},
    {0x1000021, 0x0, KItem, 5016, 0, 4713, 0, 0, 0x100000, nullptr},
    {0x2021, 0x0, KItem, 492, 0, 4608, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 5029, 4837, 4997, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 5034, 4838, 4998, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 5053, 5111, 4997, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 5052, 5112, 4998, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 5067, 5259, 2932, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 5068, 5261, 5260, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 5069, 5262, 6509, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 5079, 5480, 134, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 5080, 5481, 130, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 5070, 5264, 5263, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 5071, 5265, 129, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 5073, 5266, 173, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 5299, 8955, 1910, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 5300, 8957, 8956, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 5301, 8958, 1774, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 5088, 5591, 461, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 5012, 4696, 4694, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 5028, 0, 4826, 0, 0, 0x10, nullptr},
    {0x21, 0x0, KItem, 5049, 2538, 120, 0, 0, 0x80111, nullptr},
    {0x21, 0x0, KItem, 5311, 9682, 9681, 0, 0, 0x111, nullptr},
    {0x21, 0x0, KItem, 5314, 9684, 9683, 0, 0, 0x111, nullptr},
    {0x21, 0x0, KItem, 5312, 9686, 9685, 0, 0, 0x3111, nullptr},
    {0x21, 0x0, KItem, 5313, 9688, 9687, 0, 0, 0x3111, nullptr},
    {0x21, 0x0, KItem, 5316, 9774, 9773, 0, 0, 0x3111, nullptr},
    {0x21, 0x0, KItem, 5319, 9776, 9775, 0, 0, 0x3111, nullptr},
    {0x21, 0x0, KItem, 5317, 9778, 9777, 0, 0, 0x3111, nullptr},
    {0x21, 0x0, KItem, 5318, 9780, 9779, 0, 0, 0x111, nullptr},
    {0x1, 0x0, KItem, 5132, 6205, 15, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5133, 6206, 130, 0, 0, 0x14, nullptr},
    {0x1, 0x0, KItem, 480, 4452, 1501, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5105, 5932, 4281, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 129, 2220, 1395, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 5072, 5267, 1395, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 175, 2503, 134, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 176, 2504, 134, 0, 0, 0x110000, nullptr},
    {0x1, 0x0, KItem, 177, 2505, 122, 0, 0, 0x14, nullptr},
    {0x1, 0x0, KItem, 178, 2506, 134, 0, 0, 0x100000, nullptr},
    {0x1, 0x0, KItem, 179, 2507, 1235, 0, 0, 0x2111, nullptr},
    {0x21, 0x0, KItem, 330, 3302, 4072, 0, 0, 0x100000, nullptr},
    {0x21, 0x0, KItem, 433, 4070, 4068, 0, 0, 0x100000, nullptr},
    {0x1, 0x18, KItem, 76, 1251, 1250, 0, 0, 0x2111, nullptr},
    {0x1, 0x18, KItem, 77, 1253, 1252, 0, 0, 0x2111, nullptr},
    {0x1, 0x18, KItem, 224, 2642, 1250, 0, 0, 0x3111, nullptr},
    {0x1, 0x18, KItem, 225, 2643, 1252, 0, 0, 0x3111, nullptr},
    {0x1, 0x18, KItem, 5084, 5589, 1250, 0, 0, 0x2111, nullptr},
    {0x1, 0x18, KItem, 5085, 5590, 1252, 0, 0, 0x2111, nullptr},
    {0x1, 0x18, KItem, 282, 2937, 2933, 0, 0, 0x100000, nullptr},
    {0x1, 0x18, KItem, 283, 2938, 2934, 0, 0, 0x100000, nullptr},
    {0x1, 0x18, KItem, 5185, 8257, 8256, 0, 0, 0x111, nullptr},
    {0x1, 0x18, KItem, 5186, 8259, 8258, 0, 0, 0x111, nullptr},
    {0x1, 0x18, KItem, 238, 2640, 2639, 0, 0, 0x100000, nullptr},
    {0x1, 0x18, KItem, 284, 2935, 2931, 0, 0, 0x100000, nullptr},
    {0x1, 0x18, KItem, 285, 2936, 2932, 0, 0, 0x10, nullptr},
    {0x1, 0x18, KItem, 295, 3080, 3079, 0, 0, 0x10, nullptr},
    {0x1, 0x18, KItem, 5081, 5477, 2735, 0, 0, 0x120000, nullptr},
    {0x1, 0x18, KItem, 5082, 5478, 1194, 0, 0, 0x10, nullptr},
    {0x1, 0x18, KItem, 5083, 5479, 352, 0, 0, 0x10, nullptr},
    {0x11, 0x0, KItem, 236, 2649, 2648, 0, 0, 0x100000, nullptr},
    {0x11, 0x0, KItem, 281, 2930, 2929, 0, 0, 0x100000, nullptr},
    {0x21, 0x18, KItem, 301, 3093, 1250, 0, 0, 0x1111, nullptr},
    {0x21, 0x18, KItem, 302, 3094, 1250, 0, 0, 0x1111, nullptr},
    {0x21, 0x18, KItem, 303, 3095, 1250, 0, 0, 0x1111, nullptr},
    {0x21, 0x18, KItem, 304, 3096, 1250, 0, 0, 0x1111, nullptr},
    {0x21, 0x18, KItem, 5055, 5113, 5031, 0, 0, 0x1111, nullptr},
    {0x21, 0x18, KItem, 305, 3097, 1252, 0, 0, 0x1111, nullptr},
    {0x21, 0x18, KItem, 306, 3098, 1252, 0, 0, 0x1111, nullptr},
    {0x21, 0x18, KItem, 308, 3100, 1252, 0, 0, 0x1111, nullptr},
    {0x21, 0x18, KItem, 5054, 5114, 5033, 0, 0, 0x1111, nullptr},
    {0x21, 0x18, KItem, 5033, 4974, 1250, 0, 0, 0x2111, nullptr},
    {0x21, 0x18, KItem, 5032, 4975, 1252, 0, 0, 0x2111, nullptr},
    {0x21, 0x18, KCost, 5100, 4426, 11, 0, 0, 0x1111, nullptr},
    {0x21, 0x18, KItem, 5101, 4427, 1250, 0, 0, 0x1111, nullptr},
    {0x21, 0x18, KItem, 5102, 4428, 1252, 0, 0, 0x1111, nullptr},
    {0x21, 0x18, KCost, 5103, 3716, 11, 0, 0, 0x1111, nullptr},
    {0x21, 0x18, KItem, 5104, 3718, 1250, 0, 0, 0x1111, nullptr},
    {0x21, 0x18, KItem, 5144, 6440, 1252, 0, 0, 0x1111, nullptr},
    {0x21, 0x18, KItem, 5292, 8570, 1250, 0, 0, 0x1111, nullptr},
    {0x21, 0x18, KItem, 5293, 8571, 1252, 0, 0, 0x1111, nullptr},
    {0x21, 0x18, KItem, 5294, 8572, 11, 0, 0, 0x1111, nullptr},
    {0x1, 0x18, KItem, 332, 3347, 1250, 0, 0, 0x2111, nullptr},
    {0x1, 0x0, KItem, 385, 1232, 1231, 0, 0, 0x14, nullptr},
    {0x5, 0x0, KCost, 262, 2928, 134, 0, 0, 0x2111, nullptr},
    {0x5, 0x0, KItem, 5116, 5974, 5973, 0, 0, 0x111, nullptr},
    {0x5, 0x0, KItem, 5187, 8261, 8260, 0, 0, 0x111, nullptr},
    {0x5, 0x0, KItem, 5188, 8341, 8260, 0, 0, 0x10, nullptr},
    {0x5, 0x0, KJob, 5040, 5028, 5027, 0, 0, 0x1111, nullptr},
    {0x5, 0x0, KJob, 5041, 5030, 5029, 0, 0, 0x1111, nullptr},
    {0x25, 0x0, KCost, 263, 2924, 186, 0, 0, 0x1111, nullptr},
    {0x25, 0x0, KCost, 264, 2925, 2636, 0, 0, 0x1111, nullptr},
    {0x25, 0x0, KCost, 265, 2926, 1537, 0, 0, 0x1111, nullptr},
    {0x25, 0x0, KCost, 266, 2927, 51, 0, 0, 0x1111, nullptr},
    {0x5, 0x0, KCost, 288, 3078, 11, 0, 0, 0x2111, nullptr},
    {0x5, 0x0, KCost, 218, 2891, 2857, 0, 0, 0x2111, nullptr},
    {0x5, 0x0, KCost, 493, 4672, 4654, 0, 0, 0x2111, nullptr},
    {0x5, 0x0, KCost, 223, 2892, 2890, 0, 0, 0x3111, nullptr},
    {0x5, 0x0, KCost, 331, 3349, 3273, 0, 0, 0x2111, nullptr},
    {0x5, 0x0, KCost, 434, 4069, 4068, 0, 0, 0x1111, nullptr},
    {0x5, 0x0, KItem, 229, 2647, 2646, 0, 0, 0x110000, nullptr},
    {0x5, 0x0, KItem, 341, 3387, 2098, 0, 0, 0x12, nullptr},
    {0x5, 0x0, KColor, 334, 3348, 0, 0, 0, 0x3, u"Color"},
    {0x5, 0x0, KColor, 5315, 9689, 0, 0, 0, 0x3, u"Color"},
    {0x1, 0x18, KCost, 219, 2893, 2859, 0, 0, 0x2111, nullptr},
    {0x1, 0x18, KCost, 221, 2895, 2894, 0, 0, 0x3111, nullptr},
    {0x1, 0x18, KCost, 220, 2896, 2858, 0, 0, 0x2111, nullptr},
    {0x1, 0x18, KCost, 222, 2898, 2897, 0, 0, 0x3111, nullptr},
    {0x1, 0x18, KCost, 133, 2899, 2860, 0, 0, 0x2111, nullptr},
    {0x1, 0x18, KCost, 231, 2900, 2861, 0, 0, 0x3111, nullptr},
    {0x1, 0x18, KItem, 359, 3474, 665, 0, 0, 0x12, nullptr},
    {0x1, 0x18, KItem, 387, 3591, 1589, 0, 0, 0x12, nullptr},
    {0x1, 0x18, KCost, 483, 4469, 11, 0, 0, 0x2111, nullptr},
    {0x1, 0x18, KCost, 5024, 4733, 11, 0, 0, 0x2111, nullptr},
    {0x1, 0x18, KCost, 5042, 5032, 5031, 0, 0, 0x2111, nullptr},
    {0x1, 0x18, KCost, 5043, 5034, 5033, 0, 0, 0x2111, nullptr},
    {0x1, 0x18, KCost, 403, 3705, 3704, 0, 0, 0x2111, nullptr},
    {0x1, 0x18, KCost, 232, 2903, 2901, 0, 0, 0x2111, nullptr},
    {0x1, 0x18, KCost, 233, 2904, 2902, 0, 0, 0x3111, nullptr},
    {0x1, 0x18, KCost, 5058, 5162, 5031, 0, 0, 0x1111, nullptr},
    {0x1, 0x18, KCost, 5057, 5163, 5033, 0, 0, 0x1111, nullptr},
    {0x1, 0x18, KCost, 5062, 5164, 186, 0, 0, 0x2111, nullptr},
    {0x1, 0x18, KCost, 5061, 5165, 2636, 0, 0, 0x2111, nullptr},
    {0x1, 0x18, KCost, 5022, 4734, 11, 0, 0, 0x2111, nullptr},
    {0x11, 0x0, KCost, 5023, 4736, 3273, 0, 0, 0x2111, nullptr},
    {0x11, 0x0, KCost, 5151, 6602, 11, 0, 0, 0x2111, nullptr},
    {0x11, 0x0, KCost, 5021, 4735, 11, 0, 0, 0x2111, nullptr},
    {0x11, 0x0, KCost, 31, 2905, 2860, 0, 0, 0x2111, nullptr},
    {0x11, 0x0, KCost, 32, 2906, 2861, 0, 0, 0x3111, nullptr},
    {0x11, 0x0, KCost, 234, 2907, 2901, 0, 0, 0x2111, nullptr},
    {0x11, 0x0, KCost, 235, 2908, 2902, 0, 0, 0x3111, nullptr},
    {0x11, 0x0, KCost, 260, 2910, 2909, 0, 0, 0x3111, nullptr},
    {0x11, 0x0, KCost, 261, 2912, 2911, 0, 0, 0x3111, nullptr},
    {0x11, 0x0, KCost, 5020, 4720, 11, 0, 0, 0x2111, nullptr},
    {0x11, 0x0, KCost, 5036, 5035, 2857, 0, 0, 0x2111, nullptr},
    {0x11, 0x0, KCost, 5039, 5036, 4654, 0, 0, 0x2111, nullptr},
    {0x11, 0x0, KCost, 5038, 5037, 2859, 0, 0, 0x2111, nullptr},
    {0x11, 0x0, KCost, 5037, 5038, 2858, 0, 0, 0x2111, nullptr},
    {0x21, 0x0, KCombined, 207, 2650, -1, 0, 0, 0x100000, nullptr},
    {0x9, 0x0, KVariation, 292, 2975, 2974, 0, 0, 0x100000, nullptr},
    {0x9, 0x0, KVariation, 293, 2979, 1194, 0, 0, 0x100000, nullptr},
    {0x9, 0x0, KVariation, 291, 2980, 16, 0, 0, 0x10, nullptr},
    {0x9, 0x0, KVariation, 289, 2981, 2976, 0, 0, 0x2111, nullptr},
    {0x9, 0x0, KVariation, 290, 2982, 2977, 0, 0, 0x2111, nullptr},
    {0x9, 0x0, KVariation, 294, 2983, 2978, 0, 0, 0x12, nullptr},
    {0x9, 0x0, KVariation, 406, 3706, 1237, 0, 0, 0x111, nullptr},
    // Item details.
    {0x20, 0x0, KItem, 259, 3481, 131, 0, 0, 0x100000, nullptr},
    {0x2, 0, KSheet, 45, 1277, 1720, 0, 0, 0x100000, nullptr},
    {0x2, 0, KSheet, 48, 1281, 134, 0, 0, 0x110000, nullptr},
    {0x2, 0, KSheet, 49, 1282, 122, 0, 0, 0x14, nullptr},
    {0x2, 0, KSheet, 299, 3108, 2678, 0, 0, 0x112, nullptr},
    {0x2, 0, KSheet, 56, 1293, 120, 0, 0, 0x111, nullptr},
    {0x2, 0, KSheet, 57, 1294, 50, 0, 0, 0x111, nullptr},
    {0x2, 0, KPart, 73, 1304, 50, 0, 0, 0x111, nullptr},
    {0x2, 0, KPart, 74, 1569, 197, 0, 0, 0x111, nullptr},
    {0x2, 0, KPart, 81, 1311, 1310, 0, 0, 0x12, nullptr},
    {0x2, 0, KPart, 21, 1313, 1312, 0, 0, 0x12, nullptr},
    {0x2, 0, KPart, 114, 1571, 1570, 0, 0, 0x100000, nullptr},
    {0x2, 0, KPart, 181, 2547, 134, 0, 0, 0x110000, nullptr},
    {0x2, 0, KPart, 208, 2678, 1237, 0, 0, 0x112, nullptr},
    {0x2, 0, KTool, 86, 1319, 1318, 0, 0, 0x111, nullptr},
    {0x2, 0, KTool, 87, 1320, 1274, 0, 0, 0x111, nullptr},
    {0x2, 0, KTool, 88, 1322, 1321, 0, 0, 0x112, nullptr},
    {0x2, 0, KTool, 91, 1323, 37, 0, 0, 0x100000, nullptr},
    {0x2, 0, KTool, 92, 1324, 952, 0, 0, 0x100000, nullptr},
    {0x2, 0, KTool, 391, 3616, 952, 0, 0, 0x100000, nullptr},
    {0x2, 0, KTool, 392, 3617, 2932, 0, 0, 0x100000, nullptr},
};

// Bits the builder looks at; the others are ignored.
constexpr uint32_t kWordBits = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x2000 | 0x1000000;

bool RowHolds(const DictionaryRow& row, uint32_t word)
{
    // Drops the bits outside kWordBits before the comparison. A row that asks in all for a bit
    // missing from kWordBits can therefore never hold, whatever the word; a new bit has to be
    // added to that constant along with the rows that use it.
    word &= kWordBits;
    // The first part compares with row.all and not with 0, since one shared bit is not enough
    // there, whereas one is enough for any. For a row with 0x21 and 0x18, the word 0x29 gives 0x21
    // and 0x8, so the row holds; the word 0x21 gives 0x21 and 0, so it does not. An any of 0 needs
    // its own test, because masking with 0 can never give a nonzero result.
    return (word & row.all) == row.all && (row.any == 0 || (word & row.any) != 0);
}

// Turns the table's special ids into an empty text: both 0 and -1 stop at the comparison and never
// reach UiText. The result is a value, so a caller can keep its characters alive by holding it in
// a local variable.
VokText TextOf(int32_t id)
{
    return id > 0 ? VokText(UiText(id)) : VokText();
}

// Builds the object for one row in three steps: name, caption, class. The table stores text ids
// only, so each build takes the texts anew from UiText. The new object belongs to the caller; null
// means that there was no memory for it, or no case for the kind.
TextObject* MakeObject(const DictionaryRow& row)
{
    VokText name = TextOf(row.name);
    VokText caption;
    // Tested first, so second overrides whatever the caption column says. The next two branches
    // exclude each other, one needing caption 0 and the other a positive id; if none applies, as
    // with caption -1, the caption stays empty.
    if (row.second) {
        // One format per number of parts, so that a missing third leaves no blank at the end of
        // the name. Each TextOf result is a temporary that lives until the end of the whole Format
        // statement, which keeps the CStr pointers good during the call.
        if (row.third)
            name.Format(u"%s %s %s", TextOf(row.name).CStr(), TextOf(row.second).CStr(),
                        TextOf(row.third).CStr());
        else
            name.Format(u"%s %s", TextOf(row.name).CStr(), TextOf(row.second).CStr());
        caption = name;
    } else if (row.caption == 0 && row.fixed) {
        caption = row.fixed;
    } else if (row.caption > 0) {
        caption = TextOf(row.caption);
    }
    // Both pointers lead into the local texts above, so they are fetched after the last change to
    // name and caption, and they end with this function. A line that alters either text has to go
    // above this one.
    const char16_t* c = caption.CStr();
    const char16_t* n = name.CStr();
    // A kind without a case leaves the switch and ends at the null below. The nothrow form gives
    // null instead of an exception when memory runs out, so both failures look the same to the
    // caller.
    switch (row.kind) {
    case KJob: return new (std::nothrow) JobObject(row.id, c, n, row.flags);
    // The caption is the only text passed on here; the KAddress rows all have 0 in the name
    // column.
    case KAddress: return new (std::nothrow) AddressBookObject(row.id, c, row.flags);
    case KString: return new (std::nothrow) StringObject(row.id, c, n);
    case KReal: return new (std::nothrow) RealObject(row.id, c, n);
    case KPage: return new (std::nothrow) PageObject(row.id, c, n);
    case KText: return new (std::nothrow) TextObject(row.id, c, n, row.flags);
    case KColor: return new (std::nothrow) JobColorObject(row.id, n);
    case KStatus: return new (std::nothrow) JobStatusObject(row.id, c, n, row.flags);
    case KItem: return new (std::nothrow) JobItemObject(row.id, c, n, row.flags);
    case KCost: return new (std::nothrow) ItemCostObject(row.id, c, n, row.flags);
    case KVariation: return new (std::nothrow) ItemVariationObject(row.id, c, n, row.flags);
    case KLinearNest: return new (std::nothrow) LinearNestObject(row.id, c, n, row.flags);
    case KCombined: return new (std::nothrow) JobCombinedObject(row.id, c, n);
    case KSheet: return new (std::nothrow) JobSheetObject(row.id, c, n, row.flags);
    case KPart: return new (std::nothrow) JobPartObject(row.id, c, n, row.flags);
    case KTool: return new (std::nothrow) JobToolObject(row.id, c, n, row.flags);
    }
    return nullptr;
}

}  // namespace

// Replaces the whole set, so the word describes the full result and is not added to an earlier
// one: building with 0x80 and then with 0x2 leaves just the rows that hold for 0x2. A caller that
// needs both passes 0x82 in one call.
void BuildDataDictionary(uint32_t word)
{
    DataDictionary& dictionary = DataDictionary::Instance();
    // Has to come before the loop. With the old fields still in place, Add would refuse each new
    // object whose id is already there, and fields of the earlier word would stay in the list.
    dictionary.Clear();
    // Walks the full table each time and adds in table order, so for the word 0x82 the fields of
    // the 0x80 rows come first in the list and those of the 0x2 rows last. Moving a row changes
    // its place in the list, not whether it is built.
    for (const DictionaryRow& row : kRows) {
        if (!RowHolds(row, word))
            continue;
        // A failed allocation costs this one field and the build goes on. The result of Add is not
        // needed, since Add deletes an object it refuses.
        if (TextObject* object = MakeObject(row))
            dictionary.Add(object);
    }
}
