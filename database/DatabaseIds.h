// Licence right and program folder ids that the database code checks.
#pragma once

#include <cstdint>

constexpr uint32_t kRightEditDatabase = 0x2;
constexpr int kDatabaseFolder = 9;
