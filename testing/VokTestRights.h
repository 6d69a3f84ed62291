// VokTestRights: gives the current user exactly the rights asked for (within
// the mask) for one scope and puts the former rights back after it.
#ifndef VOK_TESTING_VOKTESTRIGHTS_H
#define VOK_TESTING_VOKTESTRIGHTS_H

#include <cstdint>

#include "app/UserInfo.h"

class VokTestRights
{
public:
    explicit VokTestRights(uint32_t rights, uint32_t mask = UserInfo::AllRights)
        : m_before(CurrentUser().Rights())
    {
        UserInfo admin(UserInfo::AdministratorId);
        CurrentUser().SetRights(rights, mask, admin);
    }
    ~VokTestRights()
    {
        UserInfo admin(UserInfo::AdministratorId);
        CurrentUser().SetRights(m_before, UserInfo::AllRights, admin);
    }
    VokTestRights(const VokTestRights&) = delete;
    VokTestRights& operator=(const VokTestRights&) = delete;

private:
    uint32_t m_before;
};

#endif
