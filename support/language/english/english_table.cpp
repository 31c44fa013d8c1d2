/*
 * Builds the English table once by copying its stretches into one vector, in a fixed order with
 * the product block twice, keeps that vector in a function-local static for the program's
 * lifetime, and hands out spans into it.
 */
#include "support/language/english/english_rows.h"
#include "support/language/shipped_tables.h"

#include <vector>

namespace language {
namespace {

std::vector<LanguageRow> JoinEnglishRows()
{
    const std::span<const LanguageRow> stretches[] = {
        english::Head(),
        english::ProductBlock(),
        english::ProductBlock(),
        english::Features(),
        english::Dialogs(),
        english::FreeSpace(),
        english::Algorithms(),
        english::MainWindow(),
        english::ResultCodes(),
        english::LogFile(),
        english::Common(),
        english::Tail(),
        english::LaterResultCodes(),
        english::LaterAlgorithms(),
    };
    std::vector<LanguageRow> all;
    for (const auto& stretch : stretches)
        all.insert(all.end(), stretch.begin(), stretch.end());
    return all;
}

}  // namespace

std::span<const LanguageRow> EnglishRows() noexcept
{
    // If this first-use allocation throws, the exception leaves a noexcept function, so
    // std::terminate is called.
    static const std::vector<LanguageRow> all = JoinEnglishRows();
    return all;
}

}  // namespace language
