#include "reports/layout/DataDictionary.h"

#include "core/UiText.h"
#include "reports/layout/ItemCostObject.h"
#include "reports/layout/JobNestObjects.h"
#include "reports/layout/LinearNestObject.h"
#include "reports/layout/LayoutValueObjects.h"
#include "item/JobItemObject.h"

#include "reports/layout/TextObject.h"

DataDictionary& DataDictionary::Instance()
{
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

TextObject* DataDictionary::Add(TextObject* object)
{
    if (!object)
        return nullptr;
    if (object->Id() < 0 || Find(object->Id())) {
        delete object;
        return nullptr;
    }
    m_objects.InsertAt(object, -1);
    return object;
}

TextObject* DataDictionary::AddClone(const TextObject& object)
{
    return Add(object.Clone());
}

TextObject* DataDictionary::Find(int32_t id) const
{
    for (int32_t i = 0; i < m_objects.Count(); ++i)
        if (m_objects.Items()[i]->Id() == id)
            return m_objects.Items()[i];
    return nullptr;
}

TextObject* DataDictionary::FindClone(int32_t id) const
{
    const TextObject* found = Find(id);
    return found ? found->Clone() : nullptr;
}

void DataDictionary::Clear()
{
    while (m_objects.Count() > 0)
        m_objects.RemoveAt(m_objects.Count() - 1, true);
}

namespace {

struct DictionaryRow
{
    uint32_t condition;   // every bit needed; 0x18 stands for 0x10 or 0x8
    int32_t kind;         // 0 item, 1 item cost, 2 string, 3 real, 4 page, 5 sheet, 6 part,
                          // 7 tool, 8 linear nest
    int32_t id;
    int32_t name;
    int32_t caption;      // 0: the name's text
    uint32_t flags;
};

// In build order.
const DictionaryRow kRows[] = {
    {0x80, 2, 11, 1197, 1196, 0x100000}, {0x80, 3, 5298, 8952, 0, 0x111},
    {0x80, 4, 12, 1198, 665, 0x112},     {0x80, 4, 5035, 5026, 665, 0x112},
    {0x80, 2, 24, 0, 1199, 0x100000},    {0x80, 2, 25, 0, 1200, 0x100000},
    {0x80, 2, 109, 0, 1560, 0x100000},
    {0x1, 0, 107, 1539, 1538, 0x100000}, {0x1, 0, 3, 1212, 173, 0x100000},
    {0x1, 0, 5, 1213, 134, 0x180000},    {0x1, 0, 6, 2219, 1910, 0x100000},
    {0x1, 0, 8, 1216, 172, 0x100000},    {0x1, 0, 17, 1222, 1221, 0x100000},
    {0x1, 0, 18, 1224, 1223, 0x100000},  {0x1, 0, 20, 1226, 1225, 0x100000},
    {0x1, 0, 30, 1234, 1233, 0x2111},    {0x1, 0, 43, 1236, 1235, 0x2111},
    {0x1, 0, 29, 1238, 1237, 0x112},     {0x1, 0, 40, 1245, 1244, 0x10},
    {0x1, 0, 23, 1249, 122, 0x80014},    {0x1, 0, 129, 2220, 1395, 0x100000},
    {0x1, 0, 139, 2281, 1233, 0x3111},   {0x1, 0, 140, 2280, 1235, 0x3111},
    {0x1, 0, 230, 2641, 1237, 0x40111},  {0x3, 0, 78, 1255, 1274, 0x1111},
    {0x3, 0, 226, 2644, 1274, 0x3111},   {0x1, 0, 404, 3703, 1910, 0x100000},
    {0x1, 0, 5078, 5369, 134, 0x190000}, {0x21, 0, 145, 2495, 120, 0x111},
    {0x21, 0, 146, 2496, 3, 0x111},      {0x21, 0, 5028, 4826, 0, 0x10},
    {0x1, 0, 5105, 5932, 4281, 0x100000}, {0x1, 8, 5309, 9023, 9023, 0x100000},
    {0x18, 0, 76, 1251, 1250, 0x2111},   {0x18, 0, 77, 1253, 1252, 0x2111},
    {0x18, 0, 224, 2642, 1250, 0x3111},  {0x18, 0, 225, 2643, 1252, 0x3111},
    {0x18, 0, 282, 2937, 2933, 0x100000}, {0x18, 0, 283, 2938, 2934, 0x100000},
    {0x18, 0, 238, 2640, 2639, 0x100000}, {0x18, 0, 284, 2935, 2931, 0x100000},
    {0x18, 0, 295, 3080, 3079, 0x10},    {0x11, 0, 236, 2649, 2648, 0x100000},
    {0x5, 1, 218, 2891, 2857, 0x2111},   {0x5, 1, 223, 2892, 2890, 0x3111},
    {0x18, 1, 219, 2893, 2859, 0x2111},  {0x18, 1, 221, 2895, 2894, 0x3111},
    {0x18, 1, 220, 2896, 2858, 0x2111},  {0x18, 1, 222, 2898, 2897, 0x3111},
    {0x18, 1, 133, 2899, 2860, 0x2111},  {0x18, 1, 231, 2900, 2861, 0x3111},
    {0x11, 1, 31, 2905, 2860, 0x2111},   {0x11, 1, 32, 2906, 2861, 0x3111},
    {0x11, 1, 5036, 5035, 2857, 0x2111}, {0x11, 1, 5038, 5037, 2859, 0x2111},
    {0x11, 1, 5037, 5038, 2858, 0x2111},
    {0x2, 5, 45, 1277, 1720, 0x100000},  {0x2, 5, 48, 1281, 134, 0x110000},
    {0x2, 5, 49, 1282, 122, 0x14},       {0x2, 5, 299, 3108, 2678, 0x112},
    {0x2, 5, 56, 1293, 120, 0x111},      {0x2, 5, 57, 1294, 50, 0x111},
    {0x2, 6, 73, 1304, 50, 0x111},       {0x2, 6, 74, 1569, 197, 0x111},
    {0x2, 6, 81, 1311, 1310, 0x12},      {0x2, 6, 21, 1313, 1312, 0x12},
    {0x2, 6, 114, 1571, 1570, 0x100000}, {0x2, 6, 181, 2547, 134, 0x110000},
    {0x2, 6, 208, 2678, 1237, 0x112},
    {0x2, 7, 86, 1319, 1318, 0x111},     {0x2, 7, 87, 1320, 1274, 0x111},
    {0x2, 7, 88, 1322, 1321, 0x112},     {0x2, 7, 91, 1323, 37, 0x100000},
    {0x2, 7, 92, 1324, 952, 0x100000},   {0x2, 7, 391, 3616, 952, 0x100000},
    {0x2, 7, 392, 3617, 2932, 0x100000},
};

bool RowHolds(uint32_t condition, uint32_t word)
{
    if (condition & 0x18) {
        if (!(word & 0x18))
            return false;
        condition &= ~0x18u;
    }
    return (word & condition) == condition;
}

}  // namespace

void BuildDataDictionary(uint32_t word)
{
    DataDictionary& dictionary = DataDictionary::Instance();
    dictionary.Clear();
    for (const DictionaryRow& row : kRows) {
        if (!RowHolds(row.condition, word))
            continue;
        const char16_t* name = row.name ? UiText(row.name) : u"";
        const char16_t* caption = row.caption ? UiText(row.caption) : name;
        TextObject* object = nullptr;
        switch (row.kind) {
        case 0: object = new (std::nothrow) JobItemObject(row.id, caption, name, row.flags); break;
        case 1: object = new (std::nothrow) ItemCostObject(row.id, caption, name, row.flags); break;
        case 2: object = new (std::nothrow) StringObject(row.id, caption, name); break;
        case 3: object = new (std::nothrow) RealObject(row.id, caption, name); break;
        case 4: object = new (std::nothrow) PageObject(row.id, caption, name); break;
        case 5: object = new (std::nothrow) JobSheetObject(row.id, caption, name, row.flags); break;
        case 6: object = new (std::nothrow) JobPartObject(row.id, caption, name, row.flags); break;
        case 7: object = new (std::nothrow) JobToolObject(row.id, caption, name, row.flags); break;
        default: object = new (std::nothrow) LinearNestObject(row.id, caption, name, row.flags); break;
        }
        if (object)
            dictionary.Add(object);
    }
}
