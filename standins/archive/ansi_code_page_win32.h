// The process's ANSI code page, with Windows' best-fit spelling of what it lacks.
#pragma once

#include "standins/archive/ansi_code_page.h"

namespace standins::archive {

class Win32AnsiCodePage final : public IAnsiCodePage
{
public:
    std::string Character(std::u16string_view character) const override;
};

}  // namespace standins::archive
