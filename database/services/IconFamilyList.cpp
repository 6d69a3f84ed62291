/*
 * Maps pattern numbers to image indexes through fixed tables. FindFamily turns a number into a
 * family and a column, GetImageIndex combines them with the family's position in the families
 * list, and the last two functions read a kind or a shape back out of an index. An index is
 * position * Columns + column, so all of them depend on the same Columns value.
 */
#include "database/services/IconFamilyList.h"

#include "database/services/ItemFileSummary.h"

namespace {

struct FamilyRow
{
    int32_t family;
    int32_t column;
    const int32_t* numbers;
    int32_t count;
};

const int32_t k00[] = {1, 35, 36, 410, 411, 866, 877, 910, 948, 1107};
const int32_t k01[] = {40, 41, 413, 2040, 2041, 3041};
const int32_t k02[] = {101, 120, 165, 977, 978};
const int32_t k10[] = {3, 4, 17, 20, 22, 399, 420, 421, 430, 431, 819, 878, 900, 943, 952, 953, 1122, 1174};
const int32_t k11[] = {61, 83, 97, 142, 523, 2097, 2326, 2523, 3523};
const int32_t k12[] = {106, 107, 109, 976};
const int32_t k20[] = {2, 27, 330, 440, 441, 901, 942, 959};
const int32_t k21[] = {51, 71, 162, 2051, 2071, 3051};
const int32_t k30[] = {6, 9, 30, 460, 461, 909, 944, 955};
const int32_t k31[] = {68};
const int32_t k33[] = {8, 29, 34, 450, 451};
const int32_t k41[] = {873, 2873, 3873};
const int32_t k50[] = {4522};
const int32_t k51[] = {522, 1112, 2522, 3522};
const int32_t k52[] = {1113, 1522};
const int32_t k60[] = {7, 417};
const int32_t k61[] = {751, 871, 874, 875, 886};
const int32_t k63[] = {16, 24, 186};
const int32_t k70[] = {5, 13, 14, 470, 471, 879};
const int32_t k71[] = {42, 44, 47, 49, 62, 63, 66, 70, 80, 170, 336, 384, 812, 851, 2042, 2044,
                       2047, 2049, 2160, 2875, 2882, 2884};
const int32_t k72[] = {115, 118, 376, 825};

// Takes the count from the array itself, so a number can be added to a table without changing its
// row. It works only on real arrays, since sizeof of a pointer would give a wrong count.
#define VOK_ROW(f, c, a) {f, c, a, int32_t(sizeof(a) / sizeof(a[0]))}
const FamilyRow kRows[] = {
    VOK_ROW(0, 0, k00), VOK_ROW(0, 1, k01), VOK_ROW(0, 2, k02),
    VOK_ROW(1, 0, k10), VOK_ROW(1, 1, k11), VOK_ROW(1, 2, k12),
    VOK_ROW(2, 0, k20), VOK_ROW(2, 1, k21),
    VOK_ROW(3, 0, k30), VOK_ROW(3, 1, k31), VOK_ROW(3, 3, k33),
    VOK_ROW(4, 1, k41),
    VOK_ROW(5, 0, k50), VOK_ROW(5, 1, k51), VOK_ROW(5, 2, k52),
    VOK_ROW(6, 0, k60), VOK_ROW(6, 1, k61), VOK_ROW(6, 3, k63),
    VOK_ROW(7, 0, k70), VOK_ROW(7, 1, k71), VOK_ROW(7, 2, k72),
};
#undef VOK_ROW

}  // namespace

// Starts with each family at the position equal to its code.
IconFamilyList::IconFamilyList()
{
    for (int32_t code = 0; code < 8; ++code)
        families.InsertAt(code, -1);
}

// Searches the rows in order and stops at the first match. Both outputs are written in either
// case; a miss gives family -1 and column 0.
bool IconFamilyList::FindFamily(int32_t patternNumber, int32_t& family, int32_t& column)
{
    for (const FamilyRow& row : kRows) {
        for (int32_t i = 0; i < row.count; ++i) {
            if (row.numbers[i] == patternNumber) {
                family = row.family;
                column = row.column;
                return true;
            }
        }
    }
    family = -1;
    column = 0;
    return false;
}

// Pattern 8 is in family 3, column 3, so in the starting order it gives 3 * Columns + 3. A family
// absent from the list gives -1, just like an unknown pattern.
int32_t IconFamilyList::GetImageIndex(int32_t patternNumber)
{
    int32_t family = -1;
    int32_t column = 0;
    if (!FindFamily(patternNumber, family, column))
        return -1;
    const int32_t position = families.Find(family);
    if (position < 0)
        return -1;
    return position * Columns + column;
}

int32_t IconFamilyList::GetItemImageIndex(ItemFileSummary* item)
{
    if (!item || !item->HasPattern())
        return GetImageIndex(-1);
    return GetImageIndex(item->PatternNumber());
}

// Kinds count from 1, with 0 for no image and 10 as the upper limit.
int32_t IconFamilyList::KindOfImageIndex(int32_t index)
{
    if (index < 0)
        return 0;
    const int32_t kind = index / Columns + 1;
    return kind > 10 ? 10 : kind;
}

int32_t GetShapeForImageIndex(int32_t index, bool secondShape)
{
    if (index < 0)
        return 0;
    // The two tables differ only from the fourth column on: column 3 gives 3 as first shape and 4
    // as second.
    static const int32_t kFirst[IconFamilyList::Columns] = {3, 4, 5, 3, 3, 4};
    static const int32_t kSecond[IconFamilyList::Columns] = {3, 4, 5, 4, 5, 5};
    const int32_t column = index % IconFamilyList::Columns;
    return secondShape ? kSecond[column] : kFirst[column];
}
