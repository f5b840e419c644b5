// Tool bar, status bar, date picker and spin edit built from a stored description, and written
// back to the same text.

#include "ComCtrlsTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/Streams.h"

namespace {
// Checks that stored properties survive a trip through text. The test reads Description into an
// empty form, finds the components by name and compares their properties. It then writes the form
// to text and reads that into a second form, whose own text must equal the first. References
// between components, such as a button's menu or an up-down's edit, are plain names in the text
// and must end up as pointers inside the form being read.
const char* const Description = R"(object DescForm: TForm
  Left = 0
  Top = 0
  Width = 320
  Height = 200
  BorderStyle = bsNone
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 320
    Height = 29
    ButtonWidth = 28
    ButtonHeight = 24
    Flat = True
    Indent = 4
    Wrapable = False
    object tbPrint: TToolButton
      Left = 6
      Top = 2
      Width = 28
      Height = 24
      ImageIndex = 2
    end
    object tbSep: TToolButton
      Left = 34
      Top = 2
      Width = 8
      Height = 24
      Style = tbsSeparator
    end
    object tbPageSetup: TToolButton
      Left = 42
      Top = 2
      Width = 42
      Height = 24
      Style = tbsDropDown
      DropdownMenu = pmStyles
      ImageIndex = 3
    end
    object tbShrink: TToolButton
      Left = 84
      Top = 2
      Width = 28
      Height = 24
      Style = tbsCheck
      Grouped = True
      AllowAllUp = True
      Down = True
      ImageIndex = 12
    end
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 181
    Width = 320
    Height = 19
    Panels = <
      item
        Text = 'Sayfa'
        Width = 80
        Bevel = pbRaised
      end
      item
        Width = 60
        Style = psOwnerDraw
        Alignment = taCenter
      end
      item
        Bevel = pbNone
      end>
    SizeGrip = False
    AutoHint = True
  end
  object Picker1: TDateTimePicker
    Left = 8
    Top = 40
    Width = 186
    Height = 21
    DateTime = 46000.5
    Kind = dtkTime
    DateMode = dmUpDown
    MinDate = 45000
    ShowCheckbox = True
    Checked = False
    TabOrder = 0
  end
  object SpinEdit1: TSpinEdit
    Left = 8
    Top = 70
    Width = 60
    Height = 21
    Text = '1'
    MinValue = 1
    MaxValue = 31
    EditorEnabled = False
    TabOrder = 1
  end
  object Edit1: TEdit
    Left = 100
    Top = 70
    Width = 43
    Height = 21
    Text = '3'
    TabOrder = 2
  end
  object UpDown1: TUpDown
    Left = 143
    Top = 70
    Width = 17
    Height = 21
    Min = 1
    Max = 9
    Position = 3
    Associate = Edit1
  end
  object pmStyles: TPopupMenu
  end
end
)";

// Both forms go through this one helper, so their texts can be compared character by character.
std::string WriteText(TComponent* Root) {
  TStringStream s;
  WriteComponentText(&s, Root);
  return s.DataString();
}
} // namespace

TEST_F(FormsTest, CommonControlsLoadFromADescriptionAndWriteItBack) {
  // The text names its classes, so they must be registered before the first read; the second read
  // relies on the same call.
  RegisterFormsClasses();
  auto* form = new TForm(nullptr, 0);
  Owned.push_back(form);
  TStringStream in(Description);
  ReadComponentText(&in, form);
  auto* bar = static_cast<TToolBar*>(form->FindComponent("ToolBar1"));
  auto* setup = static_cast<TToolButton*>(form->FindComponent("tbPageSetup"));
  auto* shrink = static_cast<TToolButton*>(form->FindComponent("tbShrink"));
  auto* status = static_cast<TStatusBar*>(form->FindComponent("StatusBar1"));
  auto* picker = static_cast<TDateTimePicker*>(form->FindComponent("Picker1"));
  auto* spin = static_cast<TSpinEdit*>(form->FindComponent("SpinEdit1"));
  // The casts check nothing and a name not found gives a null pointer, so the test stops here
  // rather than dereference one.
  ASSERT_TRUE(bar && setup && shrink && status && picker && spin);
  EXPECT_EQ(bar->ButtonCount(), 4);
  EXPECT_TRUE(bar->Flat());
  EXPECT_FALSE(bar->Wrapable());
  // The button names pmStyles long before the menu's own object comes up in the text, so the link
  // can be made only once the menu has been read.
  EXPECT_EQ(setup->DropdownMenu(), form->FindComponent("pmStyles"));
  // The stored width of 42 is ButtonWidth 28 plus 14 for the drop-down part.
  EXPECT_EQ(setup->Width(), 28 + TToolButton::DropDownWidth);
  EXPECT_TRUE(shrink->Down());
  EXPECT_TRUE(shrink->AllowAllUp());
  ASSERT_EQ(status->Panels()->Count(), 3);
  EXPECT_EQ(status->Panels()->Items(0)->Bevel(), pbRaised);
  EXPECT_EQ(status->Panels()->Items(1)->Style(), psOwnerDraw);
  EXPECT_EQ(status->Panels()->Items(1)->Alignment(), taCenter);
  EXPECT_FALSE(status->SizeGrip());
  EXPECT_TRUE(status->AutoHint());
  EXPECT_EQ(picker->Kind(), dtkTime);
  EXPECT_EQ(picker->DateMode(), dmUpDown);
  EXPECT_FALSE(picker->Checked());
  // Half past day 46000 is noon: showing only the time (dtkTime) must not cost the value its day.
  EXPECT_DOUBLE_EQ(picker->DateTime(), 46000.5);
  EXPECT_EQ(spin->MaxValue(), 31);
  EXPECT_FALSE(spin->EditorEnabled());
  // The description stores no Value; the number comes from Text = '1'.
  EXPECT_EQ(spin->Value(), 1);
  // The stored places of an up-down and its associate stand as they are.
  auto* ud = static_cast<TUpDown*>(form->FindComponent("UpDown1"));
  ASSERT_TRUE(ud);
  EXPECT_EQ(ud->Associate(), form->FindComponent("Edit1"));
  EXPECT_EQ(ud->Associate()->Width(), 43);
  // 100 + 43: the arrows start where the edit ends.
  EXPECT_EQ(ud->Left(), 143);
  EXPECT_EQ(ud->Position(), 3);
  // Written back, the description reads into an equal form.
  std::string written = WriteText(form);
  auto* again = new TForm(nullptr, 0);
  Owned.push_back(again);
  TStringStream in2(written);
  ReadComponentText(&in2, again);
  // Two written texts are compared, not Description itself, so the writer's property order and
  // omitted defaults do not matter. A property lost in the first write would be missing from both,
  // which this line alone cannot show.
  EXPECT_EQ(WriteText(again), written);
  EXPECT_NE(written.find("Bevel = pbRaised"), std::string::npos);
  // The menu is written with the form, so the button finds it again.
  auto* setup2 = static_cast<TToolButton*>(again->FindComponent("tbPageSetup"));
  ASSERT_TRUE(setup2);
  EXPECT_NE(setup2->DropdownMenu(), nullptr);
  EXPECT_EQ(setup2->DropdownMenu(), again->FindComponent("pmStyles"));
  // Twelve objects and no more: the spin edit's own buttons are not stored.
  size_t objects = 0;
  // Each search starts one character past the last hit, so the loop moves on and ends at npos.
  for (size_t at = written.find("object "); at != std::string::npos;
       at = written.find("object ", at + 1))
    ++objects;
  EXPECT_EQ(objects, 12u);
  EXPECT_EQ(written.find("TSpinButton"), std::string::npos);
}
