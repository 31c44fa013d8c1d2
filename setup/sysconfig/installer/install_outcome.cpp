/*
 * Turns a Windows Installer return code and the user's cancel into an InstallOutcome, fills in a
 * failure's text, maps the outcome to the starter's number and lays out the trace log's header
 * block. FinishErrorText is meant to run after ApplyInstallerResult, because it only fills a text
 * that is still empty and trims the result. RunResult then reads the flags that the two of them
 * set.
 */
#include "setup/sysconfig/installer/install_outcome.h"

#include <string_view>

namespace setup::sysconfig::installer {

std::string TrimSystemText(std::string text)
{
    while (!text.empty() && (static_cast<unsigned char>(text.back()) < '!' || text.back() == '.'))
        text.pop_back();
    return text;
}

void ApplyInstallerResult(InstallOutcome& outcome, std::uint32_t code, bool cancelRequested,
                          const SystemTextOf& systemText)
{
    switch (code) {
        case kErrorSuccess:
            return;
        case kErrorSuccessRebootRequired:
        case kErrorSuccessRebootInitiated:
            outcome.rebootNeeded = true;
            return;
        default:
            break;
    }
    // Whatever code Windows Installer ended a cancelled run with, the run was cancelled.
    if (cancelRequested) {
        outcome.cancelled = true;
        return;
    }
    outcome.failed = true;
    // Without a text function the text stays empty here, and FinishErrorText fills it later.
    outcome.errorText = systemText ? TrimSystemText(systemText(code)) : std::string();
}

void FinishErrorText(InstallOutcome& outcome, const std::string& lastMessageText,
                     const std::string& generalFailureText)
{
    if (!outcome.failed)
        return;
    if (outcome.errorText.empty())
        outcome.errorText = lastMessageText.empty() ? generalFailureText : lastMessageText;
    // Only a lone period at the very end is dropped. "Setup failed." loses it, while "Error 5.
    // Denied." keeps both periods because its first period is not the last character.
    const auto dot = outcome.errorText.find('.');
    if (dot != std::string::npos && dot + 1 == outcome.errorText.size())
        outcome.errorText.pop_back();
}

int RunResult(const InstallOutcome& outcome)
{
    // Cancel outranks failure, and failure outranks a restart, so an outcome with both failed and
    // rebootNeeded set answers -1.
    if (outcome.cancelled)
        return 0;
    if (outcome.failed)
        return -1;
    return outcome.rebootNeeded ? 2 : 1;
}

std::vector<std::string> InstallHeaderPieces(const InstallHeader& h)
{
    const auto piece = [](std::string_view heading, const std::string& value) {
        std::string text(heading);
        text.append("\r\n").append(value).append("\r\n");
        return text;
    };
    std::string title = "=== ";
    title.append(h.caption).append(": Applying Changes @").append(h.dateTime).append(" ===\r\n");
    // The last, empty piece becomes a lone line end in the log, which closes the block with a
    // blank line.
    return {title,
            piece("*** Variables ***", h.variablesText),
            piece("*** Properties ***", h.propertiesText),
            piece("*** MSI Database ***", h.packagePath),
            piece("*** GUID ***", h.productCode),
            piece("*** Data Directory ***", h.dataFolder),
            piece("*** Media Directory ***", h.mediaPackagePath),
            piece("*** MSI Directory ***", h.packageFolder),
            std::string()};
}

}  // namespace setup::sysconfig::installer
