// The stretches of the English table, in the German table's order; EnglishRows() joins them the
// same way, the product block twice.
#pragma once

#include "support/language/text_table.h"

#include <span>

namespace language::english {

std::span<const LanguageRow> Head() noexcept;
std::span<const LanguageRow> ProductBlock() noexcept;
std::span<const LanguageRow> Features() noexcept;
std::span<const LanguageRow> Dialogs() noexcept;
std::span<const LanguageRow> FreeSpace() noexcept;
std::span<const LanguageRow> Algorithms() noexcept;
std::span<const LanguageRow> MainWindow() noexcept;
std::span<const LanguageRow> ResultCodes() noexcept;
std::span<const LanguageRow> LogFile() noexcept;
std::span<const LanguageRow> Common() noexcept;
std::span<const LanguageRow> Tail() noexcept;
std::span<const LanguageRow> LaterResultCodes() noexcept;
std::span<const LanguageRow> LaterAlgorithms() noexcept;

}  // namespace language::english
