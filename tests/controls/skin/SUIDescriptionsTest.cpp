// The classes of the skin library in stored descriptions: each starts at its published defaults,
// and a login-like form read from its description holds what the description says.

#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "controls/skin/SUIComboBox.h"
#include "controls/skin/SUIForm.h"
#include "controls/skin/SUIImagePanel.h"
#include "controls/skin/SUIMainMenu.h"
#include "controls/skin/SUIStatusBar.h"
#include "controls/skin/SUITitleBar.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/Streams.h"
#include "tests/support/PublishedDefaults.h"

namespace {

using SUIDescriptionsTest = SkinTest;

// Two halves with different means: the first compares a class with its own published defaults, the
// second checks that property names exist at all. A property can pass the second half whatever its
// type or default value.
TEST_F(SUIDescriptionsTest, EverySkinClassStartsAtItsPublishedDefaults) {
  for (const char* name :
       {"TsuiForm", "TsuiTitleBar", "TsuiImagePanel", "TsuiPanel", "TsuiComboBox", "TsuiStatusBar",
        "TsuiPopupMenu", "TsuiMainMenu", "TsuiTitleBarSection", "TsuiTitleBarButton",
        "TsuiTabControl", "TsuiPageControl", "TsuiTabSheet"}) {
    SCOPED_TRACE(name);
    TClass c = GetClass(name);
    // An unknown name yields null and ends the whole test here, so neither the names after it nor
    // the table below is looked at.
    ASSERT_TRUE(c);
    // Each mismatch is added as a failure of its own that does not stop the loop, so one run lists
    // them all, under the class name from the trace.
    for (const std::string& m : PublishedDefaultMismatches(c)) ADD_FAILURE() << m;
  }
  // A row pairs a class with property names a description may use. The check goes one way: a
  // listed name that is no longer published fails, while an extra published property goes
  // unnoticed.
  struct Published {
    const char* Class;
    std::vector<const char*> Names;
  } published[] = {
      {"TsuiForm",
       {"TitleBarCustom",
        "FileTheme",
        "UIStyle",
        "UIStyleAutoUpdateSub",
        "BorderColor",
        "BorderWidth",
        "TitleBarVisible",
        "Color",
        "Caption",
        "FormPanel",
        "TitleBarButtons",
        "TitleBarSections",
        "TitleBarDrawAppIcon",
        "Font",
        "Menu",
        "MenuBarColor",
        "MenuBarHeight",
        "Height",
        "Width",
        "RoundCorner",
        "PopupMenu",
        "OnTitleBarCustomBtnsClick",
        "OnTitleBarHelpBtnClick",
        "OnMouseDown",
        "OnClick",
        "OnMouseUp"}},
      {"TsuiTitleBar",
       {"Custom", "UIStyle", "FileTheme", "AutoSize", "Height", "Sections", "Buttons",
        "ButtonInterval", "Caption", "Font", "FormActive", "LeftBtnXOffset", "RightBtnXOffset",
        "DrawAppIcon", "RoundCorner", "OnCustomBtnsClick", "OnHelpBtnClick"}},
      {"TsuiImagePanel",
       {"Picture", "Transparent", "AutoSize", "DrawStyle", "Alignment", "BorderWidth", "Align",
        "Caption", "Color", "Font", "TabStop", "TabOrder", "Visible", "PopupMenu", "OnClick"}},
      {"TsuiPanel",
       {"FileTheme", "UIStyle", "BorderColor", "Font", "Caption", "ShowButton", "Height",
        "CaptionFontColor", "Align", "Color", "OnPush", "OnPop"}},
      {"TsuiComboBox",
       {"BorderColor",   "ArrowColor",   "ButtonColor", "UIStyle",    "FileTheme",
        "AutoComplete",  "AutoDropDown", "Style",       "Color",      "DropDownCount",
        "ItemHeight",    "ItemIndex",    "Items",       "MaxLength",  "Sorted",
        "Text",          "OnChange",     "OnSelect",    "OnDropDown", "OnDrawItem",
        "OnMeasureItem", "OnKeyDown",    "OnMouseDown", "OnDragDrop"}},
      {"TsuiStatusBar",
       {"FileTheme", "UIStyle", "PanelColor", "Action", "AutoHint", "Align", "BorderWidth", "Color",
        "Font", "Panels", "SimplePanel", "SimpleText", "SizeGrip", "UseSystemFont", "OnClick",
        "OnHint"}},
      {"TsuiPopupMenu",
       {"OwnerDraw", "FileTheme", "UIStyle", "MenuItemHeight", "SeparatorHeight", "BarWidth",
        "BarColor", "Color", "SeparatorColor", "SelectedBorderColor", "SelectedColor",
        "SelectedFontColor", "FontColor", "BorderColor", "FlatMenu", "FontName", "FontSize",
        "FontCharset", "UseSystemFont"}},
      {"TsuiMainMenu", {"Images", "UseSystemFont", "MenuItemHeight"}},
      {"TsuiTabControl",
       {"Align", "FileTheme", "UIStyle", "LeftMargin", "BorderColor", "Color", "Font", "Tabs",
        "TabIndex", "OnTabActive", "OnChange", "OnChanging"}},
      {"TsuiPageControl",
       {"Align", "FileTheme", "UIStyle", "LeftMargin", "BorderColor", "Color", "Font", "ActivePage",
        "PageCount", "OnTabActive", "OnChange", "OnChanging"}},
      {"TsuiTabSheet", {"PageIndex", "Caption", "TabVisible", "Color", "OnShow"}},
  };
  // The class and property are put in the message because nothing else in this loop would tell
  // which of the many pairs failed.
  for (const Published& p : published)
    for (const char* n : p.Names)
      EXPECT_TRUE(GetPropInfo(FindClass(p.Class), n)) << p.Class << "." << n;
}

// The path is text, form, text, form, text. The two written texts are compared with each other and
// not with the literal, so the writer is free to order or leave out properties as it likes, as
// long as a second pass gives the same result.
TEST_F(SUIDescriptionsTest, ALoginLikeFormIsReadFromItsDescriptionAndWrittenBackTheSame) {
  // The \xF0 and \xFD escapes are single 8-bit characters. A hex escape swallows every hex digit
  // after it, so they work here because 'l' and a blank follow; a letter from a to f there would
  // need the literal to be split.
  const char* text =
      "object F: TForm\n"
      "  BorderStyle = bsNone\n"
      "  ClientWidth = 262\n"
      "  ClientHeight = 206\n"
      "  object suiTitleBar1: TsuiTitleBar\n"
      "    UIStyle = BlueGlass\n"
      "    Buttons = <\n"
      "      item\n"
      "        ButtonType = suiControlBox\n"
      "      end\n"
      "      item\n"
      "        ButtonType = suiClose\n"
      "      end>\n"
      "    Caption = '   TAVRO'\n"
      "    DrawAppIcon = True\n"
      "    RoundCorner = 11\n"
      "  end\n"
      "  object Back: TsuiImagePanel\n"
      "    Left = 0\n"
      "    Top = 33\n"
      "    Width = 262\n"
      "    Height = 150\n"
      "    DrawStyle = suiStretch\n"
      "  end\n"
      "  object Combo: TsuiComboBox\n"
      "    Left = 10\n"
      "    Top = 40\n"
      "    Width = 100\n"
      "    Height = 21\n"
      "    UIStyle = WinXP\n"
      "    Visible = False\n"
      "  end\n"
      "  object LABEL6: TsuiStatusBar\n"
      "    UIStyle = BlueGlass\n"
      "    Panels = <\n"
      "      item\n"
      "        Width = 120\n"
      "      end\n"
      "      item\n"
      "        Width = 50\n"
      "      end>\n"
      "    SimplePanel = True\n"
      "    SimpleText = '   Ba\xF0lant\xFD Yok'\n"
      "  end\n"
      "  object Rapor: TsuiPanel\n"
      "    Left = 0\n"
      "    Top = 60\n"
      "    Width = 120\n"
      "    Height = 90\n"
      "    UIStyle = BlueGlass\n"
      "    Caption = 'Rapor'\n"
      "  end\n"
      "end\n";
  TForm* f = ReadForm(text);
  // The cast gives null both for a name that is not found and for a component of another class, so
  // the single assertion below covers both cases before any pointer is used.
  auto* bar = dynamic_cast<TsuiTitleBar*>(f->FindComponent("suiTitleBar1"));
  auto* status = dynamic_cast<TsuiStatusBar*>(f->FindComponent("LABEL6"));
  auto* combo = dynamic_cast<TsuiComboBox*>(f->FindComponent("Combo"));
  auto* back = dynamic_cast<TsuiImagePanel*>(f->FindComponent("Back"));
  auto* rapor = dynamic_cast<TsuiPanel*>(f->FindComponent("Rapor"));
  ASSERT_TRUE(bar && status && combo && back && rapor);
  EXPECT_EQ(bar->UIStyle(), BlueGlass);
  // The three leading blanks belong to the caption; a reader that trimmed strings would fail here.
  EXPECT_EQ(bar->Caption(), "   TAVRO");
  EXPECT_TRUE(bar->DrawAppIcon());
  EXPECT_EQ(bar->RoundCorner(), 11);
  // The description gives this bar no Align, so alTop has to come from the class itself. The same
  // holds for alBottom on the status bar below.
  EXPECT_EQ(bar->Align(), alTop);
  // Fatal on purpose: the next lines index items 0 and 1, which must exist.
  ASSERT_EQ(bar->Buttons()->Count(), 2);
  EXPECT_EQ(bar->Buttons()->Items(0)->ButtonType(), suiControlBox);
  EXPECT_EQ(bar->Buttons()->Items(1)->ButtonType(), suiClose);
  // The description stores just the button type, so a picture of this width shows that the button
  // was given its look's picture while being read.
  EXPECT_EQ(bar->Buttons()->Items(1)->PicNormal()->Width(), 19); // the look's close picture
  // Reading has to finish without having put up a message box.
  EXPECT_TRUE(TakeShownDialogs().empty());
  EXPECT_EQ(status->Panels()->Count(), 2);
  EXPECT_EQ(status->Panels()->Items(0)->Width(), 120);
  EXPECT_EQ(status->SimpleText(), "   Ba\xF0lant\xFD Yok");
  EXPECT_EQ(status->Align(), alBottom);
  // PanelColor is not in the description either; it follows from UIStyle = BlueGlass, so setting
  // the look during reading must also set the colour.
  EXPECT_EQ(status->PanelColor(), BuiltInColor(BlueGlass, 15));
  EXPECT_EQ(combo->UIStyle(), WinXP);
  EXPECT_FALSE(combo->Visible());
  EXPECT_EQ(back->DrawStyle(), suiStretch);
  EXPECT_EQ(rapor->Caption(), "Rapor");
  EXPECT_EQ(rapor->Height(), 90);

  // From here on the form is written out and read again as a second, independent form.
  TStringStream out("");
  WriteComponentText(&out, f);
  TForm* again = ReadForm(out.DataString());
  auto* bar2 = dynamic_cast<TsuiTitleBar*>(again->FindComponent("suiTitleBar1"));
  auto* status2 = dynamic_cast<TsuiStatusBar*>(again->FindComponent("LABEL6"));
  ASSERT_TRUE(bar2 && status2);
  EXPECT_EQ(bar2->Caption(), "   TAVRO");
  // The description lists no sections, so the three come from the title bar. Counting them after
  // the second reading shows that they were neither lost nor added a second time on top of those a
  // new bar makes.
  EXPECT_EQ(bar2->Sections()->Count(), 3);
  EXPECT_EQ(bar2->Buttons()->Count(), 2);
  EXPECT_EQ(bar2->Buttons()->Items(1)->ButtonType(), suiClose);
  // No height was described for the title bar, so the two bars are compared with each other
  // instead of with a number.
  EXPECT_EQ(bar2->Height(), bar->Height());
  EXPECT_EQ(status2->SimpleText(), status->SimpleText());
  EXPECT_EQ(status2->Panels()->Items(1)->Width(), 50);
  TStringStream out2("");
  WriteComponentText(&out2, again);
  // This catches what the single checks above miss, such as a property that changes a little with
  // each pass or a collection that grows.
  EXPECT_EQ(out2.DataString(), out.DataString());
}

// The skin names its menu before the menu is described: "Menu = Main" stands above "object Main".
// The reference can be resolved only once Main exists, so this also covers forward references
// between components.
TEST_F(SUIDescriptionsTest, ASkinnedFormWithItsMenuIsReadFromItsDescription) {
  const char* text =
      "object F: TForm\n"
      "  Left = 50\n"
      "  Top = 50\n"
      "  ClientWidth = 320\n"
      "  ClientHeight = 240\n"
      "  Caption = 'Cihazlar'\n"
      "  object Skin: TsuiForm\n"
      "    UIStyle = WinXP\n"
      "    Caption = 'Cihazlar'\n"
      "    Menu = Main\n"
      "    object Status: TsuiStatusBar\n"
      "      UIStyle = WinXP\n"
      "      SimplePanel = True\n"
      "    end\n"
      "  end\n"
      "  object Main: TsuiMainMenu\n"
      "    UIStyle = WinXP\n"
      "    object Dosya: TMenuItem\n"
      "      Caption = '&Dosya'\n"
      "    end\n"
      "    object Rapor: TMenuItem\n"
      "      Caption = '&Rapor'\n"
      "    end\n"
      "  end\n"
      "end\n";
  TForm* f = ReadForm(text);
  auto* skin = dynamic_cast<TsuiForm*>(f->FindComponent("Skin"));
  auto* main = dynamic_cast<TsuiMainMenu*>(f->FindComponent("Main"));
  ASSERT_TRUE(skin && main);
  EXPECT_EQ(f->BorderStyle(), bsNone);
  // The text names no border style, so the form was sizeable when the skin took it over. The skin
  // keeps that style while the form itself becomes bsNone; sizing edges and the grip depend on the
  // kept value.
  EXPECT_EQ(skin->CreatedBorderStyle(), bsSizeable);
  EXPECT_EQ(skin->UIStyle(), WinXP);
  EXPECT_EQ(skin->TitleBar()->Caption(), "Cihazlar");
  // The link is checked from both ends, and the form's own Menu must stay empty, or the platform
  // would show a second menu beside the skin's bar.
  EXPECT_EQ(skin->Menu(), main);
  EXPECT_EQ(main->Form(), skin);
  EXPECT_EQ(f->Menu(), nullptr);
  ASSERT_NE(skin->MenuBar(), nullptr);
  // One button for each top-level item. The assertion is fatal because Buttons(1) is read next.
  ASSERT_EQ(skin->MenuBar()->ButtonCount(), 2);
  EXPECT_EQ(skin->MenuBar()->Buttons(1)->Caption(), "&Rapor");
  f->Show();
  Pump();
  // The top is 0 and not 3 because the title bar is visible and reaches the form's upper edge; the
  // other three sides leave room for the border.
  EXPECT_EQ(skin->BoundsRect(),
            TRect(3, 0, f->ClientWidth() - 3, f->ClientHeight() - 3)); // WinXP border 3
  // The status bar is described inside the skin, yet it is looked up on the form: the root of a
  // description owns the nested components too.
  auto* status = dynamic_cast<TsuiStatusBar*>(f->FindComponent("Status"));
  ASSERT_TRUE(status);
  // The grip shows although the form is bsNone by now, so the decision must rest on the border
  // style the form was created with.
  EXPECT_TRUE(status->SkinGripShown());
}

} // namespace
