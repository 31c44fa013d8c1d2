// Loading page files into a form with no display: the file layouts, read errors, clashing names
// and the form's own name.
#include "setup/ui/designer/form_designer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "setup/forms/binary_form.h"
#include "setup/forms/form_errors.h"
#include "setup/forms/text_form.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/flash/flash_frame.h"
#include "setup/ui/framework/application.h"
#include "setup/ui/glass/vista_glass.h"
#include "setup/ui/pages/page_classes.h"
#include "setup/ui/tests/recording_fakes.h"
#include "tests/support/scratch_removal.h"

namespace setup::ui::testing {
namespace {

// A page form owning its designer, as the wizard pages do.
struct DesignedPage
{
    // Registers the page classes in this page's own registry. The designer was created with the
    // page as owner, so it is the first entry Names gives.
    DesignedPage()
    {
        RegisterPageClasses(registry);
        designer->SetName("Designer");
        designer->registry = &registry;
    }
    // Each component as "Name:ClassName" in index order, so tests check both contents and order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < page.ComponentCount(); ++i)
            names.push_back(page.Component(i)->Name() + ":" + page.Component(i)->ClassName());
        return names;
    }

    forms::ClassRegistry registry;
    TForm page;
    TFormDesigner* designer = new TFormDesigner(&page);
};

// The run's random seed goes into the file name, so runs with different seeds do not share
// fixtures. Within one run, the same name overwrites the earlier file.
std::string WriteFixture(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    const auto path =
        testsupport::ProgramScratchFolder() /
        ("form_designer_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

std::string TextFile(const std::string& name, const std::string& text)
{
    return WriteFixture(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string BinaryFile(const std::string& name, const std::string& text)
{
    // Converts the text form to its binary stream, then puts a resource header named PAGE,
    // carrying the stream's size, in front of it.
    const std::vector<std::uint8_t> stream = forms::WriteBinaryForm(forms::ReadTextForm(text));
    std::vector<std::uint8_t> file = forms::FormResourceHeader("PAGE", stream.size());
    file.insert(file.end(), stream.begin(), stream.end());
    return WriteFixture(name, file);
}

const char* const kWelcome = R"(object Welcome: TForm
  Caption = 'Welcome'
  object Label1: TLabel
    Caption = 'Hello'
  end
  object Button1: TButton
    Caption = 'Next'
  end
end
)";

TEST(FormDesigner, LoadsABinaryPageFileThroughItsResourceHeader)
{
    DesignedPage page;
    page.designer->LoadFromFile(BinaryFile("binary.dfm", kWelcome), FormFileLayout::Binary);
    EXPECT_EQ(page.page.Name(), "Welcome");
    EXPECT_EQ(page.Names(), (std::vector<std::string>{"Designer:TFormDesigner", "Label1:TLabel",
                                                      "Button1:TButton"}));
    EXPECT_EQ(dynamic_cast<TLabel*>(page.page.FindComponent("Label1"))->Caption(), "Hello");
}

TEST(FormDesigner, RefusesAResourceHeaderOfAnotherKindBeforeReadingAnything)
{
    const std::vector<std::uint8_t> stream = forms::WriteBinaryForm(forms::ReadTextForm(kWelcome));
    // Each case overwrites one of the header's first three bytes. Every case must be refused
    // before any component is read.
    for (const auto& [offset, byte] :
         std::vector<std::pair<std::size_t, std::uint8_t>>{{0, 0xFE}, {1, 11}, {2, 1}}) {
        std::vector<std::uint8_t> file = forms::FormResourceHeader("PAGE", stream.size());
        file.insert(file.end(), stream.begin(), stream.end());
        file[offset] = byte;
        DesignedPage page;
        page.page.SetName("Before");
        try {
            page.designer->LoadFromFile(WriteFixture("header.dfm", file), FormFileLayout::Binary);
            ADD_FAILURE() << "byte " << offset << " was taken";
        } catch (const forms::EInvalidStreamFormat& error) {
            EXPECT_STREQ(error.what(), "Invalid stream format");
        }
        // Only the designer remains, and the name set before the load is kept.
        EXPECT_EQ(page.Names(), (std::vector<std::string>{"Designer:TFormDesigner"}));
        EXPECT_EQ(page.page.Name(), "Before");
    }
}

TEST(FormDesigner, SkipsAnUnregisteredClassWithItsChildrenUnlessTheHandlerRefuses)
{
    const std::string text = R"(object Page: TForm
  object Label1: TLabel
  end
  object Frame1: TUnknownFrame
    object Label2: TLabel
    end
  end
  object Button1: TButton
  end
end
)";
    DesignedPage skipping;
    std::vector<std::string> messages;
    // The handler is entered with handled already true. Leaving it true skips the unknown
    // component together with its child Label2, and loading goes on with Button1.
    skipping.designer->onReadError = [&](forms::ComponentReader&, const std::string& message,
                                         bool& handled) {
        EXPECT_TRUE(handled);
        messages.push_back(message);
    };
    skipping.designer->LoadFromFile(TextFile("unknown.txt", text), FormFileLayout::Text);
    EXPECT_EQ(skipping.Names(), (std::vector<std::string>{"Designer:TFormDesigner", "Label1:TLabel",
                                                          "Button1:TButton"}));
    EXPECT_EQ(messages, (std::vector<std::string>{"Class TUnknownFrame not found"}));

    // Refused: the load ends there, and what was read stays, loaded.
    DesignedPage refusing;
    // Setting handled to false makes the read error throw. Components read before it stay, and
    // they are no longer in the loading state.
    refusing.designer->onReadError = [](forms::ComponentReader&, const std::string&,
                                        bool& handled) { handled = false; };
    EXPECT_THROW(
        refusing.designer->LoadFromFile(TextFile("unknown.txt", text), FormFileLayout::Text),
        forms::EReadError);
    EXPECT_EQ(refusing.Names(),
              (std::vector<std::string>{"Designer:TFormDesigner", "Label1:TLabel"}));
    EXPECT_FALSE(refusing.page.FindComponent("Label1")->HasState(forms::csLoading));
}

TEST(FormDesigner, RenamesAComponentWhoseNameTheFormAlreadyHas)
{
    struct Case
    {
        const char* className;
        const char* storedName;
        const char* name;
    };
    // Each case gives the class, the stored name and the name expected once the component is added
    // beside the existing Label1 and Label2. An empty stored name stays empty.
    const Case cases[] = {
        {"TLabel", "Label1", "Label3"},  // Label2 is taken too
        {"TButton", "Label1", "Button2"},
        {"TButton", "Other", "Other"},
        {"TLabel", "", ""},
    };
    for (const Case& c : cases) {
        DesignedPage page;
        // The form is not cleared, so the stored name meets the two labels made below.
        page.designer->clearBeforeLoad = false;
        (new TLabel(&page.page))->SetName("Label1");
        (new TLabel(&page.page))->SetName("Label2");
        const std::string header =
            *c.storedName ? std::string(c.storedName) + ": " + c.className : c.className;
        const std::string text = "object Page: TForm\n  object " + header + "\n  end\nend\n";
        page.designer->LoadFromFile(TextFile("clash.txt", text), FormFileLayout::Text);
        // The designer, the two labels, and the component just read, which comes last.
        ASSERT_EQ(page.page.ComponentCount(), 4u) << c.className << " " << c.storedName;
        const forms::TComponent* read = page.page.Component(3);
        EXPECT_EQ(read->ClassName(), c.className);
        EXPECT_EQ(read->Name(), c.name) << c.className << " " << c.storedName;
    }
}

TEST(FormDesigner, ClearsTheFormFirstUnlessToldToAddBeside)
{
    const std::string path = TextFile("welcome.txt", kWelcome);
    DesignedPage adding;
    // Without clearing, the second load adds a second label and button. Their stored names are
    // taken, so they come in as Label2 and Button2.
    adding.designer->clearBeforeLoad = false;
    adding.designer->LoadFromFile(path, FormFileLayout::Text);
    adding.designer->LoadFromFile(path, FormFileLayout::Text);
    EXPECT_EQ(adding.Names(),
              (std::vector<std::string>{"Designer:TFormDesigner", "Label1:TLabel",
                                        "Button1:TButton", "Label2:TLabel", "Button2:TButton"}));

    DesignedPage clearing;
    // By default each load first removes everything but the designer, so the second load leaves
    // the same three entries.
    clearing.designer->LoadFromFile(path, FormFileLayout::Text);
    clearing.designer->LoadFromFile(path, FormFileLayout::Text);
    EXPECT_EQ(clearing.Names(), (std::vector<std::string>{"Designer:TFormDesigner", "Label1:TLabel",
                                                          "Button1:TButton"}));
}

TEST(FormDesigner, GivesTheFormTheStoredNameUnlessAnotherFormBearsIt)
{
    ScriptedLoop loop;
    TApplication application(loop);
    TForm first;
    TForm second;
    application.AddForm(first);
    application.AddForm(second);
    first.SetName("Welcome");
    second.SetName("Welcome_1");
    DesignedPage page;
    application.AddForm(page.page);
    // The stored name Welcome is taken by the first form and Welcome_1 by the second, so the page
    // becomes Welcome_2.
    page.page.SetName("Welcome");  // its own name does not count
    page.designer->LoadFromFile(TextFile("welcome.txt", kWelcome), FormFileLayout::Text);
    EXPECT_EQ(page.page.Name(), "Welcome_2");
    // Each form is removed from the application before it goes out of scope.
    application.RemoveForm(page.page);
    application.RemoveForm(second);
    application.RemoveForm(first);
}

TEST(FormDesigner, KeepsTheDesignPositionOfANonVisualComponent)
{
    DesignedPage page;
    page.designer->LoadFromFile(TextFile("glass.txt", R"(object Page: TForm
  object VistaGlass1: TVistaGlass
    Left = 40
    Top = 8
  end
end
)"),
                                FormFileLayout::Text);
    const forms::TComponent* glass = page.page.FindComponent("VistaGlass1");
    ASSERT_NE(glass, nullptr);
    // Top goes in the high 16 bits and Left in the low: (8 << 16) | 40 = 524328.
    EXPECT_EQ(glass->DesignInfo(), (8u << 16) | 40u);
}

TEST(FormDesigner, DoesNothingWithoutAForm)
{
    // The owner is a plain component, not a form, so the designer has no form and the load returns
    // without opening the file.
    forms::TComponent owner(nullptr);
    TFormDesigner designer(&owner);
    designer.LoadFromFile("no such file", FormFileLayout::Binary);  // not even opened
    EXPECT_EQ(designer.Form(), nullptr);
    DesignedPage page;
    // With a form, a missing file throws rtl::Exception.
    EXPECT_THROW(page.designer->LoadFromFile(
                     (testsupport::ProgramScratchFolder() / "no_such_page.dfm").string(),
                     FormFileLayout::Binary),
                 rtl::Exception);
}

}  // namespace
}  // namespace setup::ui::testing
