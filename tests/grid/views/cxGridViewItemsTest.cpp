// The items a view takes from a stored description: every view kind against every item class
// (its own class and descendants are read and shown, any other is refused with an error naming
// the item, its class and the view, and leaves nothing behind); the item lists kept in order at
// a work that grows with the number of items, not with its square; and stored sizes at the edge
// of the drawing space, shown and painted without overflow.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/views/cxGrid.h"
#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridDBBandedTableView.h"
#include "grid/views/cxGridDBCardView.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridTableView.h"
#include "platform/classes/Filer.h"
#include "platform/user/WinUser.h"
#include "tests/grid/editors-advanced/EditorStreamingSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

// Each view kind with the item class it makes of its own.
const std::pair<const char*, const char*> Views[] = {
    {"TcxGridTableView", "TcxGridColumn"},
    {"TcxGridDBTableView", "TcxGridDBColumn"},
    {"TcxGridBandedTableView", "TcxGridBandedColumn"},
    {"TcxGridDBBandedTableView", "TcxGridDBBandedColumn"},
    {"TcxGridCardView", "TcxGridCardViewRow"},
    {"TcxGridDBCardView", "TcxGridDBCardViewRow"},
};
const char* const ItemClasses[] = {"TcxGridColumn",       "TcxGridDBColumn",
                                   "TcxGridBandedColumn", "TcxGridDBBandedColumn",
                                   "TcxGridCardViewRow",  "TcxGridDBCardViewRow"};

// What a view kind takes: its own item class, and a descendant bound as its own items are (a
// banded column is a table column; a dataset column is one too, but bound to a field).
bool Takes(const std::string& View, const std::string& Item) {
  for (const auto& [view, own] : Views)
    if (View == view && Item == own) return true;
  return View == "TcxGridTableView" && Item == "TcxGridBandedColumn";
}

class GridViewItemsTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    RegisterClasses({TStreamedForm::StaticClass()}); // the grid's classes: the suite's start-up
  }

  // A form holding a grid whose level shows View1 of ViewClass, with the lines of Items inside.
  static std::string GridText(const std::string& ViewClass, const std::string& ViewLines,
                              const std::string& Items) {
    return "object F: TStreamedForm\n  BorderStyle = bsNone\n  ClientHeight = 300\n"
           "  ClientWidth = 460\n  object Grid1: TcxGrid\n    Width = 440\n    Height = 280\n"
           "    object View1: " +
           ViewClass + "\n" + ViewLines + Items +
           "    end\n    object Level1: TcxGridLevel\n      GridView = View1\n    end\n"
           "  end\nend\n";
  }
  static std::string ItemText(const std::string& Name, const std::string& Class) {
    return "      object " + Name + ": " + Class + "\n        Caption = '" + Name +
           "'\n        Tag = 7\n      end\n";
  }

  // Shows and paints the form that was read, so that the view lays out and draws its items.
  void ShowAndPaint(TForm* Form) {
    Form->Show();
    Pump();
    Form->Repaint();
    Pump();
  }
};

TEST_F(GridViewItemsTest, AViewTakesItsOwnItemClassAndRefusesEveryOther) {
  for (const auto& [viewClass, ownClass] : Views) {
    const std::string own = ownClass;
    for (const char* itemClass : ItemClasses) {
      SCOPED_TRACE(std::string(itemClass) + " in a " + viewClass);
      const std::string text =
          GridText(viewClass, "", ItemText("Own1", own) + ItemText("Other1", itemClass));
      if (Takes(viewClass, itemClass)) {
        for (bool binary : {false, true}) {
          SCOPED_TRACE(binary ? "binary" : "text");
          auto* form = new TStreamedForm(nullptr);
          Owned.push_back(form);
          if (binary) ReadBinary(form, ObjectTextToBinary(text));
          else ReadText(form, text);
          auto* view = dynamic_cast<TcxCustomGridTableView*>(form->FindComponent("View1"));
          ASSERT_NE(view, nullptr);
          ASSERT_EQ(view->ItemCount(), 2);
          EXPECT_EQ(view->Items(1)->Name(), "Other1");
          EXPECT_EQ(view->Items(1)->GridView(), view);
          EXPECT_EQ(view->Items(1)->Index(), 1);
          EXPECT_EQ(view->Items(1)->Caption(), "Other1");
          ShowAndPaint(form);
        }
        continue;
      }
      TStreamedForm form(nullptr);
      ExpectReadFails(&form, text,
                      {"Other1", std::string("(") + itemClass + ")", "View1",
                       std::string("a ") + viewClass + " takes " + own + " items only"});
      EXPECT_EQ(form.FindComponent("Other1"), nullptr);
      TStreamedForm fromBinary(nullptr);
      EXPECT_THROW(ReadBinary(&fromBinary, ObjectTextToBinary(text)), EReadError);
      EXPECT_EQ(fromBinary.ComponentCount(), 0);
    }
  }
}

// Offered by a program, an item of another kind leaves the view as it was and stays outside it.
TEST_F(GridViewItemsTest, AnItemOfAnotherKindLeavesTheViewAsItWas) {
  for (const auto& [viewClass, own] : Views) {
    TForm* form = MakeForm(0, 0, 300, 200);
    auto* grid = Add<TcxGrid>(form, "Grid1", TRect(0, 0, 280, 180));
    auto* view = static_cast<TcxCustomGridTableView*>(
        grid->CreateView(TcxCustomGridViewClass(GetClass(viewClass))));
    view->SetName("View1");
    view->CreateItem()->SetName("Own1");
    ASSERT_STREQ(view->Items(0)->ClassName().c_str(), own);
    const int nextID = view->NextID();
    const int visible = view->VisibleItemCount(), filterable = view->FilterableItemCount();
    for (const char* itemClass : ItemClasses) {
      if (Takes(viewClass, itemClass)) continue;
      SCOPED_TRACE(std::string(itemClass) + " in a " + viewClass);
      std::unique_ptr<TcxCustomGridTableItem> item(
          TcxCustomGridTableItemClass(GetClass(itemClass)).Create(form));
      item->SetName("Other1");
      EXPECT_THROW(view->AddItem(item.get()), EInvalidOperation);
      EXPECT_THROW(item->SetParentComponent(view), EInvalidOperation);
      EXPECT_EQ(item->GridView(), nullptr);
      EXPECT_EQ(item->DataBinding(), nullptr);
      ASSERT_EQ(view->ItemCount(), 1);
      EXPECT_EQ(view->Items(0)->Name(), "Own1");
      EXPECT_EQ(view->Items(0)->Index(), 0);
      EXPECT_EQ(view->NextID(), nextID);
      EXPECT_EQ(view->VisibleItemCount(), visible);
      EXPECT_EQ(view->FilterableItemCount(), filterable);
      EXPECT_EQ(view->DataController()->GetItemCount(), 1);
    }
  }
}

// Read, added inside an update, moved and removed, the items keep their indexes, IDs, visible
// list and filterable list as each step leaves them.
TEST_F(GridViewItemsTest, ItemListsFollowReadingUpdatesMovesAndRemovals) {
  std::string items;
  for (int i = 0; i < 6; ++i) items += ItemText("C" + std::to_string(i), "TcxGridColumn");
  // C2 is not visible, C4 is not offered to the filter, C5 is hidden from the customization.
  items.insert(items.find("Tag", items.find("C2:")), "Visible = False\n        ");
  items.insert(items.find("Tag", items.find("C4:")), "Options.Filtering = False\n        ");
  items.insert(items.find("Tag", items.find("C5:")), "Hidden = True\n        ");
  auto* form = new TStreamedForm(nullptr);
  Owned.push_back(form);
  ReadText(form, GridText("TcxGridTableView", "", items));
  auto* view = static_cast<TcxGridTableView*>(form->FindComponent("View1"));
  auto names = [](int Count, auto Item) {
    std::string out;
    for (int i = 0; i < Count; ++i) out += (out.empty() ? "" : " ") + Item(i)->Name();
    return out;
  };
  auto expectLists = [&](const std::string& Items, const std::string& Visible,
                         const std::string& Filterable) {
    EXPECT_EQ(names(view->ItemCount(), [&](int i) { return view->Items(i); }), Items);
    for (int i = 0; i < view->ItemCount(); ++i) EXPECT_EQ(view->Items(i)->Index(), i);
    EXPECT_EQ(names(view->VisibleItemCount(), [&](int i) { return view->VisibleItems(i); }),
              Visible);
    for (int i = 0; i < view->VisibleItemCount(); ++i)
      EXPECT_EQ(view->VisibleItems(i)->VisibleIndex(), i);
    EXPECT_EQ(names(view->FilterableItemCount(), [&](int i) { return view->FilterableItems(i); }),
              Filterable);
  };
  expectLists("C0 C1 C2 C3 C4 C5", "C0 C1 C3 C4 C5", "C0 C1 C2 C3");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(view->Items(i)->ID(), i);

  view->BeginUpdate();
  view->CreateItem()->SetName("C6");
  view->Items(1)->Options()->SetFiltering(false);
  view->Items(6)->SetVisible(false);
  view->EndUpdate();
  expectLists("C0 C1 C2 C3 C4 C5 C6", "C0 C1 C3 C4 C5", "C0 C2 C3 C6");
  EXPECT_EQ(view->Items(6)->ID(), 6);

  view->Items(3)->SetIndex(0);
  expectLists("C3 C0 C1 C2 C4 C5 C6", "C3 C0 C1 C4 C5", "C3 C0 C2 C6");
  delete view->Items(2); // C1
  expectLists("C3 C0 C2 C4 C5 C6", "C3 C0 C4 C5", "C3 C0 C2 C6");
  static_cast<TcxGridColumn*>(view->Items(4))->SetHidden(false); // C5
  expectLists("C3 C0 C2 C4 C5 C6", "C3 C0 C4 C5", "C3 C0 C2 C5 C6");
  view->ClearItems();
  expectLists("", "", "");
}

// The item lists' upkeep when a view is read with many columns, or given them inside an update:
// twice the columns, about twice the work (every item renumbered and asked once per added item
// would make it four times).
TEST_F(GridViewItemsTest, KeepingTheItemListsGrowsLinearlyWithTheItems) {
  auto readWork = [&](int Columns) {
    std::string items;
    for (int i = 0; i < Columns; ++i) items += ItemText("C" + std::to_string(i), "TcxGridColumn");
    auto* form = new TStreamedForm(nullptr);
    Owned.push_back(form);
    ReadText(form, GridText("TcxGridTableView", "", items));
    auto* view = static_cast<TcxCustomGridTableView*>(form->FindComponent("View1"));
    EXPECT_EQ(view->FilterableItemCount(), Columns);
    EXPECT_EQ(view->Items(Columns - 1)->Index(), Columns - 1);
    return view->ItemUpkeepCount();
  };
  auto updateWork = [&](int Columns) {
    TForm* form = MakeForm(0, 0, 300, 200);
    auto* grid = Add<TcxGrid>(form, "Grid1", TRect(0, 0, 280, 180));
    auto* view = static_cast<TcxCustomGridTableView*>(
        grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    const int64_t before = view->ItemUpkeepCount();
    view->BeginUpdate();
    for (int i = 0; i < Columns; ++i) {
      TcxCustomGridTableItem* item = view->CreateItem();
      item->SetWidth(50);
      item->Options()->SetFiltering(i % 2 == 0);
    }
    view->EndUpdate();
    EXPECT_EQ(view->FilterableItemCount(), (Columns + 1) / 2);
    return view->ItemUpkeepCount() - before;
  };
  for (auto [what, work] : {std::pair{"read", std::function<int64_t(int)>(readWork)},
                            std::pair{"updated", std::function<int64_t(int)>(updateWork)}}) {
    SCOPED_TRACE(what);
    const int64_t small = work(300), large = work(600);
    EXPECT_GT(small, 0);
    EXPECT_LE(large, small * 2 + 50) << small << " then " << large;
  }
}

// Sizes stored at the edge of the integers are brought into the drawing space, and the view
// lays out and paints with them: band header lines, card borders, widths side by side.
TEST_F(GridViewItemsTest, HugeStoredSizesAreBoundedAndLaidOutWithoutOverflow) {
  const std::string huge = "2147483647";
  struct Case {
    const char* Name;
    const char* ViewClass;
    std::string ViewLines;
    std::string Items;
    std::function<std::vector<int>(TcxCustomGridTableView*)> Sizes; // each bounded
  };
  const Case cases[] = {
      {"band header lines and band and separator sizes", "TcxGridBandedTableView",
       "      Bands = <\n        item\n          Width = " + huge +
           "\n        end\n        item\n        end>\n      OptionsView.BandHeaderLineCount = " +
           huge + "\n      OptionsView.FixedBandSeparatorWidth = " + huge + "\n",
       "      object C1: TcxGridBandedColumn\n        Position.LineCount = " + huge +
           "\n        Width = " + huge + "\n      end\n",
       [](TcxCustomGridTableView* V) {
         auto* view = static_cast<TcxGridBandedTableView*>(V);
         return std::vector<int>{view->OptionsView()->BandHeaderLineCount(),
                                 view->OptionsView()->FixedBandSeparatorWidth(),
                                 view->Bands()->Items(0)->Width(),
                                 view->Columns(0)->Position()->LineCount()};
       }},
      {"card border, width and separator", "TcxGridCardView",
       "      OptionsView.CardBorderWidth = " + huge + "\n      OptionsView.CardWidth = " + huge +
           "\n      OptionsView.SeparatorWidth = " + huge +
           "\n      OptionsView.CaptionWidth = " + huge + "\n",
       "      object R1: TcxGridCardViewRow\n        Caption = 'Tesis'\n      end\n",
       [](TcxCustomGridTableView* V) {
         auto* options = static_cast<TcxGridCardView*>(V)->OptionsView();
         return std::vector<int>{options->CardBorderWidth(), options->CardWidth(),
                                 options->SeparatorWidth(), options->CaptionWidth()};
       }},
      {"columns side by side and row sizes", "TcxGridTableView",
       "      OptionsView.HeaderHeight = " + huge + "\n      OptionsView.DataRowHeight = " + huge +
           "\n      OptionsView.IndicatorWidth = " + huge +
           "\n      OptionsView.Indicator = True\n",
       "      object C1: TcxGridColumn\n        Width = " + huge +
           "\n      end\n      object C2: TcxGridColumn\n        Width = " + huge +
           "\n        MinWidth = " + huge + "\n      end\n",
       [](TcxCustomGridTableView* V) {
         auto* view = static_cast<TcxGridTableView*>(V);
         return std::vector<int>{view->OptionsView()->HeaderHeight(),
                                 view->OptionsView()->DataRowHeight(),
                                 view->OptionsView()->IndicatorWidth(),
                                 view->Items(0)->Width(),
                                 view->Items(1)->Width(),
                                 view->Items(1)->MinWidth()};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* form = new TStreamedForm(nullptr);
    Owned.push_back(form);
    ReadText(form, GridText(c.ViewClass, c.ViewLines, c.Items));
    auto* view = static_cast<TcxCustomGridTableView*>(form->FindComponent("View1"));
    for (int size : c.Sizes(view)) EXPECT_EQ(size, MaxCoordinate);
    ShowAndPaint(form);
  }
}

} // namespace
