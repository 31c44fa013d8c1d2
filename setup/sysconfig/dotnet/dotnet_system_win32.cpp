/*
 * Reaches the .NET tools and packages for the dotnet statements on Windows. Programs run through
 * the launcher given at construction. The assembly-cache tool and its configuration come from
 * resources in m_resources and are written as new files. A package's assembly names and versions
 * are read from its MsiAssembly and MsiAssemblyName tables through the Windows Installer database
 * calls.
 */
#include "setup/sysconfig/dotnet/dotnet_system_win32.h"

#include "core/own_names.h"
#include "setup/engine/system/resource_file_win32.h"
#include "setup/rtl/exceptions.h"
#include "setup/sysconfig/installer/msi_api.h"

namespace setup::sysconfig::dotnet {

namespace {

using installer::MsiApi;
using installer::UniqueMsiHandle;

// Field 1 of every row; none when the query cannot be opened or run.
std::optional<std::vector<std::string>> FirstFields(MSIHANDLE database, const std::string& query)
{
    UniqueMsiHandle view;
    // Both the open and the execute must succeed. A missing table makes the open fail, so the
    // caller gets none rather than an empty list.
    if (MsiApi().MsiDatabaseOpenViewA(database, query.c_str(), view.Put()) != ERROR_SUCCESS ||
        MsiApi().MsiViewExecute(view.Get(), 0) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<std::string> fields;
    UniqueMsiHandle row;
    // Rows are fetched until a fetch returns anything but ERROR_SUCCESS, and whatever was gathered
    // by then is the result.
    while (MsiApi().MsiViewFetch(view.Get(), row.Put()) == ERROR_SUCCESS)
        fields.push_back(installer::RecordString(row.Get(), 1));
    MsiApi().MsiViewClose(view.Get());
    return fields;
}

}  // namespace

int Win32DotNetSystem::RunProgram(const std::string& program, const std::string& parameters,
                                  const std::string& folder)
{
    return m_runner(program, parameters, folder);
}

bool Win32DotNetSystem::FileExists(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    // A folder at the path counts as missing.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string Win32DotNetSystem::WriteAssemblyCacheTool(const std::string& folder)
{
    const std::string_view tool = engine::ResourceData(m_resources, "MGAC");
    const std::string_view configuration = engine::ResourceData(m_resources, "MGACEX");
    // The configuration is found by the tool's own name, so both take one free name together.
    for (unsigned attempt = 0; attempt < core::kFreeNameTries; ++attempt) {
        const std::string path = folder + core::FreeNameTry("mgac", ".exe", attempt);
        core::FileIdentity toolMade;
        if (engine::WriteNewFile(path, tool, toolMade) != core::NewFileResult::Created)
            continue;
        core::FileIdentity configurationMade;
        try {
            if (engine::WriteNewFile(path + ".config", configuration, configurationMade) ==
                core::NewFileResult::Created)
                return path;
        } catch (...) {
            // Anything thrown while writing the configuration still removes the tool just made
            // before passing on.
            engine::RemoveWrittenFile({path, toolMade});
            throw;
        }
        engine::RemoveWrittenFile({path, toolMade});
    }
    // Reached only when every try failed; the error names the first try's file.
    throw rtl::EFCreateError(folder + "mgac.exe");
}

std::optional<PackageAssemblies> Win32DotNetSystem::ReadPackageAssemblies(
    const std::string& package)
{
    UniqueMsiHandle database;
    if (MsiApi().MsiOpenDatabaseA(package.c_str(), nullptr /* read-only */, database.Put()) !=
        ERROR_SUCCESS)
        return std::nullopt;
    const auto components = FirstFields(database.Get(), "SELECT * FROM  `MsiAssembly`");
    if (!components)
        return std::nullopt;
    PackageAssemblies assemblies;
    // Each component gets two queries on MsiAssemblyName, one for its Name rows and one for its
    // Version rows. Rows under other names, such as Culture, are never read.
    for (const std::string& component : *components) {
        const std::string query = "SELECT `Value` FROM  `MsiAssemblyName` WHERE `Component_`='" +
                                  component + "' AND `Name`=";
        const auto names = FirstFields(database.Get(), query + "'Name'");
        const auto versions = FirstFields(database.Get(), query + "'Version'");
        // A failed query for any component makes the whole result none, not a partial list.
        if (!names || !versions)
            return std::nullopt;
        assemblies.names.insert(assemblies.names.end(), names->begin(), names->end());
        assemblies.versions.insert(assemblies.versions.end(), versions->begin(), versions->end());
    }
    return assemblies;
}

}  // namespace setup::sysconfig::dotnet
