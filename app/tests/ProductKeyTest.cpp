/*
 * Checks that the flag picks the user or machine root and that without a section name the path
 * ends right after the product, with one backslash.
 */
#include "testing/VokTest.h"
#include "app/ProductKey.h"

TEST(ProductKey, PerUserAndMachineKeys)
{
    EXPECT_EQ(VokTestNarrow(GetProductRegistryKey(u"COMMON", true).CStr()),
              "HKEY_CURRENT_USER\\Software\\Orvane\\Brenmoor 2013\\COMMON\\");
    EXPECT_EQ(VokTestNarrow(GetProductRegistryKey(nullptr, false).CStr()),
              "HKEY_LOCAL_MACHINE\\Software\\Orvane\\Brenmoor 2013\\");
    EXPECT_EQ(VokTestNarrow(GetProductRegistryKey(u"", true).CStr()),
              "HKEY_CURRENT_USER\\Software\\Orvane\\Brenmoor 2013\\");
}
