#include "core/own_names.h"

namespace core {

ExistingObject JudgeExisting(bool link, bool allUsersPlace, Owner owner)
{
    if (link)
        return ExistingObject::Link;
    if (!allUsersPlace)
        return ExistingObject::Own;
    switch (owner) {
        case Owner::Administrators:
        case Owner::AdministratorAccount:
        case Owner::System:
        case Owner::TrustedInstaller:
        case Owner::RunningUser:
        case Owner::NotKept:
            return ExistingObject::Own;
        case Owner::Other:
        case Owner::Unknown:
            break;
    }
    return ExistingObject::ForeignOwner;
}

std::string RefusalReason(ExistingObject verdict)
{
    switch (verdict) {
        case ExistingObject::Own:
            return {};
        case ExistingObject::Link:
            return "it is a link to another object";
        case ExistingObject::ForeignOwner:
            return "another user made it (its owner is not SYSTEM, TrustedInstaller, the "
                   "administrators or one of them, nor this account)";
    }
    return {};
}

std::wstring FreeNameTry(const std::wstring& stem, const std::wstring& extension, unsigned attempt)
{
    return attempt == 0 ? stem + extension : stem + std::to_wstring(attempt) + extension;
}

std::string FreeNameTry(const std::string& stem, const std::string& extension, unsigned attempt)
{
    return attempt == 0 ? stem + extension : stem + std::to_string(attempt) + extension;
}

}  // namespace core
