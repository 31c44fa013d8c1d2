/*
 * Administers web sites and their virtual folders, either through the version-7 bridge or through
 * the metabase objects. Every public method first asks the bridge's Available and, when it answers
 * true, forwards to the bridge; otherwise it works on the metabase and turns any MetabaseError
 * into its failure value: 0, -1, false, empty text or kPropertyError. Objects are opened anew on
 * each call along the path service ("<host>/w3svc"), site (its number as name) and folder
 * ("Root/<folder>") through WebService, Site and FolderObject. Values are set with Put and written
 * only by SetInfo, so a change takes hold once SetInfo has run.
 */
#include "setup/sysconfig/webserver/site_admin.h"

#include <limits>

#include "core/scope_guard.h"
#include "setup/rtl/code_page.h"
#include "setup/rtl/int_text.h"
#include "setup/rtl/string_list.h"

namespace setup::sysconfig::webserver {

namespace {

// Metabase class names of a site and of a virtual folder.
constexpr char kWebServer[] = "IIsWebServer";
constexpr char kVirtualDir[] = "IIsWebVirtualDir";

// Accepts a number or text holding one, as "2" gives 2; anything else raises MetabaseError, so the
// caller's catch yields its failure value.
std::int32_t IntegerValue(const MetabaseValue& value)
{
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return *number;
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (const auto parsed = rtl::TryStrToInt(*text))
            return *parsed;
    }
    throw MetabaseError("not an integer value");
}

}  // namespace

std::string MetabaseValueText(const MetabaseValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return std::to_string(*number);
    // Text as it is, numbers in decimal, otherwise a flag as "True" or "False".
    return std::get<bool>(value) ? "True" : "False";
}

// Isolation 1, 2 and 3 give modes 0, 2 and 1; any other value gives none, and then no application
// is created for the folder.
std::optional<std::int32_t> AppCreateMode(std::int32_t isolation)
{
    switch (isolation) {
        case 1:
            return 0;
        case 2:
            return 2;
        case 3:
            return 1;
        default:
            return std::nullopt;
    }
}

std::string FolderPath(const std::string& folder)
{
    // An empty folder is the site's root: "" gives "Root", "shop" gives "Root/shop".
    return folder.empty() ? "Root" : "Root/" + folder;
}

std::unique_ptr<IMetabaseObject> SiteAdmin::WebService()
{
    // The namespace is opened again on every call; nothing is cached between methods.
    return m_metabase.OpenNamespace()->GetChild("IIsWebService", m_host + "/w3svc");
}

std::unique_ptr<IMetabaseObject> SiteAdmin::Site(IMetabaseObject& service, std::int32_t site)
{
    // A missing site raises MetabaseError, which callers use as the test for whether a number is
    // taken.
    return service.GetChild(kWebServer, std::to_string(site));
}

std::unique_ptr<IMetabaseObject> SiteAdmin::FolderObject(std::int32_t site, bool siteLevel,
                                                         const std::string& folder)
{
    std::unique_ptr<IMetabaseObject> siteObject = Site(*WebService(), site);
    // At site level the folder name is ignored.
    if (siteLevel)
        return siteObject;
    return siteObject->GetChild(kVirtualDir, FolderPath(folder));
}

std::int32_t SiteAdmin::CreateSite(const SiteSettings& settings)
{
    if (m_bridge.Available())
        return m_bridge.CreateSite(settings);
    try {
        // Text that is not a number, the empty text among it, takes the first free number; a
        // negative number, given or from GetFreeSiteNumber, ends with 0.
        const std::optional<std::int32_t> given = rtl::TryStrToInt(settings.siteNumber);
        const std::int32_t number = given ? *given : GetFreeSiteNumber();
        if (number < 0)
            return 0;
        const std::unique_ptr<IMetabaseObject> service = WebService();
        std::unique_ptr<IMetabaseObject> site;
        try {
            // An existing site under the number is reused and its settings overwritten; only a
            // missing one is created.
            site = Site(*service, number);
        } catch (const MetabaseError&) {
            site = service->Create(kWebServer, std::to_string(number));
        }
        site->Put("ServerComment", settings.description);
        // Bindings read ip:port:host, so an empty address, port 80 and no host header give ":80:".
        site->Put("ServerBindings",
                  settings.ipAddress + ":" + settings.port + ":" + settings.hostHeader);
        site->Put("SecureBindings",
                  settings.ipAddress + ":" + settings.securePort + ":" + settings.hostHeader);
        site->Put("ConnectionTimeout", settings.connectionTimeout);
        site->Put("AllowKeepAlive", settings.keepAlive);
        // Logging sets LogType 1 and clears DontLog; turning it off sets only LogType 0 and leaves
        // DontLog as it was.
        if (settings.logging) {
            site->Put("LogType", std::int32_t{1});
            site->Put("DontLog", false);
        } else {
            site->Put("LogType", std::int32_t{0});
        }
        // An extension the server does not know is no reason to give up the site.
        const auto allow = [&service](const char* method, const char* extension) {
            try {
                service->Call(method, {std::string(extension)});
            } catch (const MetabaseError&) {
            }
        };
        if (settings.enableAsp)
            allow("EnableWebServiceExtension", "ASP");
        if (settings.enableExe)
            allow("EnableExtensionFile", "*.exe");
        // The service is saved only when an extension was asked for, and before the site's own
        // settings.
        if (settings.enableAsp || settings.enableExe)
            service->SetInfo();
        // Unlimited connections are written as -1.
        site->Put("MaxConnections",
                  settings.unlimitedConnections ? std::int32_t{-1} : settings.maxConnections);
        site->Put("ServerSize", settings.serverSize);
        // One SetInfo writes all the site's values above; if it raises, 0 comes back though the
        // service may already be saved.
        site->SetInfo();
        return 1;
    } catch (const MetabaseError&) {
        return 0;
    }
}

std::int32_t SiteAdmin::DeleteSite(std::int32_t site)
{
    if (m_bridge.Available())
        return m_bridge.DeleteSite(site);
    try {
        // A site that is not there raises and gives 0.
        WebService()->Delete(kWebServer, std::to_string(site));
        return 1;
    } catch (const MetabaseError&) {
        return 0;
    }
}

void SiteAdmin::ApplyApplicationPool(IMetabaseObject& service, IMetabaseObject& folder,
                                     const FolderSettings& settings)
{
    std::string pool = settings.applicationPool;
    if (!pool.empty()) {
        try {
            const std::unique_ptr<IMetabaseObject> pools =
                service.GetChild("IISApplicationPools", "AppPools");
            // Read only to test whether the pool exists; a missing one is created and saved at
            // once.
            try {
                pools->GetChild("IISApplicationPool", pool);
            } catch (const MetabaseError&) {
                pools->Create("IISApplicationPool", pool)->SetInfo();
            }
        } catch (const MetabaseError&) {
            pool.clear();  // a server without pools keeps the folder in its default one
        }
        if (!pool.empty())
            folder.Put("AppPoolId", pool);
    }
    if (const auto mode = AppCreateMode(settings.isolation)) {
        folder.Call("AppCreate2", {*mode});
        // AppFriendlyName takes the pool name from the settings as given.
        folder.Put("AppFriendlyName", settings.applicationPool);
    }
}

void SiteAdmin::AddMimeEntries(IMetabaseObject& folder, const std::string& mimeMap)
{
    // Entries come as comma text such as ".log=text/plain,.ini": the first gives .log with
    // text/plain, the second .ini with an empty type. Each entry reads the current map, appends
    // and saves, so entries saved before a failure stay; a duplicate is appended as it is.
    for (const std::string& entry : rtl::FromCommaText(mimeMap)) {
        const std::size_t equals = entry.find('=');
        std::vector<MimeEntry> entries = folder.GetMimeMap();
        if (equals == std::string::npos)
            entries.push_back({entry, ""});
        else
            entries.push_back({entry.substr(0, equals), entry.substr(equals + 1)});
        folder.PutMimeMap(entries);
        folder.SetInfo();
    }
}

std::int32_t SiteAdmin::CreateVirtualFolder(const FolderSettings& settings)
{
    if (m_bridge.Available())
        return m_bridge.CreateSiteFolder(settings);
    try {
        const std::unique_ptr<IMetabaseObject> service = WebService();
        // The site must already exist; a missing one raises and gives 0.
        const std::unique_ptr<IMetabaseObject> site = Site(*service, settings.siteNumber);
        const std::string path = FolderPath(settings.folder);
        std::unique_ptr<IMetabaseObject> folder;
        try {
            folder = site->GetChild(kVirtualDir, path);
        } catch (const MetabaseError&) {
            folder = site->Create(kVirtualDir, path);
        }
        folder->Put("Path", settings.physicalPath);
        folder->Put("AccessSource", settings.sourceAccess);
        folder->Put("AccessRead", settings.readAccess);
        folder->Put("AccessWrite", settings.writeAccess);
        folder->Put("EnableDirBrowsing", settings.directoryBrowsing);
        // DontLog is the inverse of logVisits.
        folder->Put("DontLog", !settings.logVisits);
        folder->Put("ContentIndexed", settings.contentIndexed);
        ApplyApplicationPool(*service, *folder, settings);
        // Both rights are cleared first, then raised by level: 0 or below gives neither, 1
        // scripts, 2 or more scripts and execute.
        folder->Put("AccessScript", false);
        folder->Put("AccessExecute", false);
        if (settings.executeLevel > 0)
            folder->Put("AccessScript", true);
        if (settings.executeLevel > 1)
            folder->Put("AccessExecute", true);
        folder->Put("EnableDefaultDoc", settings.enableDefaultDocument);
        folder->Put("DefaultDoc", settings.defaultDocuments);
        // The footer is switched on only when footer text is given.
        if (!settings.documentFooter.empty()) {
            folder->Put("EnableDocFooter", true);
            folder->Put("DefaultDocFooter", settings.documentFooter);
        } else {
            folder->Put("EnableDocFooter", false);
        }
        folder->Put("AuthAnonymous", settings.anonymousAccess);
        folder->Put("AuthNTLM", settings.ntlmAuthentication);
        folder->Put("AuthBasic", settings.basicAuthentication);
        // The folder's settings are saved before the MIME entries, which AddMimeEntries saves one
        // by one.
        folder->SetInfo();
        if (!settings.mimeMap.empty())
            AddMimeEntries(*folder, settings.mimeMap);
        return 1;
    } catch (const MetabaseError&) {
        return 0;
    }
}

std::int32_t SiteAdmin::DeleteVirtualFolder(std::int32_t site, const std::string& folder)
{
    if (m_bridge.Available())
        return m_bridge.DeleteSiteFolder(site, folder);
    try {
        Site(*WebService(), site)->Delete(kVirtualDir, FolderPath(folder));
        return 1;
    } catch (const MetabaseError&) {
        return 0;
    }
}

std::int32_t SiteAdmin::ControlSite(std::int32_t site, std::int32_t code)
{
    if (m_bridge.Available())
        return m_bridge.ControlSite(site, code);
    // A site whose status cannot be read gives 0 before any method is called.
    if (GetSiteState(site) == -1)
        return 0;
    try {
        const std::unique_ptr<IMetabaseObject> siteObject = Site(*WebService(), site);
        // Pausing or continuing needs a running site.
        if (code > 1)
            siteObject->Call("Start", {});
        // Codes 0 to 3 name the method: code 2 calls Start, then Pause.
        constexpr const char* kMethods[] = {"Start", "Stop", "Pause", "Continue"};
        if (code >= 0 && code <= 3)
            siteObject->Call(kMethods[code], {});
        return 1;
    } catch (const MetabaseError&) {
        return 0;
    }
}

std::int32_t SiteAdmin::GetSiteState(std::int32_t site)
{
    if (m_bridge.Available())
        return m_bridge.GetSiteState(site);
    try {
        // A status that is not an integer raises and gives -1, the same as a missing site.
        return IntegerValue(Site(*WebService(), site)->Get("Status"));
    } catch (const MetabaseError&) {
        return -1;
    }
}

std::string SiteAdmin::GetSiteList()
{
    if (m_bridge.Available())
        return m_bridge.GetSiteList();
    std::string list;
    bool first = true;
    try {
        const std::unique_ptr<IMetabaseEnumerator> children = WebService()->Children();
        // The loop ends when Next gives null.
        while (const std::unique_ptr<IMetabaseObject> child = children->Next()) {
            if (!rtl::AnsiSameText(child->Class(), kWebServer))
                continue;
            const std::string comment = MetabaseValueText(child->Get("ServerComment"));
            // Names are joined with "$NEWLINE$", so sites A and B give "A$NEWLINE$B".
            list += first ? comment : "$NEWLINE$" + comment;
            first = false;
        }
    } catch (const MetabaseError&) {
        // The names collected so far stay.
    }
    return list;
}

std::int32_t SiteAdmin::GetSiteIndex(const std::string& description)
{
    if (m_bridge.Available())
        return m_bridge.GetSiteIndex(description);
    try {
        const std::unique_ptr<IMetabaseEnumerator> children = WebService()->Children();
        while (const std::unique_ptr<IMetabaseObject> child = children->Next()) {
            // The first site whose comment matches exactly gives its name as a number; a name that
            // is not a number, or no match at all, gives 0.
            if (rtl::AnsiSameText(child->Class(), kWebServer) &&
                MetabaseValueText(child->Get("ServerComment")) == description)
                return rtl::TryStrToInt(child->Name()).value_or(0);
        }
    } catch (const MetabaseError&) {
    }
    return 0;
}

bool SiteAdmin::GetProperty(std::int32_t site, bool siteLevel, const std::string& folder,
                            std::string& value, const std::string& name)
{
    if (m_bridge.Available())
        return m_bridge.GetProperty(site, folder, name, value);
    try {
        value = MetabaseValueText(FolderObject(site, siteLevel, folder)->Get(name));
        return true;
    } catch (const MetabaseError&) {
        // On failure the value is replaced by kPropertyError rather than left as it was.
        value = kPropertyError;
        return false;
    }
}

bool SiteAdmin::SetProperty(std::int32_t site, bool siteLevel, const std::string& folder,
                            const std::string& value, const std::string& name)
{
    if (m_bridge.Available())
        return m_bridge.SetProperty(site, folder, name, value) == 1;
    try {
        const std::unique_ptr<IMetabaseObject> object = FolderObject(site, siteLevel, folder);
        // The value is written as text, whatever type the property has.
        object->Put(name, value);
        object->SetInfo();
        return true;
    } catch (const MetabaseError&) {
        return false;
    }
}

std::string SiteAdmin::GetAnonymousUser()
{
    if (m_bridge.Available())
        return m_bridge.GetAnonUser();
    // A scratch site is made under a free number to read the default anonymous user; no free
    // number gives empty text.
    const std::int32_t number = GetFreeSiteNumber();
    if (number == -1)
        return {};
    try {
        const std::unique_ptr<IMetabaseObject> service = WebService();
        const std::string name = std::to_string(number);
        const std::unique_ptr<IMetabaseObject> site = service->Create(kWebServer, name);
        // The scratch site goes again however the read ends.
        const auto removeSite = core::MakeScopeGuard([&service, &name] {
            try {
                service->Delete(kWebServer, name);
            } catch (const MetabaseError&) {
            }
        });
        // Saved before the read; the guard already stands, so a failing save still removes the
        // site.
        site->SetInfo();
        return MetabaseValueText(site->Get("AnonymousUserName"));
    } catch (const MetabaseError&) {
        return {};
    }
}

std::int32_t SiteAdmin::GetFreeSiteNumber()
{
    // The bridge answers with its unique account id instead.
    if (m_bridge.Available())
        return m_bridge.GetUniqueAccountId();
    try {
        const std::unique_ptr<IMetabaseObject> service = WebService();
        // Numbers are probed from 1 up until Site raises, and the first missing one is free. No
        // free number, or a service that cannot be opened, gives -1.
        for (std::int32_t n = 1; n < std::numeric_limits<std::int32_t>::max(); ++n) {
            try {
                Site(*service, n);
            } catch (const MetabaseError&) {
                return n;
            }
        }
    } catch (const MetabaseError&) {
    }
    return -1;
}

}  // namespace setup::sysconfig::webserver
