// Trashwipe's texts and pictures from the shipped language libraries beside the demo's programs,
// put into an environment of the tests' (fixture bin, settings, image library) in place of its
// fake texts.
#pragma once

#include "suite/recyclebin/asked_texts.h"
#include "suite/recyclebin/trashwipe_environment_win32.h"

#include "shipped_languages_win32.h"

namespace demo {

class ShippedTrashwipeTexts
{
public:
    trashwipe::TrashwipeEnvironment Over(const trashwipe::TrashwipeEnvironment& base)
    {
        return {base.module, texts,       &languages, base.settings, base.ui,         base.locator,
                base.source, base.engine, base.clock, base.version,  base.oldBinFiles};
    }

    ProgramFolderLocator locator;
    PrintedMessages messages;
    suite::CVNTLanguageClient languages{
        locator,
        messages,
        {trashwipe::kLanguagePattern, L"7.0.0.0", suite::LanguageLibraryUse::LoadPerCall}};
    trashwipe::ClientTexts texts{languages};
};

}  // namespace demo
