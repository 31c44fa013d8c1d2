// The shipped backend: the web server's version-7 configuration through its administration
// objects ("Microsoft.ApplicationHost.WritableAdminManager"), late-bound. The site's "id" is the
// site number and its "name" the description, as the version-6 metabase had them.
#include <optional>
#include <string>
#include <vector>

#include "setup/rtl/string_list.h"
#include "setup/sysconfig/webserver/automation_win32.h"
#include "standins/iis7helper/helper_backend.h"

namespace standins::iis7helper {

namespace {

namespace web = setup::sysconfig::webserver;
using web::Automation;
using web::MetabaseError;
using web::MetabaseValue;
using web::Variant;

// The server-level configuration path: every server-wide section is read here, the manager commits
// here, and CreateSiteFolder builds folder locations by appending the site's name and the folder
// path to it.
constexpr char kRootPath[] = "MACHINE/WEBROOT/APPHOST";

// Wraps a MetabaseValue as an automation argument or property value; the callers pass std::string
// and std::int32_t values, which convert to MetabaseValue on the way in.
Variant Value(const MetabaseValue& value)
{
    return Variant(value);
}

// Turns any attribute value into text through MetabaseValueText, so names and paths compare as
// strings and numbers come back as their text.
std::string TextOf(const Variant& value)
{
    return web::MetabaseValueText(value.ToMetabaseValue());
}

// A configuration element held as an automation object. Attributes are reached through property
// objects (GetPropertyByName, then their "Value"), and child elements are fetched by name. Any
// error the automation layer throws passes straight to the caller.
class Element
{
public:
    explicit Element(Automation object) : m_object(std::move(object)) {}
    explicit Element(const Variant& value) : m_object(value.ToObject()) {}

    Variant Attribute(const std::string& name)
    {
        Automation property(m_object.CallMethod("GetPropertyByName", {Value(name)}).ToObject());
        return property.GetProperty("Value");
    }
    // The new value stays pending in the admin manager until Commit runs. Each backend method that
    // changes something commits once, after its last edit.
    void SetAttribute(const std::string& name, const MetabaseValue& value)
    {
        Automation property(m_object.CallMethod("GetPropertyByName", {Value(name)}).ToObject());
        property.PutProperty("Value", Value(value));
    }
    Element Child(const std::string& name)
    {
        return Element(m_object.CallMethod("GetElementByName", {Value(name)}));
    }
    // The element's default collection: the sites of the sites section, the applications of a
    // site, the virtual directories of an application, or the entries of staticContent, as this
    // file uses it.
    Automation Collection() { return Automation(m_object.GetProperty("Collection").ToObject()); }
    IDispatch* Object() const { return m_object.Object(); }
    // Looks the method up in the element's Methods collection, creates an instance of it and
    // executes it. No commit is involved; ControlSite relies on this to run "Start" and "Stop".
    void RunMethod(const std::string& name)
    {
        Automation methods(m_object.GetProperty("Methods").ToObject());
        Automation method(methods.CallMethod("Item", {Value(name)}).ToObject());
        Automation instance(method.CallMethod("CreateInstance", {}).ToObject());
        instance.CallMethod("Execute", {});
    }

private:
    Automation m_object;
};

// If Count comes back as anything other than an int32, std::get throws std::bad_variant_access,
// which Guard turns into the method's failure value.
std::int32_t Count(Automation& collection)
{
    return std::get<std::int32_t>(collection.GetProperty("Count").ToMetabaseValue());
}

// Index is zero-based; the delete calls later pass the same index to DeleteElement.
Element Item(Automation& collection, std::int32_t index)
{
    return Element(collection.CallMethod("Item", {Value(index)}));
}

// Implements the helper interface against the writable admin manager. Every public method runs its
// body through Guard, so a MetabaseError or a value of an unexpected type yields that method's
// failure value, and the returned optional always holds a value.
class AppHostBackend : public web::IIis7Helper
{
public:
    // Site names in collection order, joined by the literal "$NEWLINE$". Sites "Default" and
    // "Shop" give "Default$NEWLINE$Shop". A server with no sites gives "", the same text as the
    // failure value.
    std::optional<std::string> GetSiteList() override
    {
        return Guard<std::string>(
            [&] {
                std::string list;
                Automation sites = Sites();
                for (std::int32_t i = 0; i < Count(sites); ++i)
                    list += (i ? "$NEWLINE$" : "") + TextOf(Item(sites, i).Attribute("name"));
                return list;
            },
            "");
    }
    // Success gives (true, text) and any failure gives (false, "!ERROR!"). An empty folder reads
    // the site's own attribute; otherwise it reads the application whose path is "/" + folder.
    std::optional<std::pair<bool, std::string>> GetProperty(std::int32_t site,
                                                            const std::string& folder,
                                                            const std::string& name) override
    {
        return Guard<std::pair<bool, std::string>>(
            [&] {
                return std::make_pair(true, TextOf(FolderElement(site, folder).Attribute(name)));
            },
            std::make_pair(false, std::string("!ERROR!")));
    }
    // Returns 1 after writing and committing, and 0 when the site or folder is missing or the
    // write throws. The value is always passed as text, whatever the attribute's type.
    std::optional<std::int32_t> SetProperty(std::int32_t site, const std::string& folder,
                                            const std::string& name,
                                            const std::string& value) override
    {
        return Guard<std::int32_t>(
            [&] {
                FolderElement(site, folder).SetAttribute(name, value);
                Commit();
                return 1;
            },
            0);
    }
    // Creates the site or updates an existing site with the same id. For example, siteNumber "7",
    // an empty ipAddress, port "80", an empty hostHeader and securePort "443" give site 7 with the
    // bindings http "*:80:" and https "*:443:". The name, bindings, connection limit and logging
    // of an existing site are all overwritten.
    std::optional<std::int32_t> CreateSite(const web::SiteSettings& s) override
    {
        return Guard<std::int32_t>(
            [&] {
                std::int32_t id = 0;
                try {
                    // std::stoi takes a leading number, so "12abc" gives 12. An empty or
                    // non-numeric text throws; the catch then picks the lowest unused id.
                    id = std::stoi(s.siteNumber);
                } catch (const std::exception&) {
                    id = FreeSiteId();
                }
                Automation sites = Sites();
                std::optional<Element> site = FindSite(sites, id);
                // A new site gets its id before AddElement. The name and the children set
                // afterwards go to the same object, which is already in the collection.
                if (!site) {
                    site.emplace(
                        sites.CallMethod("CreateNewElement", {Value(std::string("site"))}));
                    site->SetAttribute("id", id);
                    sites.CallMethod("AddElement", {Variant(site->Object())});
                }
                site->SetAttribute("name", s.description);
                // An empty address becomes "*", so the binding covers every address.
                const std::string ip = s.ipAddress.empty() ? "*" : s.ipAddress;
                Automation bindings = site->Child("bindings").Collection();
                // Clearing first means a repeated call replaces the bindings instead of adding to
                // them.
                bindings.CallMethod("Clear", {});
                AddBinding(bindings, "http", ip + ":" + s.port + ":" + s.hostHeader);
                if (!s.securePort.empty())
                    AddBinding(bindings, "https", ip + ":" + s.securePort + ":" + s.hostHeader);
                Element limits = site->Child("limits");
                // -1 stands for unlimited connections; otherwise maxConnections is written as
                // given.
                limits.SetAttribute("maxConnections",
                                    s.unlimitedConnections ? std::int32_t{-1} : s.maxConnections);
                site->Child("logFile").SetAttribute("enabled", s.logging);
                Commit();
                return 1;
            },
            0);
    }
    // Adds the application "/" + folder, with one virtual directory "/" mapped to physicalPath,
    // then sets its per-location sections. Returns 0 if the site id is not found.
    std::optional<std::int32_t> CreateSiteFolder(const web::FolderSettings& f) override
    {
        return Guard<std::int32_t>(
            [&] {
                Automation sites = Sites();
                std::optional<Element> site = FindSite(sites, f.siteNumber);
                if (!site)
                    return 0;
                const std::string path = "/" + f.folder;
                Automation applications = site->Collection();
                Element application(applications.CallMethod("CreateNewElement",
                                                            {Value(std::string("application"))}));
                application.SetAttribute("path", path);
                if (!f.applicationPool.empty())
                    application.SetAttribute("applicationPool", f.applicationPool);
                Automation directories = application.Collection();
                Element directory(directories.CallMethod("CreateNewElement",
                                                         {Value(std::string("virtualDirectory"))}));
                directory.SetAttribute("path", std::string("/"));
                directory.SetAttribute("physicalPath", f.physicalPath);
                // The directory joins the application's collection before the application joins
                // the site's collection.
                directories.CallMethod("AddElement", {Variant(directory.Object())});
                applications.CallMethod("AddElement", {Variant(application.Object())});
                // Built from the site's name, not its id. Site "Shop" with folder "api" gives
                // "MACHINE/WEBROOT/APPHOST/Shop/api".
                const std::string location =
                    std::string(kRootPath) + "/" + TextOf(site->Attribute("name")) + path;
                Section("system.webServer/directoryBrowse", location)
                    .SetAttribute("enabled", f.directoryBrowsing);
                Section("system.webServer/defaultDocument", location)
                    .SetAttribute("enabled", f.enableDefaultDocument);
                Section("system.webServer/security/authentication/anonymousAuthentication",
                        location)
                    .SetAttribute("enabled", f.anonymousAccess);
                Section("system.webServer/security/authentication/windowsAuthentication", location)
                    .SetAttribute("enabled", f.ntlmAuthentication);
                Section("system.webServer/security/authentication/basicAuthentication", location)
                    .SetAttribute("enabled", f.basicAuthentication);
                AddMimeMap(location, f.mimeMap);
                Commit();
                return 1;
            },
            0);
    }
    // Removes the first application whose path is "/" + folder. An empty folder therefore matches
    // the root application "/". Returns 1 after committing, or 0 if the site or the application is
    // not there.
    std::optional<std::int32_t> DeleteSiteFolder(std::int32_t site,
                                                 const std::string& folder) override
    {
        return Guard<std::int32_t>(
            [&] {
                Automation sites = Sites();
                std::optional<Element> found = FindSite(sites, site);
                if (!found)
                    return 0;
                Automation applications = found->Collection();
                for (std::int32_t i = 0; i < Count(applications); ++i) {
                    if (TextOf(Item(applications, i).Attribute("path")) == "/" + folder) {
                        applications.CallMethod("DeleteElement", {Value(i)});
                        Commit();
                        return 1;
                    }
                }
                return 0;
            },
            0);
    }
    // The server-wide anonymous user name. On failure it returns "", which looks the same as an
    // empty name.
    std::optional<std::string> GetAnonUser() override
    {
        return Guard<std::string>(
            [&] {
                return TextOf(
                    Section("system.webServer/security/authentication/anonymousAuthentication",
                            kRootPath)
                        .Attribute("userName"));
            },
            "");
    }
    // The first site whose name matches wins. 0 means no match or a failure; the two cannot be
    // told apart.
    std::optional<std::int32_t> GetSiteIndex(const std::string& description) override
    {
        return Guard<std::int32_t>(
            [&] {
                Automation sites = Sites();
                for (std::int32_t i = 0; i < Count(sites); ++i) {
                    Element site = Item(sites, i);
                    if (TextOf(site.Attribute("name")) == description)
                        return std::get<std::int32_t>(site.Attribute("id").ToMetabaseValue());
                }
                return 0;
            },
            0);
    }
    // Deletes the first site with this id and commits. Returns 0 if no site has that id.
    std::optional<std::int32_t> DeleteSite(std::int32_t site) override
    {
        return Guard<std::int32_t>(
            [&] {
                Automation sites = Sites();
                for (std::int32_t i = 0; i < Count(sites); ++i) {
                    if (SiteId(Item(sites, i)) == site) {
                        sites.CallMethod("DeleteElement", {Value(i)});
                        Commit();
                        return 1;
                    }
                }
                return 0;
            },
            0);
    }
    // Codes 0 and 3 start the site, and 1 and 2 stop it. An unknown site or a code outside 0..3
    // gives 0. Returns 1 once Execute returns.
    std::optional<std::int32_t> ControlSite(std::int32_t site, std::int32_t code) override
    {
        return Guard<std::int32_t>(
            [&] {
                Automation sites = Sites();
                std::optional<Element> found = FindSite(sites, site);
                // This server has no paused state: continue starts, pause stops.
                if (!found || code < 0 || code > 3)
                    return 0;
                found->RunMethod(code == 0 || code == 3 ? "Start" : "Stop");
                return 1;
            },
            0);
    }
    // The lowest id no site uses, or -1 on failure.
    std::optional<std::int32_t> GetUniqueAccountId() override
    {
        return Guard<std::int32_t>([&] { return FreeSiteId(); }, -1);
    }
    // Shifts the server's state 0..3 to 1..4; for example, state 2 gives 3. Any other state gives
    // -1, the same as a missing site.
    std::optional<std::int32_t> GetSiteState(std::int32_t site) override
    {
        return Guard<std::int32_t>(
            [&] {
                Automation sites = Sites();
                std::optional<Element> found = FindSite(sites, site);
                if (!found)
                    return -1;
                // Starting, started, stopping, stopped as the version-6 Status numbers them.
                const std::int32_t state =
                    std::get<std::int32_t>(found->Attribute("state").ToMetabaseValue());
                return state >= 0 && state <= 3 ? state + 1 : -1;
            },
            -1);
    }

private:
    // Catches only MetabaseError and std::bad_variant_access; any other exception reaches the
    // caller.
    template <typename T, typename Body>
    std::optional<T> Guard(Body body, T failure)
    {
        try {
            return body();
        } catch (const MetabaseError&) {
            return failure;
        } catch (const std::bad_variant_access&) {
            return failure;
        }
    }
    // Built on first use and kept for the life of the single backend. Every method therefore
    // shares one manager and its pending edits, so whichever method commits next writes all of
    // them. CommitPath points commits at the server level.
    Automation& Manager()
    {
        if (!m_manager) {
            ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            m_manager.emplace(
                Automation::Create(L"Microsoft.ApplicationHost.WritableAdminManager"));
            m_manager->PutProperty("CommitPath", Value(std::string(kRootPath)));
        }
        return *m_manager;
    }
    // The path is either kRootPath, for server-wide sections, or a site/folder location from
    // CreateSiteFolder.
    Element Section(const std::string& name, const std::string& path)
    {
        return Element(Manager().CallMethod("GetAdminSection", {Value(name), Value(path)}));
    }
    Automation Sites() { return Section("system.applicationHost/sites", kRootPath).Collection(); }
    void Commit() { Manager().CallMethod("CommitChanges", {}); }
    // Throws std::bad_variant_access if the id is not stored as an int32.
    static std::int32_t SiteId(Element site)
    {
        return std::get<std::int32_t>(site.Attribute("id").ToMetabaseValue());
    }
    // A linear scan that returns the first site with a matching id. Count is re-read on every
    // pass.
    std::optional<Element> FindSite(Automation& sites, std::int32_t id)
    {
        for (std::int32_t i = 0; i < Count(sites); ++i) {
            Element site = Item(sites, i);
            if (SiteId(site) == id)
                return site;
        }
        return std::nullopt;
    }
    // The site itself for an empty folder, else the application of that path; the attributes
    // are this server's own names.
    Element FolderElement(std::int32_t id, const std::string& folder)
    {
        Automation sites = Sites();
        std::optional<Element> site = FindSite(sites, id);
        // This throw, like the one for a missing folder, ends up as the caller's failure value
        // through Guard.
        if (!site)
            throw MetabaseError("no site");
        if (folder.empty())
            return *site;
        Automation applications = site->Collection();
        for (std::int32_t i = 0; i < Count(applications); ++i) {
            Element application = Item(applications, i);
            if (TextOf(application.Attribute("path")) == "/" + folder)
                return application;
        }
        throw MetabaseError("no folder");
    }
    // Counts up from 1 and returns the first id with no site. Ids 1, 2 and 4 give 3. Each probe
    // rescans the whole collection.
    std::int32_t FreeSiteId()
    {
        Automation sites = Sites();
        for (std::int32_t id = 1;; ++id) {
            if (!FindSite(sites, id))
                return id;
        }
    }
    // The information is "address:port:host", as CreateSite builds it.
    void AddBinding(Automation& bindings, const std::string& protocol,
                    const std::string& information)
    {
        Element binding(bindings.CallMethod("CreateNewElement", {Value(std::string("binding"))}));
        binding.SetAttribute("protocol", protocol);
        binding.SetAttribute("bindingInformation", information);
        bindings.CallMethod("AddElement", {Variant(binding.Object())});
    }
    // Entries are split by commas, and each entry splits at its first "=".
    // ".json=application/json,.log" gives (".json", "application/json") and (".log", ""). An empty
    // map returns before the section is opened.
    void AddMimeMap(const std::string& location, const std::string& mimeMap)
    {
        if (mimeMap.empty())
            return;
        Automation entries = Section("system.webServer/staticContent", location).Collection();
        for (const std::string& entry : setup::rtl::FromCommaText(mimeMap)) {
            const std::size_t equals = entry.find('=');
            Element mime(entries.CallMethod("CreateNewElement", {Value(std::string("mimeMap"))}));
            mime.SetAttribute("fileExtension", entry.substr(0, equals));
            mime.SetAttribute("mimeType",
                              equals == std::string::npos ? "" : entry.substr(equals + 1));
            entries.CallMethod("AddElement", {Variant(mime.Object())});
        }
    }

    // Empty until Manager runs for the first time.
    std::optional<Automation> m_manager;
};

}  // namespace

// One backend per process, built on the first call; a function-local static is initialised once,
// even if threads race for it.
web::IIis7Helper& Backend()
{
    static AppHostBackend backend;
    return backend;
}

}  // namespace standins::iis7helper
