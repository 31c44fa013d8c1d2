/*
 * Runs the "Set Access Control" statement: it reads the object's name, kind and account flags from
 * the statement's parameters, refuses names the engine's path and key rules protect, then opens
 * the object and edits its DACL. Parameter 9 grants rights to the accounts flagged in parameters 2
 * to 5; otherwise parameter 10 or 11 rewrites whether the DACL is present. The WOW64 scopes are
 * held for the whole statement, so name resolution and the writes both see the target platform's
 * file system and registry view. Each change is written out by flushing the DACL as the statement
 * goes.
 */
#include "setup/sysconfig/security/statement_access_control.h"

#include "setup/engine/interpreter/statement_refusals.h"
#include "setup/engine/interpreter/statements_support.h"
#include "setup/engine/script/variables.h"
#include "setup/sysconfig/security/security_object.h"

namespace setup::sysconfig::security {

namespace {

using engine::StatementContext;

// Expands variables in parameter n, localizes the result with the given translation slot, and
// normalizes it as a path; the object name uses slot 1 and the account name slot 2.
std::string TranslatedParam(StatementContext& statement, int n, int translationIndex)
{
    const std::string expanded = engine::ExpandedParam(statement, n);
    const std::string localized =
        engine::LocalizeExpanded(statement, expanded, statement.Key(), translationIndex);
    return statement.Vars().NormalizePath(localized);
}

bool FlagParam(StatementContext& statement, int n)
{
    return engine::TextToBool(engine::NormalizedParam(statement, n));
}

// The parameters that say the object's kind; a later kind replaces an earlier one.
constexpr int kFileKind = 12;
constexpr int kShareKind = 13;
constexpr int kRegistryKind = 14;
constexpr int kServiceKind = 15;
constexpr int kPrinterKind = 16;

// The kind parameter of the last kind flag that is set; 0 when no flag is.
int ObjectKind(StatementContext& statement)
{
    // For example, with flags 13 and 15 both set the result is 15, a service; with none set it is
    // 0 and the statement does nothing.
    int kind = 0;
    for (int param = kFileKind; param <= kPrinterKind; ++param) {
        if (FlagParam(statement, param))
            kind = param;
    }
    return kind;
}

Ref<SecurityObject> OpenObject(SecurityContext& context, int kind, const std::wstring& name)
{
    switch (kind) {
        case kFileKind:
            return FileSecurityObject(context, name);
        case kShareKind:
            return ShareSecurityObject(context, name);
        case kRegistryKind:
            return RegistrySecurityObject(context, name);
        case kServiceKind:
            return ServiceSecurityObject(context, name);
        case kPrinterKind:
            return PrinterSecurityObject(context, name);
        default:
            // Any other kind gives an empty Ref, which ends the statement without a change.
            return {};
    }
}

// The statements' root number (0 HKEY_CLASSES_ROOT to 4 HKEY_CURRENT_CONFIG) of a key's name as
// the registry object reads its root; -1 for a root it does not know.
int RegistryRootNumber(const std::wstring& name)
{
    // The order matters: each root's index in this array is its number.
    constexpr std::wstring_view kRoots[] = {L"CLASSES_ROOT", L"CURRENT_USER", L"MACHINE", L"USERS",
                                            L"CONFIG"};
    const std::wstring normalized = NormalizeRegistryRoot(name);
    // Takes the text before the first backslash; when there is none, find returns npos and substr
    // keeps the whole name. So "MACHINE\Software" gives "MACHINE", which is 2, and a bare "USERS"
    // gives 3.
    const std::wstring_view root = std::wstring_view(normalized).substr(0, normalized.find(L'\\'));
    for (int number = 0; number < 5; ++number) {
        if (root == kRoots[number])
            return number;
    }
    return -1;
}

// A list written onto another object than the script named, or onto a root, a key Windows keeps
// or a folder every product shares, would open or close it for everyone.
std::string Refusal(StatementContext& statement, int kind, const std::string& name,
                    const std::wstring& wideName)
{
    // The raw, unexpanded parameter 1 lets the refusal checks compare what the script wrote with
    // the expanded name.
    const std::string written = engine::RawParam(statement, 1);
    switch (kind) {
        case kFileKind:
            return engine::PathRefusal(statement, written, name, engine::PathUse::WholeFolder);
        case kRegistryKind: {
            // keyPath is the text after the first backslash, or empty when the name is a root
            // alone; "MACHINE\Software\Vendor" gives "Software\Vendor".
            const std::size_t separator = name.find('\\');
            const std::string_view keyPath = separator == std::string::npos
                                                 ? std::string_view()
                                                 : std::string_view(name).substr(separator + 1);
            return engine::KeyRefusal(statement, written, RegistryRootNumber(wideName), keyPath);
        }
        default:
            // Shares, services and printers are checked as object names rather than as whole
            // folders.
            return engine::PathRefusal(statement, written, name, engine::PathUse::ObjectName);
    }
}

void Grant(SecurityObject& object, Account& account, bool printer, bool full)
{
    // Every kind other than printers, registry keys, shares and services included, gets the
    // file-rights masks.
    Ref<Acl> dacl = object.Dacl();
    if (printer)
        dacl->GrantPrinterRights(&account, full);
    else
        dacl->GrantFileRights(&account, full);
}

}  // namespace

void SetAccessControlStatement(StatementContext& statement, const AccessControlServices& services)
{
    // Both scopes are undone when the statement returns, on every path.
    const engine::FsRedirectionScope redirection(*services.wow64,
                                                 statement.Engine().TargetPlatform);
    const engine::TargetRegistryViewScope view(*services.wow64, statement.Engine());
    const std::string name = TranslatedParam(statement, 1, 1);
    const std::wstring wideName = services.widen(name);
    const std::string accountName = TranslatedParam(statement, 6, 2);

    const int kind = ObjectKind(statement);
    if (kind == 0)
        return;
    if (const std::string refusal = Refusal(statement, kind, name, wideName); !refusal.empty()) {
        engine::TraceRefusal(statement, refusal);
        return;
    }
    // The context, and the account cache inside it, lives only for this statement.
    SecurityContext context(*services.security);
    const Ref<SecurityObject> object = OpenObject(context, kind, wideName);
    if (!object)
        return;
    const bool printer = kind == kPrinterKind;
    // Fetches the DACL at each call and flushes its pending changes to the object.
    const auto apply = [&object] { object->Dacl()->Flush(); };

    // Parameter 9 takes precedence over 10, and 10 over 11; with none of them set nothing is
    // changed.
    if (FlagParam(statement, 9)) {
        using AccountFactory = Ref<Account> (*)(SecurityContext&, const std::string&);
        // Index i matches parameter 2 + i: everyone, the current user, authenticated users, and
        // the account named by parameter 6, the only factory that uses the name.
        const AccountFactory factories[] = {
            [](SecurityContext& c, const std::string&) { return EveryoneAccount(c); },
            [](SecurityContext& c, const std::string&) { return CurrentUserAccount(c); },
            [](SecurityContext& c, const std::string&) { return AuthenticatedUsersAccount(c); },
            [](SecurityContext& c, const std::string& n) { return AccountByName(c, n); },
        };
        for (int i = 0; i < 4; ++i) {
            if (!FlagParam(statement, 2 + i))
                continue;
            // Flushing the cache before each lookup resolves every account afresh instead of
            // reusing an Account from an earlier step.
            context.FlushAccountCache();
            const Ref<Account> account = factories[i](context, accountName);
            // The read grant (parameter 7) is handled before the full grant (parameter 8), so when
            // both are set the full grant comes second.
            for (const bool full : {false, true}) {
                // The list is applied after each step, granted or not.
                if (FlagParam(statement, full ? 8 : 7))
                    Grant(*object, *account, printer, full);
                apply();
            }
        }
    } else if (FlagParam(statement, 10)) {
        // Writes the DACL present, then absent, then present again, then present with no entries,
        // flushing each state in turn.
        Ref<Acl> dacl = object->Dacl();
        dacl->MakePresent();
        dacl->Flush();
        dacl->MakeAbsent();
        dacl->Flush();
        dacl->MakePresent();
        dacl->Flush();
        dacl->Clear();
        dacl->Flush();
    } else if (FlagParam(statement, 11)) {
        // Writes the DACL present, then leaves it absent.
        Ref<Acl> dacl = object->Dacl();
        dacl->MakePresent();
        dacl->Flush();
        dacl->MakeAbsent();
        dacl->Flush();
    }
}

void RegisterAccessControlStatement(engine::StatementHandlerTable& table,
                                    const AccessControlServices& services)
{
    // The handler keeps its own copy of `services`; the objects it points to must outlive the
    // table.
    table.Register("Set Access Control", [services](StatementContext& statement) {
        SetAccessControlStatement(statement, services);
    });
}

}  // namespace setup::sysconfig::security
