// The version-7 bridge's platform in memory: an installed version or none, the helper writes and
// deletes counted, and a helper whose calls are recorded; named exports can be left out.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "setup/rtl/exceptions.h"
#include "setup/sysconfig/webserver/iis7_bridge.h"

namespace setup::sysconfig::webserver::testing {

class FakeIis7Platform;

// Answers every export with a fixed value after logging the export and its arguments into the
// platform's calls list. An export named in missingExports yields nullopt and logs nothing, as a
// library without that export would.
class RecordingHelper : public IIis7Helper
{
public:
    // Keeps a reference to the platform, which must outlive every helper that OpenHelper hands
    // out.
    explicit RecordingHelper(FakeIis7Platform& platform) : m_platform(platform) {}

    std::optional<std::string> GetSiteList() override;
    std::optional<std::pair<bool, std::string>> GetProperty(std::int32_t site,
                                                            const std::string& folder,
                                                            const std::string& name) override;
    std::optional<std::int32_t> SetProperty(std::int32_t site, const std::string& folder,
                                            const std::string& name,
                                            const std::string& value) override;
    std::optional<std::int32_t> CreateSite(const SiteSettings& site) override;
    std::optional<std::int32_t> CreateSiteFolder(const FolderSettings& folder) override;
    std::optional<std::int32_t> DeleteSiteFolder(std::int32_t site,
                                                 const std::string& folder) override;
    std::optional<std::string> GetAnonUser() override;
    std::optional<std::int32_t> GetSiteIndex(const std::string& description) override;
    std::optional<std::int32_t> DeleteSite(std::int32_t site) override;
    std::optional<std::int32_t> ControlSite(std::int32_t site, std::int32_t code) override;
    std::optional<std::int32_t> GetUniqueAccountId() override;
    std::optional<std::int32_t> GetSiteState(std::int32_t site) override;

private:
    // False when the export is left out; else the call is kept.
    bool Record(const std::string& exportName, const std::string& arguments = "");

    FakeIis7Platform& m_platform;
};

class FakeIis7Platform : public IIis7Platform
{
public:
    // Leaving version empty stands for a machine with no web server installed.
    std::optional<InstalledVersion> WebServerVersion() override { return version; }
    std::string WriteHelperLibrary(const std::string& folder) override
    {
        // The throw comes before anything is recorded, so written stays empty when the resource is
        // absent.
        if (!resourcePresent)
            throw rtl::Exception("Resource DLL not found");
        // No separator is added here, so the folder passed in must already end with one; the
        // returned path is the one just recorded.
        written.push_back(folder + kHelperLibraryStem + kHelperLibraryExtension);
        return written.back();
    }
    bool RemoveHelperLibrary(const std::string& path) override
    {
        deleted.push_back(path);
        // Removal always reports success, and the same path may be recorded more than once.
        return true;
    }
    std::unique_ptr<IIis7Helper> OpenHelper(const std::string& path) override
    {
        opened.push_back(path);
        // Each open gives a new helper, but all of them log into this one platform's lists.
        return std::make_unique<RecordingHelper>(*this);
    }

    std::optional<InstalledVersion> version;
    bool resourcePresent = true;
    // Matched exactly against the export names that each RecordingHelper method passes to Record.
    std::set<std::string> missingExports;
    std::vector<std::string> written;
    std::vector<std::string> deleted;
    std::vector<std::string> opened;
    std::vector<std::string> calls;  // "Export arguments"
};

inline bool RecordingHelper::Record(const std::string& exportName, const std::string& arguments)
{
    if (m_platform.missingExports.count(exportName))
        return false;
    // One space separates name and arguments, for example "DeleteIISSite 2"; a call without
    // arguments logs just the name.
    m_platform.calls.push_back(arguments.empty() ? exportName : exportName + " " + arguments);
    return true;
}

inline std::optional<std::string> RecordingHelper::GetSiteList()
{
    if (!Record("GetIISSiteList"))
        return std::nullopt;
    // The fixed answers here and below (list text, "v7 " plus the name, 1, "IUSR", 5, 9, 2) are
    // what the bridge tests expect back through SiteAdmin.
    return "Default Web Site$NEWLINE$Shop";
}

inline std::optional<std::pair<bool, std::string>> RecordingHelper::GetProperty(
    std::int32_t site, const std::string& folder, const std::string& name)
{
    // Arguments are joined by bars, so site 2, folder "app" and name "Path" log "GetIISProperty
    // 2|app|Path"; the answer is success with "v7 Path".
    if (!Record("GetIISProperty", std::to_string(site) + "|" + folder + "|" + name))
        return std::nullopt;
    return std::make_pair(true, "v7 " + name);
}

inline std::optional<std::int32_t> RecordingHelper::SetProperty(std::int32_t site,
                                                                const std::string& folder,
                                                                const std::string& name,
                                                                const std::string& value)
{
    if (!Record("SetIISProperty", std::to_string(site) + "|" + folder + "|" + name + "|" + value))
        return std::nullopt;
    return 1;
}

inline std::optional<std::int32_t> RecordingHelper::CreateSite(const SiteSettings& site)
{
    // Only the description and site number are logged; the other site settings leave no trace.
    if (!Record("CreateIISSite", site.description + "|" + site.siteNumber))
        return std::nullopt;
    return 1;
}

inline std::optional<std::int32_t> RecordingHelper::CreateSiteFolder(const FolderSettings& folder)
{
    // Only the folder name and isolation are logged, so a test can see whether isolation reached
    // the helper unchanged.
    if (!Record("CreateIISSiteFolder", folder.folder + "|" + std::to_string(folder.isolation)))
        return std::nullopt;
    return 1;
}

inline std::optional<std::int32_t> RecordingHelper::DeleteSiteFolder(std::int32_t site,
                                                                     const std::string& folder)
{
    if (!Record("DeleteIISSiteFolder", std::to_string(site) + "|" + folder))
        return std::nullopt;
    return 1;
}

inline std::optional<std::string> RecordingHelper::GetAnonUser()
{
    if (!Record("GetIISAnonUser"))
        return std::nullopt;
    return "IUSR";
}

inline std::optional<std::int32_t> RecordingHelper::GetSiteIndex(const std::string& description)
{
    if (!Record("GetIISSiteIndex", description))
        return std::nullopt;
    return 5;
}

inline std::optional<std::int32_t> RecordingHelper::DeleteSite(std::int32_t site)
{
    if (!Record("DeleteIISSite", std::to_string(site)))
        return std::nullopt;
    return 1;
}

inline std::optional<std::int32_t> RecordingHelper::ControlSite(std::int32_t site,
                                                                std::int32_t code)
{
    if (!Record("ControlIISSite", std::to_string(site) + "|" + std::to_string(code)))
        return std::nullopt;
    return 1;
}

inline std::optional<std::int32_t> RecordingHelper::GetUniqueAccountId()
{
    if (!Record("GetIISUniqueAccountID"))
        return std::nullopt;
    return 9;
}

inline std::optional<std::int32_t> RecordingHelper::GetSiteState(std::int32_t site)
{
    if (!Record("GetIISSiteState", std::to_string(site)))
        return std::nullopt;
    return 2;
}

}  // namespace setup::sysconfig::webserver::testing
