/*
 * Registers the script statements that create, delete, control and query web-server sites and
 * virtual folders. Each statement is bound to a lambda that captures the services by value. Each
 * handler reads its numbered parameters through the engine's normalising, expanding or translating
 * helpers, then fills a settings record or argument list. It hands that to a SiteAdmin built fresh
 * for the statement by StatementAdmin, so IISHOST and SUPPORTDIR are read anew on every run.
 * Results go back into script variables named by a parameter. The folder and property statements
 * hold a redirection scope in a local until they return.
 */
#include "setup/sysconfig/webserver/statements_webserver.h"

#include <optional>

#include "setup/engine/interpreter/statement_refusals.h"
#include "setup/engine/interpreter/statements_support.h"
#include "setup/engine/script/variables.h"
#include "setup/rtl/code_page.h"
#include "setup/sysconfig/webserver/site_admin.h"

namespace setup::sysconfig::webserver {

namespace {

using engine::StatementContext;

// The administration as one statement sees it: the host IISHOST names now.
class StatementAdmin
{
public:
    // Fields initialise in declaration order, so m_bridge is built before m_admin receives it;
    // swapping the two field declarations would hand the admin an unbuilt bridge.
    StatementAdmin(StatementContext& statement, const WebServerStatementServices& services)
        : m_bridge(*services.iis7, statement.Engine().Parts.Get<Iis7HelperFile>(),
                   statement.Vars().Get("SUPPORTDIR")),
          m_admin(*services.metabase, m_bridge, statement.Vars().Get("IISHOST"))
    {}
    // This lets a temporary be used as StatementAdmin(s, services)->Call(...); the temporary, and
    // with it the bridge, lives until the end of that full expression.
    SiteAdmin* operator->() { return &m_admin; }

private:
    Iis7Bridge m_bridge;
    SiteAdmin m_admin;
};

std::string Normalized(StatementContext& statement, int n)
{
    return engine::NormalizedParam(statement, n);
}

// Flag and Number parse the normalised text of parameter n and add no default of their own.
bool Flag(StatementContext& statement, int n)
{
    return engine::TextToBool(Normalized(statement, n));
}

std::int32_t Number(StatementContext& statement, int n)
{
    return engine::TextToInt32(Normalized(statement, n));
}

// Expanded, translated under the index, then normalised.
std::string Translated(StatementContext& statement, int n, int translationIndex)
{
    const std::string expanded = engine::ExpandedParam(statement, n);
    // The translation index picks which translatable field of the statement's key is looked up;
    // CreateVirtualFolder uses 1, 2 and 3 for the folder name, default documents and footer.
    return statement.Vars().NormalizePath(
        engine::LocalizeExpanded(statement, expanded, statement.Key(), translationIndex));
}

// Stored under the upper-cased name, created when missing.
void SetResult(StatementContext& statement, int n, const std::string& value)
{
    // The raw, unexpanded text is used so that the parameter is read as a variable's name rather
    // than replaced by its content.
    const std::string name =
        rtl::AnsiUpperCase(engine::NamedVariable(engine::RawParam(statement, n)));
    statement.Vars().Set(name, value, statement.ResultContext());
}

// Only the first bar splits: "2|Pool|x" gives {"2", "Pool|x"}, and text with no bar gives {text,
// ""}.
std::pair<std::string, std::string> SplitAtBar(const std::string& text)
{
    const std::size_t bar = text.find('|');
    if (bar == std::string::npos)
        return {text, ""};
    return {text.substr(0, bar), text.substr(bar + 1)};
}

// The file-system redirection of a 64-bit target off while the statement runs.
engine::OptionalFsRedirectionScope NoRedirection(StatementContext& statement,
                                                 const WebServerStatementServices& services)
{
    // Redirection stays changed only while the returned object lives, so callers keep it in a
    // named local for the whole statement.
    return {services.wow64, statement.Engine().TargetPlatform};
}

void CreateSite(StatementContext& statement, const WebServerStatementServices& services)
{
    SiteSettings site;
    // Parameters 1 to 15 map in order; the description is the only translated one, and the site
    // number, address, header and ports stay text.
    site.description = Translated(statement, 1, 1);
    site.siteNumber = Normalized(statement, 2);
    site.ipAddress = Normalized(statement, 3);
    site.hostHeader = Normalized(statement, 4);
    site.port = Normalized(statement, 5);
    site.securePort = Normalized(statement, 6);
    site.connectionTimeout = Number(statement, 7);
    site.keepAlive = Flag(statement, 8);
    site.logging = Flag(statement, 9);
    site.enableAsp = Flag(statement, 10);
    site.enableExe = Flag(statement, 11);
    site.unlimitedConnections = Flag(statement, 12);
    site.iis7Flag = Flag(statement, 13);
    site.maxConnections = Number(statement, 14);
    site.serverSize = Number(statement, 15);
    StatementAdmin(statement, services)->CreateSite(site);
}

void CreateVirtualFolder(StatementContext& statement, const WebServerStatementServices& services)
{
    const auto redirection = NoRedirection(statement, services);
    FolderSettings folder;
    folder.folder = Translated(statement, 1, 1);
    // The site number comes from the last parameter, 18; its text form is read again below for the
    // registration tool's argument.
    folder.siteNumber = Number(statement, 18);
    folder.physicalPath = Normalized(statement, 2);
    folder.sourceAccess = Flag(statement, 3);
    folder.readAccess = Flag(statement, 4);
    folder.writeAccess = Flag(statement, 5);
    folder.directoryBrowsing = Flag(statement, 6);
    folder.logVisits = Flag(statement, 7);
    folder.contentIndexed = Flag(statement, 8);
    // Parameter 9 is "isolation|pool", so "3|MyPool" gives isolation 3 and pool "MyPool"; with no
    // bar the pool is empty.
    const auto [isolation, pool] = SplitAtBar(Normalized(statement, 9));
    folder.isolation = engine::TextToInt32(isolation);
    folder.applicationPool = pool;
    // Parameter 10 is "executeLevel|code"; the code after the bar is not stored in the folder
    // record and only chooses the framework folder once the folder exists.
    const auto [executeLevel, aspNet] = SplitAtBar(Normalized(statement, 10));
    folder.executeLevel = engine::TextToInt32(executeLevel);
    folder.enableDefaultDocument = Flag(statement, 11);
    folder.defaultDocuments = Translated(statement, 12, 2);
    folder.documentFooter = Translated(statement, 13, 3);
    folder.anonymousAccess = Flag(statement, 14);
    folder.ntlmAuthentication = Flag(statement, 15);
    folder.basicAuthentication = Flag(statement, 16);
    folder.mimeMap = Normalized(statement, 17);
    // A zero result ends the statement, so the registration tool never runs for a folder that was
    // not created.
    if (StatementAdmin(statement, services)->CreateVirtualFolder(folder) == 0)
        return;
    const std::string version = AspNetVersionFolder(aspNet);
    // No tool runs when the code is empty or "0", or when no runProgram service was supplied.
    if (version.empty() || !services.runProgram)
        return;
    // windowsDir is joined directly, so it must end with a backslash; with "C:\Windows\" and code
    // "2" this gives "C:\Windows\Microsoft.NET\Framework\v2.0.50727".
    const std::string toolFolder =
        statement.Engine().process.windowsDir + "Microsoft.NET\\Framework\\" + version;
    // The argument is -s "w3svc/<site text>/<folder path>", built from the normalised text of
    // parameter 18 rather than its parsed number; the tool runs with its own folder as the working
    // directory.
    services.runProgram(
        toolFolder + "\\aspnet_regiis.exe",
        "-s \"w3svc/" + Normalized(statement, 18) + "/" + FolderPath(folder.folder) + "\"",
        toolFolder);
}

void GetProperty(StatementContext& statement, const WebServerStatementServices& services)
{
    const auto redirection = NoRedirection(statement, services);
    const bool siteLevel = Flag(statement, 1);
    const std::int32_t site = Number(statement, 3);
    // Folder and property name are expanded and then normalised, with no translation step.
    const std::string folder = engine::ExpandedNormalizedParam(statement, 4);
    const std::string name = engine::ExpandedNormalizedParam(statement, 5);
    std::string value;
    StatementAdmin(statement, services)->GetProperty(site, siteLevel, folder, value, name);
    // The value is stored whatever GetProperty reported, so a failed lookup still writes whatever
    // text the admin left in it.
    SetResult(statement, 6, value);
}

void SetProperty(StatementContext& statement, const WebServerStatementServices& services)
{
    const auto redirection = NoRedirection(statement, services);
    const bool siteLevel = Flag(statement, 1);
    const std::int32_t site = Number(statement, 3);
    const std::string folder = engine::ExpandedNormalizedParam(statement, 4);
    const std::string name = engine::ExpandedNormalizedParam(statement, 5);
    const std::string value = engine::ExpandedNormalizedParam(statement, 6);
    // The admin takes the value before the name, in the same order as GetProperty.
    StatementAdmin(statement, services)->SetProperty(site, siteLevel, folder, value, name);
}

}  // namespace

// "" and "0" give an empty result, meaning no registration; "1" and "2" give fixed framework
// folders; any other code, such as "v4.0.30319", is used as the folder name itself.
std::string AspNetVersionFolder(const std::string& code)
{
    if (code.empty() || code == "0")
        return {};
    if (code == "1")
        return "v1.1.4322";
    if (code == "2")
        return "v2.0.50727";
    return code;
}

void RegisterWebServerStatements(engine::StatementHandlerTable& table,
                                 const WebServerStatementServices& services)
{
    // Every closure holds its own copy of services, so whatever those copies point at must outlive
    // the table.
    table.Register("Create IIS Site", [services](StatementContext& s) { CreateSite(s, services); });
    table.Register("Delete IIS Site", [services](StatementContext& s) {
        const std::int32_t site = Number(s, 1);
        StatementAdmin(s, services)->DeleteSite(site);
    });
    table.Register("Control IIS Site", [services](StatementContext& s) {
        const std::int32_t site = Number(s, 1);
        // The control code is parsed from the raw parameter, while the site number goes through
        // normalisation.
        const std::int32_t code = engine::TextToInt32(engine::RawParam(s, 2));
        StatementAdmin(s, services)->ControlSite(site, code);
    });
    table.Register("Create Virtual Folder",
                   [services](StatementContext& s) { CreateVirtualFolder(s, services); });
    table.Register("Delete Virtual Folder", [services](StatementContext& s) {
        const auto redirection = NoRedirection(s, services);
        const std::int32_t site = Number(s, 1);
        const std::string folder = Normalized(s, 2);
        // No folder, or one that lost its name to empty variables, is the site's root.
        const std::string refusal =
            engine::PathRefusal(s, engine::RawParam(s, 2), folder, engine::PathUse::SiteFolder);
        // A non-empty refusal is traced and the statement ends without touching the site.
        if (!refusal.empty()) {
            engine::TraceRefusal(s, refusal);
            return;
        }
        StatementAdmin(s, services)->DeleteVirtualFolder(site, folder);
    });
    table.Register("Get IIS Site List", [services](StatementContext& s) {
        SetResult(s, 1, StatementAdmin(s, services)->GetSiteList());
    });
    table.Register("Get IIS Site Index", [services](StatementContext& s) {
        const std::string description = Translated(s, 1, 1);
        // The index from the admin is written back as decimal text.
        SetResult(s, 2, std::to_string(StatementAdmin(s, services)->GetSiteIndex(description)));
    });
    table.Register("Get IIS Property",
                   [services](StatementContext& s) { GetProperty(s, services); });
    table.Register("Set IIS Property",
                   [services](StatementContext& s) { SetProperty(s, services); });
    table.Register("IIS Anonymous User", [services](StatementContext& s) {
        // The result variable is built from the raw first parameter, not through SetResult's
        // upper-cased name.
        const engine::ResultVariable result(s, engine::RawParam(s, 1));
        result.Assign(StatementAdmin(s, services)->GetAnonymousUser());
    });
}

}  // namespace setup::sysconfig::webserver
