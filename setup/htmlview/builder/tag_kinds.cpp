/*
 * Sorts parser symbols into the groups the builder works with (block, inline, list and list item)
 * and gives each symbol the lower-case tag name that style rules match. The groups are not
 * exclusive. UL, OL, DIR, MENU and DL are both block and list tags, and LI, DD and DT are both
 * block and item tags. HR and IMG have names but belong to no group.
 */
#include "setup/htmlview/builder/tag_kinds.h"

namespace htmlview {

// True for paragraph-like elements, including the list containers and items that IsListTag and
// IsItemTag also accept.
bool IsBlockTag(Sym s)
{
    switch (s) {
        case Sym::P:
        case Sym::Div:
        case Sym::H:
        case Sym::Blockquote:
        case Sym::Center:
        case Sym::Ul:
        case Sym::Ol:
        case Sym::Li:
        case Sym::Pre:
        case Sym::Address:
        case Sym::Dir:
        case Sym::Menu:
        case Sym::Dl:
        case Sym::Dd:
        case Sym::Dt:
        case Sym::Form:
            return true;
        default:
            return false;
    }
}

// True for elements that only change the style of running text. BASEFONT counts as inline here,
// and TagName gives it the name "font".
bool IsInlineTag(Sym s)
{
    switch (s) {
        case Sym::B:
        case Sym::I:
        case Sym::U:
        case Sym::Em:
        case Sym::Strong:
        case Sym::Tt:
        case Sym::Code:
        case Sym::Font:
        case Sym::Span:
        case Sym::A:
        case Sym::Sub:
        case Sym::Sup:
        case Sym::Nobr:
        case Sym::Cite:
        case Sym::Var:
        case Sym::Kbd:
        case Sym::Samp:
        case Sym::S:
        case Sym::Strike:
        case Sym::Big:
        case Sym::Small:
        case Sym::Label:
        case Sym::Basefont:
            return true;
        default:
            return false;
    }
}

bool IsListTag(Sym s)
{
    return s == Sym::Ul || s == Sym::Ol || s == Sym::Dir || s == Sym::Menu || s == Sym::Dl;
}

bool IsItemTag(Sym s)
{
    return s == Sym::Li || s == Sym::Dd || s == Sym::Dt;
}

// Each case returns a fixed lower-case name, except H, whose name is built from level, and the
// default.
std::string TagName(Sym s, int level)
{
    switch (s) {
        case Sym::P:
            return "p";
        case Sym::Div:
            return "div";
        case Sym::H:
            // The level is appended as given without a range check, so level 3 gives "h3" and
            // level 0 gives "h0".
            return "h" + std::to_string(level);
        case Sym::Blockquote:
            return "blockquote";
        case Sym::Center:
            return "center";
        case Sym::Ul:
            return "ul";
        case Sym::Ol:
            return "ol";
        case Sym::Li:
            return "li";
        case Sym::Pre:
            return "pre";
        case Sym::Address:
            return "address";
        case Sym::B:
            return "b";
        case Sym::I:
            return "i";
        case Sym::U:
            return "u";
        case Sym::Em:
            return "em";
        case Sym::Strong:
            return "strong";
        case Sym::Tt:
            return "tt";
        case Sym::Code:
            return "code";
        case Sym::Font:
            return "font";
        case Sym::Span:
            return "span";
        case Sym::A:
            return "a";
        case Sym::Sub:
            return "sub";
        case Sym::Sup:
            return "sup";
        case Sym::Hr:
            return "hr";
        case Sym::Img:
            return "img";
        case Sym::Nobr:
            return "nobr";
        case Sym::Dir:
            return "dir";
        case Sym::Menu:
            return "menu";
        case Sym::Dl:
            return "dl";
        case Sym::Dd:
            return "dd";
        case Sym::Dt:
            return "dt";
        case Sym::Form:
            return "form";
        case Sym::Cite:
            return "cite";
        case Sym::Var:
            return "var";
        case Sym::Kbd:
            return "kbd";
        case Sym::Samp:
            return "samp";
        case Sym::S:
            return "s";
        case Sym::Strike:
            return "strike";
        case Sym::Big:
            return "big";
        case Sym::Small:
            return "small";
        case Sym::Label:
            return "label";
        case Sym::Basefont:
            // BASEFONT takes FONT's name, so the same style rules apply to both.
            return "font";
        default:
            // Any symbol not listed above, such as one for the document itself, is matched as
            // "body".
            return "body";
    }
}

}  // namespace htmlview
