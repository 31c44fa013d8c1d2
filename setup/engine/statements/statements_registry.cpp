/*
 * Implements the four registry and environment statements over the SystemStatementServices
 * interfaces and registers them by name. ReadRegistryStatement reads through IRegistry, turns the
 * status and value into text with RegistryResultText, and for "Read Registry" blanks any result
 * word before assigning the result variable. DeleteRegistryStatement checks the root and the key
 * and value names before deleting a value or a whole key, switching to the 64-bit path when a
 * non-Win32 target is reached under WOW64. GetEnvironmentStatement expands one variable or returns
 * the whole block. Each registered lambda holds a copy of the services struct, so the objects it
 * points to must stay valid while the table can run them.
 */
#include "setup/engine/statements/statements_registry.h"

#include <cstring>

#include "setup/engine/interpreter/statements_support.h"
#include "setup/engine/script/empty_variable_names.h"
#include "setup/engine/script/variables.h"
#include "setup/engine/system/registry_removal_target.h"

namespace setup::engine {

namespace {

// Kept in step with the words RegistryResultText returns; a stored text value that equals one of
// them is treated as a word too.
constexpr const char* kResultWords[] = {"NO$KEY", "NO$VALUE", "UNKNOWN$TYPE", "BINARY$VALUE",
                                        "READ$ERROR"};

bool IsKnownRoot(std::int32_t root)
{
    // Only 0-4 pass; negatives and 5 or more are rejected before any registry call.
    return root >= 0 && root < kRegistryRootCount;
}

// Text values end at their first NUL.
std::string StoredText(const std::string& data)
{
    // With no NUL, find gives npos and substr keeps the whole string; "abc\0\0" gives "abc".
    return data.substr(0, data.find('\0'));
}

}  // namespace

std::string RegistryResultText(RegistryReadStatus status, const RegistryValue& value)
{
    // A status other than Found maps straight to its word and the value is not looked at.
    switch (status) {
        case RegistryReadStatus::NoKey:
            return "NO$KEY";
        case RegistryReadStatus::NoValue:
            return "NO$VALUE";
        case RegistryReadStatus::ReadError:
            return "READ$ERROR";
        case RegistryReadStatus::Found:
            break;
    }
    switch (value.type) {
        case kRegSz:
        case kRegExpandSz:
            return StoredText(value.data);
        // The first four bytes are copied in host byte order and read as signed, so stored
        // 0xFFFFFFFF prints "-1"; fewer than four bytes counts as a read error.
        case kRegDword: {
            if (value.data.size() < 4)
                return "READ$ERROR";
            std::uint32_t bits = 0;
            std::memcpy(&bits, value.data.data(), 4);
            return std::to_string(static_cast<std::int32_t>(bits));
        }
        case kRegBinary:
            return "BINARY$VALUE";
        // Multi-string, QWORD and every other type land here.
        default:
            return "UNKNOWN$TYPE";
    }
}

bool IsRegistryResultWord(const std::string& text)
{
    for (const char* word : kResultWords) {
        if (text == word)
            return true;
    }
    return false;
}

void ReadRegistryStatement(StatementContext& statement, const SystemStatementServices& services,
                           bool checkWords)
{
    // The scope object lives until the function returns, so the read happens inside it.
    const TargetRegistryViewScope view(*services.wow64, statement.Engine());
    const ResultVariable result(statement, RawParam(statement, 1));
    const std::int32_t root = TextToInt32(RawParam(statement, 2));
    const std::string keyPath = NormalizedParam(statement, 3);
    const std::string valueName = NormalizedParam(statement, 4);
    // An unknown root reports NO$KEY without touching the registry.
    std::string text = "NO$KEY";
    if (IsKnownRoot(root)) {
        RegistryValue value;
        RegistryReadStatus status;
        // An exception from the registry becomes READ$ERROR instead of leaving the statement.
        try {
            status = services.registry->ReadValue(root, keyPath, valueName,
                                                  statement.Engine().RegistryViewFlag, value);
        } catch (const std::exception&) {
            status = RegistryReadStatus::ReadError;
        }
        text = RegistryResultText(status, value);
    }
    // "Read Registry" gives an empty result for any word; "Check Registry" keeps it so the script
    // can test it.
    if (!checkWords && IsRegistryResultWord(text))
        text.clear();
    result.Assign(text);
}

void DeleteRegistryStatement(StatementContext& statement, const SystemStatementServices& services)
{
    const std::string& platform = statement.Engine().TargetPlatform;
    const TargetRegistryViewScope view(*services.wow64, statement.Engine());
    const std::uint32_t registryView = statement.Engine().RegistryViewFlag;
    const std::int32_t root = TextToInt32(RawParam(statement, 1));
    if (!IsKnownRoot(root))
        return;  // an unknown root is no licence to delete under another one
    // A key or value whose name was lost to variables that expanded to nothing would take its
    // parent, or another value, in its place.
    const bool wholeKey = TextToBool(RawParam(statement, 4));
    const ScriptVariables& variables = statement.Vars();
    // The value name is checked only for a single-value delete, since a whole-key delete ignores
    // parameter 3.
    if (LosesNameToEmptyVariables(variables, RawParam(statement, 2), kKeySeparators) ||
        (!wholeKey && LosesNameToEmptyVariables(variables, RawParam(statement, 3), kKeySeparators)))
        return;
    const std::string keyPath = NormalizedParam(statement, 2);
    if (wholeKey) {
        if (!IsRemovableRegistryKey(root, keyPath))
            return;  // the root itself, or a key Windows keeps under it
        // A non-Win32 target under WOW64 goes to DeleteKeyTree64, which takes no view flag.
        if (platform != "Win32" && services.wow64->IsWow64())
            services.registry->DeleteKeyTree64(root, keyPath);
        else
            services.registry->DeleteKeyTree(root, keyPath, registryView);
        return;
    }
    services.registry->DeleteValue(root, keyPath, NormalizedParam(statement, 3), registryView);
}

void GetEnvironmentStatement(StatementContext& statement, const SystemStatementServices& services)
{
    const std::string name = ExpandedParam(statement, 1);
    // An empty name yields the whole block; otherwise the name is wrapped in percent signs and
    // expanded as one reference.
    const std::string text = name.empty() ? services.environment->BlockText()
                                          : services.environment->Expand("%" + name + "%");
    ResultVariable(statement, RawParam(statement, 2)).Assign(text);
}

void RegisterRegistryStatements(StatementHandlerTable& table,
                                const SystemStatementServices& services)
{
    // Both read statements share one body and differ only in checkWords.
    table.Register("Read Registry",
                   [services](StatementContext& s) { ReadRegistryStatement(s, services, false); });
    table.Register("Check Registry",
                   [services](StatementContext& s) { ReadRegistryStatement(s, services, true); });
    table.Register("Delete Registry",
                   [services](StatementContext& s) { DeleteRegistryStatement(s, services); });
    table.Register("Get Environment",
                   [services](StatementContext& s) { GetEnvironmentStatement(s, services); });
}

}  // namespace setup::engine
