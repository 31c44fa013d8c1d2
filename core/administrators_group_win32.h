// Whether an account is one of the administrators: a member of the local administrators' group as
// the system resolves the groups of its logon (directly, through nested local groups or through a
// domain's groups), not only as the group lists its direct members.
#pragma once

#include <optional>

namespace core {

// The account's groups come from an authorization context made from its SID, as the system makes
// them for a logon (authz.dll); the group's direct members (netapi32.dll) count as well, where no
// context can be made (a domain out of reach) or it leaves them out. False when neither answers.
bool IsAdministratorsMember(void* accountSid);
// The same; nothing when neither lookup answered (neither library bound, nor a lookup made).
std::optional<bool> AdministratorsMembership(void* accountSid);

}  // namespace core
