// The list view's window under Wine: a Shift+click that selects 5,000 items against a click on one
// item, each with the change handler a page runs (it reads the selection). The window tells of
// every item of the range; the list reads the states and runs the handler once per action, so the
// ratio stays small. Usage: list_select_bench [items] [rounds] (default 5000 and 5).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support_win32.h"
#include "setup/forms/class_builder.h"
#include "setup/ui/controls/list_view.h"
#include "setup/ui/framework/application.h"
#include "setup/ui/framework/form.h"
#include "setup/ui/framework/message_loop_win32.h"
#include "setup/ui/framework/timer.h"
#include "setup/ui/framework/window_peer_win32.h"
#include "setup/ui/pages/page_windows_win32.h"

namespace {

using namespace setup;

// A page whose handler reads the selection, as a wizard page's does.
class TBenchPage : public ui::TForm
{
public:
    FORMS_CLASS_INFO()
    using TForm::TForm;
    void ListChange(forms::TObject* sender, std::int32_t, ui::TItemChange)
    {
        ++runs;
        selectedSeen = static_cast<ui::TCustomListView*>(sender)->SelectedIndexes().size();
    }
    int runs = 0;
    std::size_t selectedSeen = 0;
};

const forms::ClassInfo& TBenchPage::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<TBenchPage>("TBenchPage", &ui::TForm::StaticClass())
            .Method("ListChange", &TBenchPage::ListChange)
            .Build();
    return info;
}

// A click on the item's caption, with the keys held, until the list has told its handler.
void Click(ui::TApplication& app, HWND window, int item, WPARAM keys)
{
    RECT label{};
    label.left = LVIR_LABEL;
    ::SendMessageA(window, LVM_GETITEMRECT, static_cast<WPARAM>(item),
                   reinterpret_cast<LPARAM>(&label));
    const LPARAM at = MAKELPARAM(label.left + 4, (label.top + label.bottom) / 2);
    ::SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
    ::SendMessageA(window, WM_LBUTTONUP, keys, at);
    app.ProcessMessages();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int items = argc > 1 ? std::max(2, std::atoi(argv[1])) : 5000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    ui::Win32PeerFactory factory;
    ui::Win32MessageLoop loop;
    ui::Win32TimerService timers;
    ui::TApplication app(loop, &factory, &timers);
    loop.SetApplication(&app);
    TBenchPage page(nullptr);
    app.AddForm(page);
    page.SetBounds(0, 0, 400, 300);
    auto* list = new ui::TCustomListView(&page);
    list->SetParent(&page);
    list->SetBounds(0, 0, 380, 280);
    // No caption edit starts from a click on a selected item.
    list->readOnly = true;
    list->SetViewStyle(ui::vsReport);
    list->SetMultiSelect(true);
    list->SetColumns({ui::TListColumn{"Name", 200}});
    std::vector<ui::TListItem> entries(static_cast<std::size_t>(items));
    for (int i = 0; i < items; ++i)
        entries[static_cast<std::size_t>(i)].caption = "item " + std::to_string(i);
    list->SetItems(std::move(entries));
    static_cast<forms::TMethod&>(list->onChange) = {
        TBenchPage::StaticClass().FindMethod("ListChange"), &page};
    page.Show();
    app.ProcessMessages();
    HWND window = ui::WindowOf(*list);

    // One item, another each time so that the selection moves.
    std::vector<double> single;
    int singleRuns = 0;
    for (int round = 0; round < rounds; ++round) {
        page.runs = 0;
        const double start = bench::Now();
        Click(app, window, round % 2, 0);
        single.push_back(bench::Now() - start);
        singleRuns += page.runs;
    }
    // From the first item to the last.
    std::vector<double> range;
    int rangeRuns = 0;
    bool wholeRange = true;
    for (int round = 0; round < rounds; ++round) {
        list->SetItemIndex(0);
        ::SendMessageA(window, LVM_SETSELECTIONMARK, 0, 0);
        ::SendMessageA(window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(items - 1), FALSE);
        app.ProcessMessages();
        page.runs = 0;
        const double start = bench::Now();
        Click(app, window, items - 1, MK_SHIFT);
        range.push_back(bench::Now() - start);
        rangeRuns += page.runs;
        wholeRange = wholeRange && page.selectedSeen == static_cast<std::size_t>(items);
    }
    app.RemoveForm(page);

    const double one = Median(single);
    const double many = Median(range);
    std::printf("click on one item:             %8.2f ms  (handler runs per click: %.1f)\n",
                one * 1000, static_cast<double>(singleRuns) / rounds);
    std::printf("Shift+click over %5d items:   %8.2f ms  (handler runs per click: %.1f)%s\n", items,
                many * 1000, static_cast<double>(rangeRuns) / rounds,
                wholeRange ? "" : "  [the handler did not see the whole range]");
    std::printf("ratio range / one item:        %8.1f\n", many / one);
    return wholeRange ? 0 : 1;
}
