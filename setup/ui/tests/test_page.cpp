/*
 * Turns fixture text into loaded test pages and records the page's events. StaticClass binds each
 * handler name that form text can use to a TTestPage method, and each handler calls Record.
 * PageText reads a fixture file, LoadPage reads that text into a page, and ObjectText cuts one
 * object's block out of form text.
 */
#include "setup/ui/tests/test_page.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "setup/forms/binary_form.h"
#include "setup/forms/class_builder.h"
#include "setup/forms/component_reader.h"
#include "setup/forms/text_form.h"
#include "setup/ui/pages/page_classes.h"

namespace setup::ui::testing {

using forms::ClassBuilder;
using forms::ClassInfo;

const ClassInfo& TTestPage::StaticClass()
{
    // Built once, on the first call. Each Method entry maps an event name used in form text to the
    // handler it runs.
    static const ClassInfo info =
        ClassBuilder<TTestPage>("TTestPage", &TForm::StaticClass())
            .Method("Label1Click", &TTestPage::Label1Click)
            .Method("Edit1Change", &TTestPage::Edit1Change)
            .Method("Button1Click", &TTestPage::Button1Click)
            .Method("ListBox1Click", &TTestPage::ListBox1Click)
            .Method("CheckListBox1ClickCheck", &TTestPage::CheckListBox1ClickCheck)
            .Method("ComboBox1Change", &TTestPage::ComboBox1Change)
            .Method("CheckBox1Click", &TTestPage::CheckBox1Click)
            .Method("Image1Click", &TTestPage::Image1Click)
            .Method("Shape1MouseUp", &TTestPage::Shape1MouseUp)
            .Method("TrackBar1Change", &TTestPage::TrackBar1Change)
            .Method("MaskEdit1KeyUp", &TTestPage::MaskEdit1KeyUp)
            .Method("TreeView1Change", &TTestPage::TreeView1Change)
            .Method("ListView1Change", &TTestPage::ListView1Change)
            .Method("FileListBox1Change", &TTestPage::FileListBox1Change)
            .Method("DirectoryListBox1Change", &TTestPage::DirectoryListBox1Change)
            .Method("DriveComboBox1Change", &TTestPage::DriveComboBox1Change)
            .Build();
    return info;
}

void TTestPage::Record(const char* handler, TObject* sender)
{
    const auto* component = dynamic_cast<const forms::TComponent*>(sender);
    // A sender that is not a component is logged as "?". A click on SkCheckFlat through
    // CheckBox1Click gives "CheckBox1Click SkCheckFlat".
    events.push_back(std::string(handler) + " " + (component ? component->Name() : "?"));
}

std::string PageText(const std::string& dataFolder, const std::string& fileName)
{
    std::ifstream in(dataFolder + "/" + fileName, std::ios::binary);
    // A missing file throws, so a test fails at once and does not go on to load empty text.
    if (!in)
        throw std::runtime_error("missing fixture " + fileName + " in " + dataFolder);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string EveryControlText(const std::string& dataFolder)
{
    return PageText(dataFolder, "every_control.txt");
}

void LoadPage(const std::string& text, TForm& page, std::vector<std::string>* errors)
{
    const std::vector<std::uint8_t> stream = forms::WriteBinaryForm(forms::ReadTextForm(text));
    // The text becomes a binary stream under a resource header named EVERYCONTROL. The header is
    // then skipped and the stream is read back into the page.
    std::vector<std::uint8_t> file = forms::FormResourceHeader("EVERYCONTROL", stream.size());
    file.insert(file.end(), stream.begin(), stream.end());
    forms::ClassRegistry registry;
    RegisterPageClasses(registry);
    forms::ComponentReader reader(registry);
    // When errors is non-null, each message is kept in it. The handler returns true for every
    // message.
    reader.OnError = [errors](const std::string& message) {
        if (errors)
            errors->push_back(message);
        return true;
    };
    reader.ReadRootComponent(forms::ReadBinaryForm(forms::SkipFormResourceHeader(file)), page);
}

std::string ObjectText(const std::string& form, const std::string& name)
{
    // The search needs exactly two spaces of indent, so it finds only objects nested directly
    // under the root. An absent name or a missing end gives an empty string.
    const std::size_t start = form.find("  object " + name + ":");
    if (start == std::string::npos)
        return {};
    const std::size_t end = form.find("\n  end\n", start);
    // The +7 is the length of "\n  end\n", so the block keeps its closing end line and the newline
    // after it.
    return end == std::string::npos ? std::string() : form.substr(start, end + 7 - start);
}

}  // namespace setup::ui::testing
