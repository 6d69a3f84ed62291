/*
 * Checks the display name for known content owner codes, and that codes such as 8 and -1 fall back
 * to "Unknown".
 */
#include "testing/VokTest.h"

#include "app/ProductKey.h"

TEST(StartupFolders, ContentOwnerNames)
{
    struct Case { int32_t code; const char* name; } cases[] = {
        {0, "Orv Data"}, {5, "Orv Public Health"}, {7, "Kelvarne"},
        {8, "Unknown"}, {65535, "User Defined"}, {-1, "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VokTestNarrow(ContentOwnerName(c.code).CStr()), c.name) << c.code;
}
