// Stored form descriptions of the editors: every editor kind with every published value moved
// off its default, written as text and as binary and read back value by value; a new editor
// writing nothing but what differs from its defaults; the stored edit repository with an item
// of each kind, read back and used by lookup grid columns; a form of editors stored as a
// designer lays it out, read and shown on the private display; and the reader's errors on
// descriptions it cannot read.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "grid/data/cxVariants.h"
#include "grid/editors-advanced/cxBlobEdit.h"
#include "grid/editors-advanced/cxButtonEdit.h"
#include "grid/editors-advanced/cxCalc.h"
#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors-advanced/cxDBLookupComboBox.h"
#include "grid/editors-advanced/cxEditRepositoryItems.h"
#include "grid/editors-advanced/cxHyperLinkEdit.h"
#include "grid/editors-advanced/cxImage.h"
#include "grid/editors-advanced/cxImageComboBox.h"
#include "grid/editors-advanced/cxLookupDBGrid.h"
#include "grid/editors-advanced/cxMRUEdit.h"
#include "grid/editors-advanced/cxRadioGroup.h"
#include "grid/editors/cxButtons.h"
#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxListBox.h"
#include "grid/editors/cxMaskEdit.h"
#include "grid/editors/cxMemo.h"
#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/editors/cxTimeEdit.h"
#include "platform/classes/Classes_internal.h"
#include "platform/classes/Filer.h"
#include "platform/db/DB.h"
#include "platform/db/DBClient.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/editors-advanced/EditorStreamingSupport.h"
#include "tests/grid/editors-advanced/ScreenForm.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/PublishedDefaults.h"

namespace {

// A form holding an editor E and the components its references may name.
class EditorDescriptionsTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    RegisterClasses({TStreamedForm::StaticClass(), TDataSource::StaticClass()});
  }

  // A form named F with the support components: a repository with one item of every kind, a
  // style controller, an image list, a data source and a panel (a popup control).
  static std::unique_ptr<TStreamedForm> MakeForm() {
    auto f = std::make_unique<TStreamedForm>(nullptr);
    f->SetName("F");
    auto* repo = new TcxEditRepository(f.get());
    repo->SetName("Repository");
    auto* controller = new TcxEditStyleController(f.get());
    controller->SetName("StyleController");
    auto* images = new TImageList(f.get());
    images->SetName("Images");
    auto* source = new TDataSource(f.get());
    source->SetName("Source");
    auto* menu = new TPopupMenu(f.get());
    menu->SetName("Menu");
    // One item of every kind, owned by the form as a designer makes them.
    for (TClass c : detail::RegisteredClasses())
      if (c->InheritsFrom(TcxEditRepositoryItem::StaticClass()) &&
          c != TcxEditRepositoryItem::StaticClass()) {
        TcxEditRepositoryItem* item = repo->CreateItemEx(TcxEditRepositoryItemClass(c), f.get());
        item->SetName(AnsiString(c->Name + 17)); // "TcxEditRepository" off: TextItem
      }
    auto* panel = new TPanel(f.get());
    panel->SetName("PopupPanel");
    panel->SetParent(f.get());
    panel->SetBounds(300, 8, 60, 40);
    return f;
  }
};

// One editor kind of the round trip: how to make it, what the generic choice of values cannot
// give it, and what a new one writes.
struct TKind {
  TKind(TComponentClass AClass, std::function<void(TPerturbation&)> AValues = nullptr,
        std::function<void(TComponent*)> AFinish = nullptr)
      : Class(AClass), Values(std::move(AValues)), Finish(std::move(AFinish)) {}
  TComponentClass Class;
  std::function<void(TPerturbation&)> Values; // overrides and skips
  std::function<void(TComponent*)> Finish;    // after the perturbation
};

// Values a later setting moves back by the editors' own rules, as the class library's do.
bool MovedBackByRule(const std::string& Unmoved) {
  static const char* const Rules[] = {
      "ParentColor ",                // assigning Style.Color clears it
      "Properties.CaseInsensitive ", // forced True while CharCase is not ecNormal
  };
  for (const char* r : Rules)
    if (Unmoved.rfind(r, 0) == 0) return true;
  return false;
}

Variant V(const char* S) { return Variant(AnsiString(S)); }

TPropertySetter SetVariant(Variant Value) {
  return [Value](TObject* O, PPropInfo P) { SetVariantProp(O, P, Value); };
}
TPropertySetter SetText(const char* Value) {
  return [Value](TObject* O, PPropInfo P) { SetStrProp(O, P, Value); };
}
TPropertySetter SetFloat(double Value) {
  return [Value](TObject* O, PPropInfo P) { SetFloatProp(O, P, Value); };
}
TPropertySetter SetOrd(Int64 Value) {
  return [Value](TObject* O, PPropInfo P) { SetOrdProp(O, P, Value); };
}

// A regular-expression mask and a text it takes (the generic text would not fit a mask).
void MaskValues(TPerturbation& P, const char* Text = "AB12") {
  P.Overrides["Properties.MaskKind"] = SetOrd(emkRegExpr);
  P.Overrides["Properties.EditMask"] = SetText("[A-Z]+\\d*");
  P.Overrides["Text"] = SetText(Text);
}
// A range that the value kinds' values lie in.
void BoundValues(TPerturbation& P) {
  P.Overrides["Properties.MaxValue"] = SetFloat(100);
  P.Overrides["Properties.MinValue"] = SetFloat(-5);
}

template <class T> TComponentClass Of() { return TComponentClass::Of<T>(); }

const std::vector<TKind>& Kinds() {
  static const std::vector<TKind> kinds = {
      {Of<TcxTextEdit>(),
       [](TPerturbation& P) { P.Overrides["Properties.MaxLength"] = SetOrd(40); }},
      {Of<TcxMaskEdit>(),
       [](TPerturbation& P) {
         P.Overrides["Properties.MaxLength"] = SetOrd(40);
         MaskValues(P);
       }},
      {Of<TcxMemo>(), [](TPerturbation& P) { P.Overrides["Properties.MaxLength"] = SetOrd(400); }},
      {Of<TcxComboBox>(),
       [](TPerturbation& P) {
         P.Overrides["Properties.MaxLength"] = SetOrd(40);
         MaskValues(P, "SECOND");
         // The fixed list (the next style) takes only a text among the items.
         P.Overrides["Properties.Items"] = [](TObject* O, PPropInfo) {
           static_cast<TcxComboBoxProperties*>(O)->Items()->SetText("FIRST\nSECOND");
         };
       }},
      {Of<TcxPopupEdit>(),
       [](TPerturbation& P) {
         P.Overrides["Properties.MaxLength"] = SetOrd(40);
         MaskValues(P);
       }},
      {Of<TcxSpinEdit>(),
       [](TPerturbation& P) {
         BoundValues(P);
         P.Overrides["Value"] = SetVariant(Variant(42.5));
       }},
      {Of<TcxTimeEdit>(),
       [](TPerturbation& P) {
         P.Overrides["EditValue"] = SetVariant(Variant::FromDateTime(0.75));
       }},
      {Of<TcxCheckBox>(),
       [](TPerturbation& P) {
         P.Overrides["Properties.Caption"] = SetText("Sayaç"); // the defined property
       }},
      {Of<TcxListBox>(), nullptr},
      {Of<TcxDBListBox>(), nullptr},
      {Of<TcxButton>(), nullptr},
      {Of<TcxEditStyleController>(), nullptr},
      {Of<TcxImage>(),
       [](TPerturbation& P) {
         P.Overrides["Properties.GraphicClassName"] = SetText("TJPEGImage");
         P.Overrides["Picture"] = [](TObject* O, PPropInfo) {
           TBitmap b;
           b.SetSize(5, 4);
           b.Canvas()->SetPixels(2, 2, clRed);
           static_cast<TcxImage*>(O)->Picture()->SetGraphic(&b);
         };
       }},
      {Of<TcxBlobEdit>(), nullptr},
      {Of<TcxButtonEdit>(),
       [](TPerturbation& P) {
         P.Overrides["Properties.MaxLength"] = SetOrd(40);
         MaskValues(P);
       }},
      {Of<TcxCalcEdit>(), [](TPerturbation& P) { P.Overrides["Value"] = SetFloat(12.5); }},
      {Of<TcxDateEdit>(),
       [](TPerturbation& P) {
         P.Overrides["EditValue"] = SetVariant(Variant::FromDateTime(45000.5));
       },
       // Without SaveTime a set value is kept as a whole day number and, once the properties
       // apply (as they do for every editor read), as a date: both hold the same day.
       [](TComponent* E) { static_cast<TcxDateEdit*>(E)->ApplyPropertiesChange(nullptr); }},
      {Of<TcxCurrencyEdit>(),
       [](TPerturbation& P) {
         BoundValues(P);
         P.Overrides["Properties.DisplayFormat"] = SetText("0.000");
         P.Overrides["Value"] = SetFloat(12.5);
       }},
      {Of<TcxHyperLinkEdit>(), nullptr},
      {Of<TcxImageComboBox>(),
       [](TPerturbation& P) {
         P.Overrides["EditValue"] = SetVariant(V("v Value")); // the first item's value
       }},
      {Of<TcxRadioGroup>(),
       [](TPerturbation& P) {
         // A read-only group (the perturbed ReadOnly) refuses a new index as a user would be.
         P.Overrides["ItemIndex"] = [](TObject* O, PPropInfo) {
           auto* g = static_cast<TcxRadioGroup*>(O);
           g->Properties()->SetReadOnly(false);
           g->SetItemIndex(1);
           g->Properties()->SetReadOnly(true);
         };
       }},
      {Of<TcxRadioButton>(), nullptr},
      {Of<TcxLookupComboBox>(), nullptr},
      {Of<TcxLookupDBGrid>(), nullptr},
  };
  return kinds;
}

// A fresh form read from the text description and one read from the binary one, by road.
std::vector<std::pair<const char*, std::unique_ptr<TStreamedForm>>>
ReadBack(const std::string& Text, const std::string& Binary) {
  std::vector<std::pair<const char*, std::unique_ptr<TStreamedForm>>> out;
  out.emplace_back("text", std::make_unique<TStreamedForm>(nullptr));
  ReadText(out.back().second.get(), Text);
  out.emplace_back("binary", std::make_unique<TStreamedForm>(nullptr));
  ReadBinary(out.back().second.get(), Binary);
  return out;
}

// The lines of the editor's own block in a form's description.
std::string EditorBlock(const std::string& Text) {
  const size_t start = Text.find("  object E: ");
  if (start == std::string::npos) return "(no editor)";
  const size_t end = Text.find("\r\n  end\r\n", start);
  return Text.substr(start, end + 9 - start);
}

} // namespace

TEST_F(EditorDescriptionsTest, EveryPublishedValueOfEveryKindIsWrittenAndReadBack) {
  for (const TKind& kind : Kinds()) {
    SCOPED_TRACE(kind.Class.Class()->Name);
    std::unique_ptr<TStreamedForm> form = MakeForm();
    TComponent* e = kind.Class.Create(form.get()).release();
    e->SetName("E");
    if (auto* c = dynamic_cast<TWinControl*>(e)) {
      c->SetParent(form.get());
      c->SetBounds(8, 8, 200, 60);
      c->HandleNeeded(); // laid out as it would be on a shown form
    }
    TPerturbation p;
    p.Skip = {"RepositoryItem"}; // a shared item: its own test below
    if (kind.Values) kind.Values(p);
    const std::vector<std::string> paths = Perturb(form.get(), e, p);
    if (kind.Finish) kind.Finish(e);
    EXPECT_GT(paths.size(), 3u);
    for (const std::string& u : UnmovedValues(e, paths))
      if (!MovedBackByRule(u)) ADD_FAILURE() << u;
    const std::string text = TextOf(form.get());
    for (const std::string& u : UnwrittenValues(e, paths, text)) ADD_FAILURE() << u;
    const std::string binary = BinaryOf(form.get());
    EXPECT_EQ(ObjectTextToBinary(text), binary);

    for (auto& [road, copy] : ReadBack(text, binary)) {
      SCOPED_TRACE(road);
      auto* back = copy->FindComponent("E");
      ASSERT_NE(back, nullptr);
      ASSERT_EQ(back->ClassType(), e->ClassType());
      for (const std::string& d : Differences(e, back)) ADD_FAILURE() << d;
      EXPECT_EQ(TextOf(copy.get()), text); // and it writes the same description again
    }
  }
}

// A new editor, laid out on a form, writes its size and what its kind holds apart from the
// published defaults: nothing else.
TEST_F(EditorDescriptionsTest, ANewEditorWritesOnlyWhatDiffersFromItsDefaults) {
  const std::map<std::string, std::string> fresh = {
      {"TcxTextEdit", "Width = 121|Height = 20"},
      {"TcxMaskEdit", "Width = 121|Height = 20"},
      {"TcxMemo", "Width = 185|Height = 89"},
      {"TcxComboBox", "Width = 121|Height = 20"},
      {"TcxPopupEdit", "Width = 121|Height = 20"},
      {"TcxSpinEdit", "Width = 121|Height = 20"},
      // A time editor starts at midnight, a value (not Null).
      {"TcxTimeEdit", "Width = 121|Height = 20|EditValue = 0"},
      {"TcxCheckBox", "Width = 121|Height = 21"},
      {"TcxListBox", "Width = 121|Height = 97"},
      {"TcxDBListBox", "Width = 121|Height = 97"},
      // The forms layer's buttons store their colour while it is not the parent's.
      {"TcxButton", "Width = 75|Height = 25|Color = clBtnFace"},
      {"TcxEditStyleController", ""},
      {"TcxImage", "Width = 140|Height = 100"},
      {"TcxBlobEdit", "Width = 121|Height = 20"},
      // The button editor's one button is an ellipsis, not the collection's default kind.
      {"TcxButtonEdit",
       "Width = 121|Height = 20|Properties.Buttons = <|  item|    Kind = bkEllipsis|  end>"},
      {"TcxCalcEdit", "Width = 121|Height = 20"},
      {"TcxDateEdit", "Width = 121|Height = 20"},
      {"TcxCurrencyEdit", "Width = 121|Height = 20"},
      {"TcxHyperLinkEdit", "Width = 121|Height = 20"},
      {"TcxImageComboBox", "Width = 121|Height = 20"},
      {"TcxRadioGroup", "Width = 185|Height = 105"},
      {"TcxRadioButton", "Width = 113|Height = 17|Color = clBtnFace"},
      {"TcxLookupComboBox", "Width = 145|Height = 20"},
      {"TcxLookupDBGrid", "Width = 250|Height = 200"},
  };
  for (const TKind& kind : Kinds()) {
    const std::string name = kind.Class.Class()->Name;
    SCOPED_TRACE(name);
    auto form = std::make_unique<TStreamedForm>(nullptr);
    form->SetName("F");
    TComponent* e = kind.Class.Create(form.get()).release();
    e->SetName("E");
    if (auto* c = dynamic_cast<TWinControl*>(e)) {
      c->SetParent(form.get());
      c->HandleNeeded();
    }
    auto it = fresh.find(name);
    ASSERT_NE(it, fresh.end()) << "no expected description";
    std::string want = "  object E: " + name + "\r\n";
    for (size_t from = 0; !it->second.empty() && from <= it->second.size();) {
      const size_t bar = std::min(it->second.find('|', from), it->second.size());
      want += "    " + it->second.substr(from, bar - from) + "\r\n";
      from = bar + 1;
    }
    want += "  end\r\n";
    EXPECT_EQ(EditorBlock(TextOf(form.get())), want);
  }
}

// A default that drifted from the constructor loses the value on the way: the writer leaves it
// out and the reader keeps what the constructor set.
TEST_F(EditorDescriptionsTest, PublishedDefaultsAreWhatNewObjectsHold) {
  for (const TKind& kind : Kinds())
    for (const std::string& m : PublishedDefaultMismatches(kind.Class.Class())) ADD_FAILURE() << m;
  // The properties of every kind, through the repository items (the MRU editor has no control).
  int items = 0;
  for (TClass c : detail::RegisteredClasses()) {
    if (!c->InheritsFrom(TcxEditRepositoryItem::StaticClass())) continue;
    ++items;
    for (const std::string& m : PublishedDefaultMismatches(c)) ADD_FAILURE() << m;
  }
  EXPECT_GE(items, 19);
}

// Descriptions the reader cannot take: each error names the component, the property (or class)
// at fault and the line, and the form is left without anything the read created.
TEST_F(EditorDescriptionsTest, ABadDescriptionNamesComponentPropertyAndLineAndLeavesNothing) {
  const std::string head =
      "object F: TStreamedForm\n"
      "  object Repository: TcxEditRepository\n"
      "    object TextItem: TcxEditRepositoryTextItem\n"
      "    end\n"
      "    object CheckItem: TcxEditRepositoryCheckBoxItem\n"
      "    end\n"
      "  end\n"
      "  object E: TcxButtonEdit\n"
      "    Width = 160\n";
  const std::string tail = "  end\nend\n";
  struct Case {
    const char* Name;
    std::string Lines; // between head and tail
    std::vector<std::string> Names;
  };
  const std::string line10 = "on line 10";
  const Case cases[] = {
      {"unknown property", "    Wheel = 3\n", {"E", "TcxButtonEdit", "Wheel", line10}},
      {"unknown property of the properties",
       "    Properties.Colour = 3\n",
       {"E.Properties.Colour", "TcxButtonEditProperties", line10}},
      {"text for a number",
       "    Properties.MaxLength = 'forty'\n",
       {"E.Properties.MaxLength", line10}},
      {"unknown enumeration member",
       "    Properties.CharCase = ecSideways\n",
       {"E.Properties.CharCase", "ecSideways", line10}},
      {"unknown set member of the style",
       "    Style.Edges = [bLeft, bMiddle]\n",
       {"E.Style.Edges", "bMiddle", line10}},
      {"list for a text", "    Text = (1 2)\n", {"E.Text", line10}},
      {"bad button of the collection",
       "    Properties.Buttons = <\n      item\n        Kind = bkWheel\n      end>\n",
       {"Kind", "bkWheel", "on line 12"}},
      {"mask the kind cannot compile",
       "    Properties.MaskKind = emkRegExpr\n    Properties.EditMask = '[a-'\n",
       {"E.Properties.EditMask", "on line 11"}},
      {"unknown repository item of the form",
       "    RepositoryItem = F.NoSuchItem\n",
       {"E.RepositoryItem", "F.NoSuchItem", line10}},
      {"a repository for its item",
       "    RepositoryItem = Repository\n",
       {"E.RepositoryItem", line10}},
      {"an item of another kind", "    RepositoryItem = CheckItem\n", {"E.RepositoryItem", line10}},
      {"unknown event handler",
       "    Properties.OnChange = NoSuchHandler\n",
       {"NoSuchHandler", line10}},
      {"handler of another signature",
       "    Properties.OnChange = ValidateHandler\n",
       {"E.Properties.OnChange", line10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TStreamedForm f(nullptr);
    ExpectReadFails(&f, head + c.Lines + tail, c.Names);
  }
  // An unknown class inside the repository.
  {
    TStreamedForm f(nullptr);
    try {
      ReadText(&f,
               "object F: TStreamedForm\n  object Repository: TcxEditRepository\n"
               "    object Y: TcxEditRepositoryWheelItem\n    end\n  end\nend\n");
      ADD_FAILURE() << "read succeeded";
    } catch (const EClassNotFound& e) {
      for (const char* n : {"TcxEditRepositoryWheelItem", "on line 3"})
        EXPECT_NE(e.Message().find(n), AnsiString::npos) << n << " not in: " << e.Message();
    }
    EXPECT_EQ(f.ComponentCount(), 0);
  }
  // The same description without a fault reads.
  TStreamedForm f(nullptr);
  ReadText(&f, head + tail);
  auto* e = dynamic_cast<TcxButtonEdit*>(f.FindComponent("E"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Width(), 160);
}

// An edit repository with an item of every kind, each setting of each moved off its default,
// stored with a lookup grid whose columns take their editors from two of the items: read back
// from the text and from the binary form, every item holds what was stored, and the grid, given
// its dataset, shows its cells through the items' settings.
TEST_F(EditorDescriptionsTest, AStoredRepositoryIsReadBackAndUsedByAGridColumn) {
  std::unique_ptr<TStreamedForm> form = MakeForm();
  std::vector<TcxEditRepositoryItem*> items;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* item = dynamic_cast<TcxEditRepositoryItem*>(form->Components(i)))
      items.push_back(item);
  ASSERT_GE(items.size(), 19u);
  for (TcxEditRepositoryItem* item : items) {
    SCOPED_TRACE(item->Name());
    TPerturbation p;
    MaskValues(p);
    BoundValues(p);
    p.Overrides["Properties.DisplayFormat"] = SetText("0.000");
    const std::vector<std::string> paths = Perturb(form.get(), item, p);
    EXPECT_GE(paths.size(), 4u);
    for (const std::string& u : UnmovedValues(item, paths))
      if (!MovedBackByRule(u)) ADD_FAILURE() << u;
  }
  auto* grid = new TcxLookupDBGrid(form.get());
  grid->SetName("Grid");
  grid->SetParent(form.get());
  grid->SetBounds(8, 8, 240, 120);
  grid->SetDataSource(static_cast<TDataSource*>(form->FindComponent("Source")));
  auto* amount = static_cast<TcxLookupDBGridColumn*>(grid->Columns()->Add());
  amount->SetFieldName("amount");
  amount->SetRepositoryItem(
      static_cast<TcxEditRepositoryItem*>(form->FindComponent("CurrencyItem")));
  auto* active = static_cast<TcxLookupDBGridColumn*>(grid->Columns()->Add());
  active->SetFieldName("active");
  active->SetRepositoryItem(
      static_cast<TcxEditRepositoryItem*>(form->FindComponent("CheckBoxItem")));

  const std::string text = TextOf(form.get());
  const std::string binary = BinaryOf(form.get());
  EXPECT_NE(text.find("object CurrencyItem: TcxEditRepositoryCurrencyItem"), std::string::npos);
  for (auto& [road, copy] : ReadBack(text, binary)) {
    SCOPED_TRACE(road);
    auto* repository = dynamic_cast<TcxEditRepository*>(copy->FindComponent("Repository"));
    ASSERT_NE(repository, nullptr);
    EXPECT_EQ(repository->Count(), int(items.size()));
    for (TcxEditRepositoryItem* item : items) {
      SCOPED_TRACE(item->Name());
      auto* back = dynamic_cast<TcxEditRepositoryItem*>(copy->FindComponent(item->Name()));
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->ClassType(), item->ClassType());
      EXPECT_EQ(back->Repository(), repository);
      for (const std::string& d : Differences(item, back)) ADD_FAILURE() << d;
    }
    auto* g = dynamic_cast<TcxLookupDBGrid*>(copy->FindComponent("Grid"));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->Columns()->Count(), 2);
    auto* currency = static_cast<TcxEditRepositoryItem*>(copy->FindComponent("CurrencyItem"));
    auto* check = static_cast<TcxEditRepositoryItem*>(copy->FindComponent("CheckBoxItem"));
    EXPECT_EQ(g->Columns()->Items(0)->RepositoryItem(), currency);
    EXPECT_EQ(g->Columns()->Items(1)->RepositoryItem(), check);
    EXPECT_EQ(g->Columns()->Items(0)->Properties(), currency->Properties());

    // The dataset is the program's: it joins the source read from the description.
    TClientDataSet data(nullptr);
    data.FieldDefs()->Add("amount", ftFloat);
    data.FieldDefs()->Add("active", ftBoolean);
    data.CreateDataSet();
    data.AppendRecord({12.5, true});
    data.AppendRecord({-3.25, false});
    static_cast<TDataSource*>(copy->FindComponent("Source"))->SetDataSet(&data);
    copy->SetBounds(40, 40, 400, 200);
    copy->Show();
    Pump();
    const auto& rows = g->ViewInfo()->Rows;
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].Cells.size(), 2u);
    auto* cell = dynamic_cast<TcxCustomTextEditViewInfo*>(rows[1].Cells[0].EditViewInfo.get());
    ASSERT_NE(cell, nullptr);
    // The item's display format, with the locale's decimal separator.
    EXPECT_EQ(cell->Text, "-3" + AnsiString(1, FormatSettings.DecimalSeparator) + "250");
    EXPECT_NE(dynamic_cast<TcxCustomCheckBoxViewInfo*>(rows[0].Cells[1].EditViewInfo.get()),
              nullptr);
    copy.reset();
    Pump();
  }
}

namespace {
// A form as a designer stores it: labels at the left of a column of editors sharing a style
// controller, a radio group, a check box and a memo at the right, every setting written the way
// the writer writes it.
const char* const StoredEditorsForm = R"(object EditorsForm: TForm
  Left = 40
  Top = 40
  BorderStyle = bsNone
  Caption = 'Saya'#231
  ClientHeight = 240
  ClientWidth = 440
  Color = clBtnFace
  object LabelName: TLabel
    Left = 12
    Top = 16
    Caption = 'Saya'#231
  end
  object LabelSerial: TLabel
    Left = 12
    Top = 44
    Caption = 'Seri no'
  end
  object LabelRegion: TLabel
    Left = 12
    Top = 72
    Caption = 'B'#246'lge'
  end
  object LabelAddress: TLabel
    Left = 12
    Top = 100
    Caption = 'Adres'
  end
  object LabelReadAt: TLabel
    Left = 12
    Top = 128
    Caption = 'Okuma saati'
  end
  object LabelInstalled: TLabel
    Left = 12
    Top = 156
    Caption = 'Kurulum'
  end
  object LabelLimit: TLabel
    Left = 12
    Top = 184
    Caption = 'Limit'
  end
  object LabelFile: TLabel
    Left = 12
    Top = 212
    Caption = 'Dosya'
  end
  object MeterName: TcxTextEdit
    Left = 104
    Top = 12
    Width = 160
    Height = 20
    Properties.CharCase = ecUpperCase
    Properties.MaxLength = 20
    Style.Color = clInfoBk
    Style.StyleController = Styles
    TabOrder = 0
    Text = 'SAYA'#199' A'
  end
  object Serial: TcxMaskEdit
    Left = 104
    Top = 40
    Width = 160
    Height = 20
    Properties.MaskKind = emkRegExpr
    Properties.EditMask = '\d\d-\d\d\d'
    Style.StyleController = Styles
    TabOrder = 1
    Text = '12-345'
  end
  object Region: TcxComboBox
    Left = 104
    Top = 68
    Width = 160
    Height = 20
    Properties.DropDownListStyle = lsFixedList
    Properties.Items.Strings = (
      'Bursa'
      'Ankara'
      #304'zmir')
    Style.StyleController = Styles
    TabOrder = 2
    Text = 'Ankara'
  end
  object Address: TcxSpinEdit
    Left = 104
    Top = 96
    Width = 160
    Height = 20
    Properties.MaxValue = 250
    Properties.MinValue = 1
    Style.StyleController = Styles
    TabOrder = 3
    Value = 17
  end
  object ReadAt: TcxTimeEdit
    Left = 104
    Top = 124
    Width = 160
    Height = 20
    EditValue = 0.5d
    Properties.TimeFormat = tfHourMin
    Style.StyleController = Styles
    TabOrder = 4
  end
  object Installed: TcxDateEdit
    Left = 104
    Top = 152
    Width = 160
    Height = 20
    EditValue = 45000d
    Properties.SaveTime = False
    Properties.ShowTime = False
    Style.StyleController = Styles
    TabOrder = 5
  end
  object Limit: TcxCurrencyEdit
    Left = 104
    Top = 180
    Width = 160
    Height = 20
    Properties.DisplayFormat = ',0.00'
    Style.StyleController = Styles
    TabOrder = 6
    Value = 1234.5
  end
  object ReportFile: TcxButtonEdit
    Left = 104
    Top = 208
    Width = 160
    Height = 20
    Properties.Buttons = <
      item
        Default = True
        Kind = bkEllipsis
      end
      item
      end>
    Style.StyleController = Styles
    TabOrder = 7
    Text = 'rapor.xls'
  end
  object Connection: TcxRadioGroup
    Left = 284
    Top = 8
    Caption = 'Ba'#287'lant'#305
    Properties.Items = <
      item
        Caption = 'GPRS'
      end
      item
        Caption = 'Seri hat'
      end>
    ItemIndex = 1
    TabOrder = 8
    Height = 80
    Width = 144
  end
  object Active: TcxCheckBox
    Left = 284
    Top = 96
    Width = 144
    Height = 21
    Properties.Caption = 'Etkin'
    State = cbsChecked
    TabOrder = 9
  end
  object Notes: TcxMemo
    Left = 284
    Top = 124
    Width = 144
    Height = 104
    Lines.Strings = (
      'Pano B, 2. kat'
      'Okuma her saat')
    Style.StyleController = Styles
    TabOrder = 10
  end
  object Styles: TcxEditStyleController
    Style.BorderStyle = ebsSingle
    Style.ButtonStyle = btsFlat
  end
end
)";
} // namespace

// The stored form read and shown on the private display: what it holds is what the text says,
// and the display shows it as the golden picture.
TEST_F(EditorDescriptionsTest, AStoredFormOfEditorsIsReadAndShown) {
  TPrivateDisplay screen;
  if (!screen.Start()) return;
  InjectMouse(630, 470); // the pointer away from the form: nothing hot
  TScreenForm screenForm(Owned, ReadForm(StoredEditorsForm), [this] { Pump(); });
  TForm* f = screenForm.Form();
  auto* styles = dynamic_cast<TcxEditStyleController*>(f->FindComponent("Styles"));
  ASSERT_NE(styles, nullptr);
  EXPECT_EQ(styles->Style()->BorderStyle(), ebsSingle);
  auto* name = dynamic_cast<TcxTextEdit*>(f->FindComponent("MeterName"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Style()->StyleController(), styles);
  EXPECT_EQ(name->GetProperties()->MaxLength(), 20);
  EXPECT_EQ(name->Text(), "SAYAÇ A"_a);
  auto* region = dynamic_cast<TcxComboBox*>(f->FindComponent("Region"));
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->Properties()->Items()->Count(), 3);
  EXPECT_EQ(region->Text(), "Ankara");
  auto* address = dynamic_cast<TcxSpinEdit*>(f->FindComponent("Address"));
  ASSERT_NE(address, nullptr);
  EXPECT_TRUE(VariantsEqual(address->Value(), Variant(17)));
  auto* file = dynamic_cast<TcxButtonEdit*>(f->FindComponent("ReportFile"));
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->Properties()->Buttons()->Count(), 2);
  EXPECT_TRUE(file->Properties()->Buttons()->Items(0)->Default());
  EXPECT_EQ(file->Properties()->Buttons()->Items(1)->Kind(), bkDown);
  auto* connection = dynamic_cast<TcxRadioGroup*>(f->FindComponent("Connection"));
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->ItemIndex(), 1);
  auto* active = dynamic_cast<TcxCheckBox*>(f->FindComponent("Active"));
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->State(), cbsChecked);
  auto* notes = dynamic_cast<TcxMemo*>(f->FindComponent("Notes"));
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->Lines()->Count(), 2);
  EXPECT_EQ(VarToStr(notes->EditValue()), "Pano B, 2. kat\r\nOkuma her saat"); // the memo's text
  f->Show();
  Pump();
  ExpectWindowOnScreenMatchesGolden(screen.X, f->Handle(), "stored_editors_form.png", 60);
}
