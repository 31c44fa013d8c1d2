// The notification-area icons over a recording shell: what each property puts into the record,
// which calls reach the shell, the callbacks of the hidden window and the choice of balloon.
#include <gtest/gtest.h>

#include "setup/forms/class_builder.h"
#include "setup/ui/controls/graphic_controls.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/framework/application.h"
#include "setup/ui/framework/ico_directory.h"
#include "setup/ui/framework/image_list.h"
#include "setup/ui/framework/picture.h"
#include "setup/ui/tests/graphic_files.h"
#include "setup/ui/tests/recording_fakes.h"
#include "setup/ui/tests/tray_fakes.h"
#include "setup/ui/tray/balloon_forms.h"
#include "setup/ui/tray/sx_tray_icon.h"
#include "setup/ui/tray/tray_icon.h"

namespace setup::ui::testing {
namespace {

using tray::NotifyMessage;
using Messages = std::vector<NotifyMessage>;

// A form whose published handlers count the icons' events.
struct TrayWatcher : TForm
{
    FORMS_CLASS_INFO()
    using TForm::TForm;
    std::vector<std::string> events;
    void Clicked(forms::TObject*) { events.push_back("click"); }
    void DoubleClicked(forms::TObject*) { events.push_back("double click"); }
    void Animated(forms::TObject*) { events.push_back("animate"); }
    void BalloonClicked(forms::TObject*) { events.push_back("balloon click"); }
    void BalloonTimedOut(forms::TObject*) { events.push_back("balloon timeout"); }
    void BalloonHidden(forms::TObject*) { events.push_back("balloon hide"); }
    void BalloonShown(forms::TObject*) { events.push_back("balloon show"); }
    void Failed(forms::TObject*, bool& retry)
    {
        events.push_back("fail");
        // Post-decrement: with retriesLeft 2 the answers are retry, retry, then stop, so three
        // failures in all.
        retry = retriesLeft-- > 0;
    }
    int retriesLeft = 0;

    template <class Event>
    void Bind(Event& event, const char* method)
    {
        // The name must be one registered in StaticClass below; the lookup pairs that method with
        // this form as the event's target.
        static_cast<forms::TMethod&>(event) = {StaticClass().FindMethod(method), this};
    }
};

const forms::ClassInfo& TrayWatcher::StaticClass()
{
    // Each handler is published under its own name on top of TForm's class, which is what Bind's
    // FindMethod searches.
    static const forms::ClassInfo info =
        forms::ClassBuilder<TrayWatcher>("TTrayWatcher", &TForm::StaticClass())
            .Method("Clicked", &TrayWatcher::Clicked)
            .Method("DoubleClicked", &TrayWatcher::DoubleClicked)
            .Method("Animated", &TrayWatcher::Animated)
            .Method("BalloonClicked", &TrayWatcher::BalloonClicked)
            .Method("BalloonTimedOut", &TrayWatcher::BalloonTimedOut)
            .Method("BalloonHidden", &TrayWatcher::BalloonHidden)
            .Method("BalloonShown", &TrayWatcher::BalloonShown)
            .Method("Failed", &TrayWatcher::Failed)
            .Build();
    return info;
}

class TrayIconTest : public ::testing::Test
{
protected:
    TrayIconTest()
    {
        // A new icon takes this title as its tip until a hint is set, and reaches the recording
        // shell through trayPlatform.
        application.title = "Product Setup";
        application.trayPlatform = &shell;
        application.AddForm(form);
    }

    ScriptedLoop loop;
    ManualTimers timers;
    // Declared after loop and timers, so both exist when the application is built; shell is linked
    // in the constructor body, once it exists.
    TApplication application{loop, nullptr, &timers};
    RecordingTrayPlatform shell;
    TrayWatcher form;
};

TEST_F(TrayIconTest, TextsAreCutToTheRecordsFields)
{
    tray::TTrayIcon icon(&form);
    EXPECT_EQ(icon.Data().tip, "Product Setup");  // the application's title until a hint is set
    EXPECT_EQ(icon.Data().callbackMessage, 1025u);
    // The id is the hidden window's handle, which the recording platform numbers from 0x100, so it
    // is never 0.
    EXPECT_EQ(icon.Data().id, static_cast<std::uint32_t>(icon.Data().window));
    EXPECT_NE(icon.Data().window, 0u);

    icon.SetHint(std::string(200, 'h'));
    // A 200-character hint is cut to the 127 characters the tip field holds.
    EXPECT_EQ(icon.Data().tip, std::string(127, 'h'));
    EXPECT_TRUE(icon.Data().flags & tray::kNifTip);
    icon.SetHint("");
    // An empty hint clears the tip flag rather than sending an empty tip.
    EXPECT_FALSE(icon.Data().flags & tray::kNifTip);

    icon.SetBalloonHint(std::string(300, 't'));
    icon.SetBalloonTitle(std::string(100, 'T'));
    // 300 characters are cut to 255 and a 100-character title to 63.
    EXPECT_EQ(icon.Data().info, std::string(255, 't'));
    EXPECT_EQ(icon.Data().infoTitle, std::string(63, 'T'));
    EXPECT_EQ(icon.Data().infoFlags, 0u);
    EXPECT_EQ(icon.Data().timeout, 3000u);
    // Neither text shows a balloon by itself.
    EXPECT_FALSE(icon.Data().flags & tray::kNifInfo);
    // Only ShowBalloonTip sets the info flag; the warning flag then arrives as 2 in infoFlags.
    icon.balloonFlags = tray::bfWarning;
    EXPECT_TRUE(icon.ShowBalloonTip());
    EXPECT_TRUE(icon.Data().flags & tray::kNifInfo);
    EXPECT_EQ(icon.Data().infoFlags, 2u);
}

TEST_F(TrayIconTest, ShowingTwiceAddsOnceAndRefusalsRaise)
{
    {
        tray::TTrayIcon icon(&form);
        icon.SetVisible(true);
        icon.SetVisible(true);
        // Two SetVisible(true) calls send one add in total, preceded by one modify.
        EXPECT_EQ(shell.Messages(), (Messages{tray::nimModify, tray::nimAdd}));
        // 7 is the recording platform's ApplicationIcon.
        EXPECT_EQ(shell.calls.back().data.icon, 7u);  // no icon of its own: the application's
        icon.SetVisible(false);
        EXPECT_EQ(shell.Messages().back(), tray::nimDelete);
    }
    struct Case
    {
        bool show;
        const char* message;
    };
    for (const Case c : {Case{true, "Cannot create shell notification icon"},
                         Case{false, "Cannot remove shell notification icon"}}) {
        tray::TTrayIcon icon(&form);
        // The hide case shows the icon while the shell still accepts, so the refusal meets the
        // delete.
        if (!c.show)
            icon.SetVisible(true);
        shell.refuse = true;
        try {
            icon.SetVisible(c.show);
            // Reached only when SetVisible did not throw.
            ADD_FAILURE() << c.message;
        } catch (const tray::EOutOfResources& failure) {
            EXPECT_STREQ(failure.what(), c.message);
        }
        // Reset before the icon leaves scope, so its destruction and the next case meet an
        // accepting shell.
        shell.refuse = false;
    }
}

TEST_F(TrayIconTest, AnimationRunsThroughTheImagesAndStopsOnTheFrameShown)
{
    TImageList images(&form);
    images.SetWidth(4);
    images.SetHeight(4);
    TBitmap strip;
    // A 12 x 4 strip whose blue is 10 + x / 4, so the three 4-pixel frames have blue 10, 11 and
    // 12.
    strip.LoadFromBytes(BmpFile(12, 4, [](int x, int) {
        return htmlview::Rgb{0, 0, static_cast<std::uint8_t>(10 + x / 4)};
    }));
    images.Add(strip);
    tray::TTrayIcon icon(&form);
    form.Bind(icon.onAnimate, "Animated");
    icon.SetIcons(&images);
    icon.SetAnimate(true);
    // Animation runs only while the icon is visible.
    EXPECT_FALSE(icon.AnimationRunning());  // only while visible
    icon.SetVisible(true);
    ASSERT_TRUE(icon.AnimationRunning());
    // The one running timer ticks every 1000 units.
    EXPECT_EQ(timers.running.begin()->second.first, 1000u);

    std::vector<int> shown;
    for (int tick = 0; tick < 4; ++tick) {
        timers.TickAll();
        shown.push_back(icon.IconIndex());
    }
    // From index 0 each tick steps one frame and wraps after index 2.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(form.events.size(), 4u);
    // The last frame shown is index 1, blue 11; its handle is the newest one made.
    EXPECT_EQ(shell.icons.back(), "pixels 11");
    EXPECT_EQ(shell.calls.back().data.icon, 999 + shell.icons.size());

    icon.SetAnimate(false);
    EXPECT_FALSE(icon.AnimationRunning());
    // Hiding and showing again keeps the frame the animation stopped on.
    icon.SetVisible(false);
    icon.SetVisible(true);
    // Still frame 1 after hiding and showing, as the animation stopped there.
    EXPECT_EQ(shell.icons.back(), "pixels 11");
}

TEST_F(TrayIconTest, ABalloonTheShellTookAwayDoesNotComeBack)
{
    for (const std::uint32_t notification :
         {tray::kNinBalloonHide, tray::kNinBalloonTimeout, tray::kNinBalloonUserClick}) {
        tray::TTrayIcon icon(&form);
        icon.SetVisible(true);
        icon.SetBalloonHint("Done");
        icon.ShowBalloonTip();
        shell.Send(tray::kTrayCallbackMessage, 0, notification);
        icon.SetHint("Another tip");
        EXPECT_FALSE(shell.calls.back().data.flags & tray::kNifInfo) << notification;
        // Send reaches every hidden window, so the old icon's window is dropped before the next
        // case builds a new one.
        shell.procedures.clear();
    }
}

TEST_F(TrayIconTest, ClicksEndSessionAndExplorerRestart)
{
    tray::TTrayIcon icon(&form);
    // A left press without a handler leaves the click pending for the next release.
    shell.Send(tray::kTrayCallbackMessage, 0, tray::kWmLButtonDown);
    form.Bind(icon.onClick, "Clicked");
    form.Bind(icon.onDblClick, "DoubleClicked");
    // By the expected events, this release takes the pending click; the second release has no
    // press and adds nothing, and the right double click fires the double-click handler.
    shell.Send(tray::kTrayCallbackMessage, 0, tray::kWmLButtonUp);
    shell.Send(tray::kTrayCallbackMessage, 0, tray::kWmLButtonUp);
    shell.Send(tray::kTrayCallbackMessage, 0, tray::kWmRButtonDblClk);
    EXPECT_EQ(form.events, (std::vector<std::string>{"click", "double click"}));

    // Explorer restarting re-adds only a visible icon.
    shell.calls.clear();
    // 0xC123 is the recording platform's taskbar-created message; a hidden icon sends nothing for
    // it.
    shell.Send(0xC123);
    EXPECT_TRUE(shell.calls.empty());
    icon.SetVisible(true);
    shell.calls.clear();
    shell.Send(0xC123);
    EXPECT_EQ(shell.Messages(), Messages{tray::nimAdd});

    // The hidden window answers 1 to the end-session query.
    EXPECT_EQ(shell.Send(tray::kWmQueryEndSession), 1);
    shell.calls.clear();
    shell.Send(tray::kWmEndSession, 0);
    shell.Send(tray::kWmEndSession, 1);
    // Ending with 0 sends nothing; ending with 1 deletes the icon once.
    EXPECT_EQ(shell.Messages(), Messages{tray::nimDelete});
}

// An icon directory with entries of the given widths and depths, each image 8 bytes behind it.
std::string IcoDirectory(const std::vector<std::pair<int, int>>& entries, std::uint32_t reach = 8)
{
    // Header: reserved 0, type 1 for an icon, then the entry count.
    std::string file = Le16(0) + Le16(1) + Le16(static_cast<std::uint16_t>(entries.size()));
    // The first image follows the 6-byte header and the 16-byte entries: two entries put it at 38.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (const auto& [side, bits] : entries) {
        // Width and height bytes; & 0xFF stores a side of 256 as 0, then colour count and reserved
        // bytes of 0.
        file += std::string{static_cast<char>(side & 0xFF), static_cast<char>(side & 0xFF), 0, 0};
        // One plane, the depth, a size of reach, the offset; reach 9 makes the last image claim
        // one byte past the end.
        file += Le16(1) + Le16(static_cast<std::uint16_t>(bits)) + Le32(reach) + Le32(offset);
        offset += 8;
    }
    // Eight zero bytes for each image form the data the entries point at.
    return file + std::string(8 * entries.size(), '\0');
}

TEST(IcoDirectory, PicksTheNearestSizeAndRefusesEntriesPastTheEnd)
{
    struct Case
    {
        const char* name;
        std::string file;
        int side;
        std::optional<int> width;  // of the image picked
        std::optional<int> bits;
    };
    // Side 200 picks the 0 entry read as 256, 56 away against 152 for 48; the cut file of 30 bytes
    // ends inside the 38-byte directory; the last file has type 2.
    const Case cases[] = {
        {"nearest", IcoDirectory({{32, 32}, {16, 8}, {48, 32}}), 16, 16, 8},
        {"deeper among equals", IcoDirectory({{16, 4}, {16, 32}}), 16, 16, 32},
        {"256 stored as 0", IcoDirectory({{0, 32}, {48, 32}}), 200, 256, 32},
        {"past the end", IcoDirectory({{16, 32}}, 9), 16, std::nullopt, std::nullopt},
        {"no entries", IcoDirectory({}), 16, std::nullopt, std::nullopt},
        {"cut directory", IcoDirectory({{16, 32}, {32, 32}}).substr(0, 30), 16, std::nullopt,
         std::nullopt},
        {"not an icon", Le16(0) + Le16(2) + Le16(1), 16, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto image = PickIcoImage(c.file, c.side);
        ASSERT_EQ(image.has_value(), c.width.has_value()) << c.name;
        if (!image)
            continue;
        EXPECT_EQ(image->width, *c.width) << c.name;
        EXPECT_EQ(image->bitCount, *c.bits) << c.name;
        // Whatever is picked lies wholly inside the file.
        EXPECT_LE(image->offset + image->size, c.file.size()) << c.name;
    }
}

TEST(NotifyIconData, SizeFollowsTheBitness)
{
    EXPECT_EQ(tray::NotifyIconDataSize(4), 488u);
    EXPECT_EQ(tray::NotifyIconDataSize(8), 504u);
}

TEST_F(TrayIconTest, BalloonChoiceAndShellIcons)
{
    struct Case
    {
        bool useOwnInfo;
        int major;
        std::size_t textLength;
        bool custom;
    };
    // By these cases the program's own balloon is used for text over 255 characters, for its own
    // info, or for a major version of 4.
    const Case cases[] = {
        {false, 5, 200, false},
        {false, 5, 255, false},
        {false, 5, 256, true},
        {false, 5, 300, true},
        {true, 5, 10, true},
        {false, 4, 10, true},
    };
    for (const Case& c : cases) {
        tray::WindowsVersion version;
        version.major = c.major;
        EXPECT_EQ(tray::UseCustomBalloon(c.useOwnInfo, version, std::string(c.textLength, 'x')),
                  c.custom)
            << c.major << " " << c.textLength;
    }
    EXPECT_EQ(tray::ShellBalloonIcon(tray::niifError), tray::kNiifError);
    EXPECT_EQ(tray::ShellBalloonIcon(tray::niifInfo), tray::kNiifInfo);
    EXPECT_EQ(tray::ShellBalloonIcon(tray::niifNone), tray::kNiifNone);
    EXPECT_EQ(tray::ShellBalloonIcon(tray::niifWarning), tray::kNiifWarning);
    // The application icon has no shell counterpart here and maps to the info icon.
    EXPECT_EQ(tray::ShellBalloonIcon(tray::niifApplication), tray::kNiifInfo);
}

TEST_F(TrayIconTest, ShellBalloonClosesTheCustomOneFirst)
{
    tray::TSxTrayIcon icon(&form);
    icon.SetTip("Setup");
    icon.SetActive(true);
    // TSxTrayIcon uses its own callback message, not TTrayIcon's.
    EXPECT_EQ(shell.calls.back().data.callbackMessage, 0xB05Au);
    form.Bind(icon.onBalloonShow, "BalloonShown");
    form.Bind(icon.onBalloonHide, "BalloonHidden");

    icon.infoTimeout = 12000;
    // 300 characters are too many for the shell, so a custom window opens; 12000 ms become 12
    // seconds.
    icon.ShowBalloonEx(std::string(300, 'x'), "Title", nullptr, nullptr, tray::niifApplication);
    ASSERT_EQ(shell.windows.opened.size(), 1u);
    EXPECT_EQ(shell.windows.opened[0].request.timeoutSeconds, 12);
    EXPECT_EQ(shell.windows.opened[0].request.flags, tray::niifApplication);
    EXPECT_TRUE(shell.balloons.HasBalloon());

    shell.calls.clear();
    // A 200-character text fits the shell, so the custom balloon closes with a fade and a flush
    // before the shell is asked.
    icon.ShowBalloonEx(std::string(200, 'y'), std::string(70, 'T'), nullptr, nullptr,
                       tray::niifApplication);
    EXPECT_FALSE(shell.balloons.HasBalloon());
    EXPECT_EQ(shell.windows.log, (std::vector<std::string>{"open", "close fade", "flush"}));
    // The shell's balloon is cleared, then shown.
    ASSERT_EQ(shell.Messages(), (Messages{tray::nimModify, tray::nimModify}));
    EXPECT_EQ(shell.calls[0].data.info, "");
    const tray::NotifyIconData& shown = shell.calls[1].data;
    EXPECT_EQ(shown.flags, tray::kNifInfo);
    EXPECT_EQ(shown.info, std::string(200, 'y'));
    // The 70-character title is cut to the shell's 63.
    EXPECT_EQ(shown.infoTitle, std::string(63, 'T'));
    EXPECT_EQ(shown.infoFlags, tray::kNiifInfo);
    EXPECT_EQ(shown.timeout, 12000u);
    // The custom balloon reported shown, then hidden when closed; the shell's balloon adds no
    // event here.
    EXPECT_EQ(form.events, (std::vector<std::string>{"balloon show", "balloon hide"}));
}

TEST_F(TrayIconTest, FailuresGoToTheHandlerWhichMayRetry)
{
    tray::TSxTrayIcon icon(&form);
    shell.refuse = true;
    icon.SetActive(true);  // no handler: ignored
    // Without a handler the refused add is recorded once and not retried.
    EXPECT_EQ(shell.calls.size(), 1u);
    form.Bind(icon.onFail, "Failed");
    // Hiding while refused reaches the now bound handler once.
    icon.SetActive(false);
    EXPECT_EQ(form.events, std::vector<std::string>{"fail"});
    form.events.clear();
    shell.calls.clear();
    form.retriesLeft = 2;
    icon.SetActive(true);
    EXPECT_EQ(form.events, (std::vector<std::string>{"fail", "fail", "fail"}));
    // Two retries and the final failure give three adds.
    EXPECT_EQ(shell.Messages(), (Messages{tray::nimAdd, tray::nimAdd, tray::nimAdd}));
}

TEST_F(TrayIconTest, SxCallbacksFireTheirEvents)
{
    tray::TSxTrayIcon icon(&form);
    form.Bind(icon.onClick, "Clicked");
    form.Bind(icon.onBalloonUserClick, "BalloonClicked");
    form.Bind(icon.onBalloonTimeout, "BalloonTimedOut");
    // A release with no press before it fires no click.
    shell.Send(tray::kSxTrayCallbackMessage, 0, tray::kWmLButtonUp);  // no press before it
    shell.Send(tray::kSxTrayCallbackMessage, 0, tray::kWmLButtonDown);
    shell.Send(tray::kSxTrayCallbackMessage, 0, tray::kWmLButtonUp);
    shell.Send(tray::kSxTrayCallbackMessage, 0, tray::kNinBalloonTimeout);
    shell.Send(tray::kSxTrayCallbackMessage, 0, tray::kNinBalloonUserClick);
    EXPECT_EQ(form.events,
              (std::vector<std::string>{"click", "balloon timeout", "balloon click"}));
}

// A client form with a label and a button.
class NotesClient final : public tray::TSxBalloonClientForm
{
public:
    FORMS_CLASS_INFO()
    explicit NotesClient(forms::TComponent* owner) : TSxBalloonClientForm(owner)
    {
        label = new TLabel(this);
        label->SetParent(this);
        // The label spans 0 to 16 and the button 20 to 45, so the client is 45 high.
        label->SetBounds(0, 0, 120, 16);
        button = new TButton(this);
        button->SetParent(this);
        button->SetBounds(10, 20, 75, 25);
    }
    TLabel* label = nullptr;
    TButton* button = nullptr;
};

const forms::ClassInfo& NotesClient::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<NotesClient>("TNotesClient", &tray::TSxBalloonClientForm::StaticClass())
            .Build();
    return info;
}

TEST_F(TrayIconTest, ClientFormsMakeTheBalloonCustomAndTakeItsClick)
{
    tray::TSxTrayIcon icon(&form);
    // A client form other than the default one always needs the program's own balloon.
    icon.ShowBalloonEx("Short", "Title", nullptr,
                       &tray::DefaultBalloonClientFormClass::StaticClass(), tray::niifInfo);
    EXPECT_TRUE(shell.windows.opened.empty());
    icon.ShowBalloonEx("Short", "Title", nullptr, &NotesClient::StaticClass(), tray::niifInfo);
    ASSERT_EQ(shell.windows.opened.size(), 1u);
    const auto& opened = shell.windows.opened[0];
    ASSERT_NE(opened.form, nullptr);
    auto* client = dynamic_cast<NotesClient*>(opened.form->Client());
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->Owner(), opened.form);
    // Sized to its controls, placed below the text across the balloon.
    EXPECT_EQ(client->ClientHeight(), 45);
    EXPECT_EQ(opened.layout.client.Height(), 45);
    EXPECT_EQ(opened.layout.client.left, 10);
    EXPECT_GT(opened.layout.client.top, opened.layout.text.top);
    EXPECT_TRUE(client->KeyPreview());
    EXPECT_EQ(client->Color(), clInfoBk);
    EXPECT_FALSE(client->button->TabStop());
    // The click and Escape reach the callbacks Open set, which only log them here.
    client->label->Click();
    std::uint16_t escape = 0x1B;
    client->onKeyDown(client, escape, {});
    EXPECT_EQ(shell.windows.log,
              (std::vector<std::string>{"open", "client click", "client escape"}));
    shell.balloons.CloseBalloon(true);
    // opened refers into the vector, so it sees the pointer nulled by the closed window's
    // destructor.
    EXPECT_EQ(opened.form, nullptr);

    // Only a balloon may own a client form.
    try {
        // A plain form as owner makes the constructor throw.
        tray::TSxBalloonClientForm stray(&form);
        ADD_FAILURE() << "a client form with another owner";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Incorrect Owner for TsxBalloonClientForm");
    }
}

TEST_F(TrayIconTest, TheIconsOwnInterfaceReachesItsState)
{
    tray::TSxTrayIcon icon(&form);
    tray::ISxTrayIcon& shown = icon;
    void* found = nullptr;
    // A null interface id is answered with 0 and the interface itself.
    EXPECT_EQ(shown.QueryInterface(nullptr, &found), 0);
    EXPECT_EQ(found, &shown);
    shown.SetActive(true);
    EXPECT_TRUE(shown.GetActive());
    EXPECT_EQ(shell.calls.back().message, tray::nimAdd);
    shown.SetTipW(u"Setup \u00e9t\u00e9");
    // Only the ASCII prefix of the wide tip is checked.
    EXPECT_EQ(icon.Tip().substr(0, 6), "Setup ");
    rtl::TMemoryStream stream;
    const std::string ico = IcoFile(16);
    stream.WriteBuffer(ico.data(), ico.size());
    // Rewound so the load reads the icon from its first byte.
    stream.SetPosition(0);
    shown.LoadIconFromStream(stream);
    EXPECT_FALSE(icon.Icon()->Empty());
    // Loading an icon into an active icon sends a modify.
    EXPECT_EQ(shell.calls.back().message, tray::nimModify);
    form.Bind(icon.onClick, "Clicked");
    form.Bind(icon.onDblClick, "DoubleClicked");
    shown.Click();
    shown.DblClick();
    EXPECT_EQ(form.events, (std::vector<std::string>{"click", "double click"}));
}

}  // namespace
}  // namespace setup::ui::testing
