// The image combo box: the item of a value as a table (equal values, Null, strings against
// numbers, values that cannot be compared, a missing value giving the defaults), the image
// indexes new items take, the image lists' change links and free notifications, the search by
// description, the drop-down's images and row heights, and on the private X server the list
// opened by its button and an item picked with the mouse, its picture and description shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "grid/data/cxVariants.h"
#include "grid/editors-advanced/cxImageComboBox.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"

namespace {

// An image list of solid squares, one per colour.
std::unique_ptr<TImageList> MakeImages(int Size, const std::vector<TColor>& Colors) {
  auto list = std::make_unique<TImageList>(Size, Size);
  for (TColor c : Colors) {
    TBitmap b;
    b.SetSize(Size, Size);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(Rect(0, 0, Size, Size));
    list->Add(&b, nullptr);
  }
  return list;
}

TcxImageComboBoxItem* AddItem(TcxCustomImageComboBoxProperties* P, const Variant& V,
                              const AnsiString& Description, int ImageIndex = -1) {
  TcxImageComboBoxItem* item = P->Items()->Add();
  item->SetValue(V);
  item->SetDescription(Description);
  item->SetImageIndex(ImageIndex);
  return item;
}

struct TChanges : TObject {
  int N = 0;
  void Changed(TObject*) { ++N; }
};

TEST(ImageComboBoxProperties, TheItemOfAValueIsTheFirstEqualOneElseTheDefaults) {
  TcxImageComboBoxProperties p(nullptr);
  p.SetDefaultDescription("Bilinmiyor");
  p.SetDefaultImageIndex(7);
  AddItem(&p, Variant(1), "Açık"_a, 0);
  AddItem(&p, Variant(AnsiString("kapalı"_a)), "Kapalı"_a, 1);
  AddItem(&p, Variant(1), "Bir daha", 2);
  AddItem(&p, Null(), "Boş"_a, 3);
  AddItem(&p, Variant(2.5), "İki buçuk"_a, 4);
  struct Case {
    const char* Name;
    Variant Value;
    int Item; // -1: none
  };
  const Case cases[] = {
      {"equal values: the first item", Variant(1), 0},
      {"a number written as a string", Variant(AnsiString("1")), 0},
      {"a string no number item can be compared with", Variant(AnsiString("kapalı"_a)), 1},
      {"Null finds the Null item", Null(), 3},
      {"a float", Variant(2.5), 4},
      {"a missing number", Variant(99), -1},
      {"a missing string", Variant(AnsiString("yok")), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxImageComboBoxItem* found = nullptr;
    ASSERT_NO_THROW(found = p.FindItemByValue(c.Value));
    EXPECT_EQ(found ? found->Index() : -1, c.Item);
    AnsiString text;
    ASSERT_NO_THROW(p.GetDisplayText(c.Value, text));
    EXPECT_EQ(text,
              c.Item < 0 ? AnsiString("Bilinmiyor") : p.Items()->Items(c.Item)->Description());
    int image = 0;
    p.GetShownItem(found, image, text);
    EXPECT_EQ(image, c.Item < 0 ? 7 : c.Item);
  }
  // The display text stays the description with descriptions hidden (hosts sort by it); what
  // is shown loses the text.
  p.SetShowDescriptions(false);
  AnsiString text;
  p.GetDisplayText(Variant(99), text);
  EXPECT_EQ(text, "Bilinmiyor");
  int image = 0;
  p.GetShownItem(p.FindItemByValue(Variant(1)), image, text);
  EXPECT_EQ(image, 0);
  EXPECT_EQ(text, "");
}

// The value index answers as the item-by-item comparison does: the first equal item, for
// integers, floats, Null, duplicates and values beyond the doubles' exact integers, also after
// items change, move or go, and with an item value the index cannot hold.
TEST(ImageComboBoxProperties, TheValueIndexFindsTheFirstEqualItemAsTheScanDoes) {
  TcxImageComboBoxProperties p(nullptr);
  const Int64 big = (Int64(1) << 53) + 1;
  const Variant values[] = {Variant(1),        Variant(2.5),        Variant(1.0), Null(),
                            Variant(Int64(7)), Variant(-0.0),       Variant(2.5), Variant(big),
                            Variant(big - 1),  Variant(int16_t(3)), Null(),       Variant(0)};
  for (const Variant& v : values) AddItem(&p, v, "x");
  const Variant probes[] = {Variant(1),
                            Variant(1.0),
                            Variant(2.5),
                            Null(),
                            Variant(7.0),
                            Variant(0),
                            Variant(0.0),
                            Variant(3),
                            Variant(big),
                            Variant(big - 1),
                            Variant(double(big)),
                            Variant(99),
                            Variant(AnsiString("1")),
                            Variant(AnsiString("yok")),
                            Variant(true)};
  auto scan = [&](const Variant& V) {
    for (int i = 0; i < p.Items()->Count(); ++i)
      if (VariantsEqual(p.Items()->Items(i)->Value(), V)) return i;
    return -1;
  };
  auto check = [&](const char* When) {
    SCOPED_TRACE(When);
    for (const Variant& v : probes) {
      SCOPED_TRACE(VarToStr(v));
      TcxImageComboBoxItem* found = p.FindItemByValue(v);
      EXPECT_EQ(found ? found->Index() : -1, scan(v));
    }
  };
  check("as added");
  EXPECT_EQ(p.FindItemByValue(Variant(1.0))->Index(), 0) << "1.0 is the first item's 1";
  EXPECT_EQ(p.FindItemByValue(Null())->Index(), 3);
  p.Items()->Items(0)->SetValue(Variant(5));
  check("the first 1 changed to 5");
  EXPECT_EQ(p.FindItemByValue(Variant(1))->Index(), 2);
  p.Items()->Items(2)->SetIndex(0);
  check("an item moved");
  delete p.Items()->Items(0);
  check("an item deleted");
  EXPECT_EQ(p.FindItemByValue(Variant(1)), nullptr);
  AddItem(&p, Variant(1), "y");
  check("an item added");
  AddItem(&p, Variant(AnsiString("1")), "text");
  check("with a text item");
  p.Items()->Clear();
  check("no items");
}

TEST(ImageComboBoxProperties, TypingSearchesDescriptionsOnlyWhileTheyAreShown) {
  TcxImageComboBoxProperties p(nullptr);
  AddItem(&p, Variant(1), "Sayaç"_a);
  AddItem(&p, Variant(2), "Röle"_a);
  EXPECT_EQ(p.FindItemByText("röle"_a), p.Items()->Items(1)) << "case is ignored";
  EXPECT_EQ(p.FindItemByText("Röl"_a), nullptr) << "the whole description";
  EXPECT_TRUE(p.FindLookupText("SAYAÇ"_a));
  EXPECT_TRUE(p.GetSupportedOperations() & esoIncSearch);
  EXPECT_EQ(p.DropDownListStyle(), lsFixedList);
  EXPECT_TRUE(p.FixedListIncrementalSearch());
  p.SetShowDescriptions(false);
  EXPECT_EQ(p.FindItemByText("Röle"_a), nullptr);
  EXPECT_FALSE(p.FindLookupText("Röle"_a));
  EXPECT_FALSE(p.GetSupportedOperations() & esoIncSearch);
}

TEST(ImageComboBoxProperties, NewItemsTakeTheirPositionAsImageWhileImagesSuffice) {
  auto images = MakeImages(16, {clRed, clGreen, clBlue});
  TcxImageComboBoxProperties p(nullptr);
  p.SetImages(images.get());
  std::vector<int> indexes;
  for (int i = 0; i < 4; ++i) indexes.push_back(p.Items()->Add()->ImageIndex());
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, -1}));
  TcxImageComboBoxProperties none(nullptr);
  EXPECT_EQ(none.Items()->Add()->ImageIndex(), -1) << "without images";
  p.SetImages(nullptr);
}

TEST(ImageComboBoxProperties, ImageListsAreFollowedAndAFreedListIsForgotten) {
  auto images = MakeImages(16, {clRed});
  auto large = MakeImages(32, {clRed});
  TcxImageComboBoxProperties p(nullptr);
  TChanges changes;
  p.SetOnPropertiesChanged(MakeEvent<&TChanges::Changed>(&changes));
  p.SetImages(images.get());
  p.SetLargeImages(large.get());
  EXPECT_EQ(changes.N, 2);
  images->SetWidth(20); // a change of the list reaches the properties
  EXPECT_EQ(changes.N, 3);
  large->SetHeight(24);
  EXPECT_EQ(changes.N, 4);
  // An item change is a change of the properties.
  AddItem(&p, Variant(1), "x");
  const int afterItem = changes.N;
  p.Items()->Items(0)->SetDescription("y");
  EXPECT_EQ(changes.N, afterItem + 1);
  p.Items()->Items(0)->SetValue(Variant(1)); // the same value: no change
  EXPECT_EQ(changes.N, afterItem + 1);
  p.Items()->Items(0)->SetValue(Variant(AnsiString("1"))); // another type: a change
  EXPECT_EQ(changes.N, afterItem + 2);

  // A copy shares the lists; freeing one leaves neither holding it.
  TcxImageComboBoxProperties copy(nullptr);
  copy.Assign(&p);
  EXPECT_EQ(copy.Images(), images.get());
  EXPECT_EQ(copy.LargeImages(), large.get());
  ASSERT_EQ(copy.Items()->Count(), 1);
  EXPECT_EQ(copy.Items()->Items(0)->Description(), "y");
  large.reset();
  EXPECT_EQ(p.LargeImages(), nullptr);
  EXPECT_EQ(copy.LargeImages(), nullptr);
  // The same list in both slots: dropping one keeps the other watched.
  p.SetLargeImages(images.get());
  p.SetLargeImages(nullptr);
  images.reset();
  EXPECT_EQ(p.Images(), nullptr);
  EXPECT_EQ(copy.Images(), nullptr);
}

// A grid cell: the view data places the picture and the text, the view info paints the item's
// picture; an index outside the list draws none and leaves the text where the layout put it.
TEST(ImageComboBoxCell, ThePictureIsPlacedAndPaintedAndABadIndexDrawsNone) {
  auto images = MakeImages(16, {clRed, clBlue});
  TcxImageComboBoxProperties p(nullptr);
  p.SetImages(images.get());
  p.SetDefaultImageIndex(5); // not in the list
  p.SetDefaultDescription("?");
  AddItem(&p, Variant(1), "Kırmızı"_a, 0);
  AddItem(&p, Variant(2), "Mavi", 1);
  AddItem(&p, Variant(3), "Yok", 12);
  TcxEditStyle style(nullptr, false);
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(120, 24);
  TcxCanvas canvas(bmp->Canvas());
  const TRect bounds = Rect(0, 0, 120, 24);
  struct Case {
    const char* Name;
    TcxImageAlign Align;
    bool Descriptions;
    Variant Value;
    TColor Picture; // clNone: no picture drawn
    AnsiString Text;
  };
  const Case cases[] = {
      {"left", iaLeft, true, Variant(2), clBlue, "Mavi"},
      {"right", iaRight, true, Variant(1), clRed, "Kırmızı"_a},
      {"centred without descriptions", iaLeft, false, Variant(2), clBlue, ""},
      {"an index outside the list", iaLeft, true, Variant(3), clNone, "Yok"},
      {"a missing value: the defaults", iaLeft, true, Variant(9), clNone, "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    p.SetImageAlign(c.Align);
    p.SetShowDescriptions(c.Descriptions);
    auto vd = p.CreateViewData(&style, true);
    auto vi = p.GetViewInfoClass().Create();
    vd->Calculate(&canvas, bounds, false, vi.get(), {}, 0, TPoint(-1, -1));
    vd->CalculateDisplayValue(&canvas, c.Value, vi.get());
    auto* ivi = static_cast<TcxImageComboBoxViewInfo*>(vi.get());
    const TRect client = ivi->ClientRect;
    const TRect r = ivi->ImageRect;
    ASSERT_EQ(r.Width(), 16);
    EXPECT_EQ(r.Top, client.Top + (client.Height() - 16) / 2);
    if (!c.Descriptions) {
      EXPECT_EQ(r.Left, client.Left + (client.Width() - 16) / 2);
    } else if (c.Align == iaLeft) {
      EXPECT_EQ(r.Left, client.Left + 2);
      EXPECT_EQ(ivi->TextRect.Left, r.Right + 2 + 2) << "the text starts right of the picture";
    } else {
      EXPECT_EQ(r.Right, client.Right - 2);
      EXPECT_EQ(ivi->TextRect.Right, r.Left - 2 - 2) << "the text ends left of the picture";
    }
    EXPECT_EQ(ivi->Text, c.Text);
    bmp->Canvas()->Brush()->SetColor(clWhite);
    bmp->Canvas()->FillRect(bounds);
    // The picture stays excluded from the host's later painting: the clip is put back here.
    std::unique_ptr<TcxRegion> clip = canvas.GetClipRegion();
    ASSERT_NO_THROW(vi->Paint(&canvas));
    canvas.SetClipRegion(std::move(clip), roSet);
    const TColor px = bmp->Canvas()->Pixels(r.Left + 8, r.Top + 8);
    if (c.Picture == clNone) {
      EXPECT_NE(COLORREF(px), COLORREF(clBlue)) << "no picture";
      EXPECT_NE(COLORREF(px), COLORREF(clRed)) << "no picture";
    } else {
      EXPECT_EQ(COLORREF(px), COLORREF(c.Picture));
    }
  }
  // The content size: the description's width plus the picture and its margin.
  p.SetShowDescriptions(true);
  auto vd = p.CreateViewData(&style, true);
  TSize with{}, without{};
  vd->GetEditContentSize(&canvas, Variant(2), with, TcxEditSizeLimits{});
  p.SetImages(nullptr);
  vd = p.CreateViewData(&style, true);
  vd->GetEditContentSize(&canvas, Variant(2), without, TcxEditSizeLimits{});
  EXPECT_EQ(with.cx - without.cx, 16 + 5 - 1);
}

class ImageComboBoxTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    SetHeadlessMonitors({});
    F = MakeForm(40, 40, 260, 200);
    F->SetColor(clBtnFace);
    E = Add<TcxImageComboBox>(F, "Combo", Bounds(10, 10, 200, 21));
    Small = MakeImages(16, {clRed, clGreen, clBlue});
    Large = MakeImages(32, {clRed, clGreen, clBlue});
    P()->SetImages(Small.get());
    AddItem(P(), Variant(10), "Açık"_a, 0);
    AddItem(P(), Variant(20), "Kapalı"_a, 1);
    AddItem(P(), Variant(30), "Arızalı"_a, 2);
    AddItem(P(), Variant(40), "Resimsiz", 9); // an image the list does not hold
  }
  void TearDown() override {
    FormsTest::TearDown();
    RemovePopupHooks();
  }
  TcxCustomImageComboBoxProperties* P() { return E->Properties(); }
  TcxImageComboBoxListBox* OpenList() {
    E->DropDown();
    Pump();
    return dynamic_cast<TcxImageComboBoxListBox*>(E->GetLookupData()->GetListBox());
  }
  TForm* F = nullptr;
  TcxImageComboBox* E = nullptr;
  std::unique_ptr<TImageList> Small, Large;
};

// Setting the edit value moves the current item: OnClick fires only when it moves, the
// modified flags stay, and the native edit shows the painted description.
TEST_F(ImageComboBoxTest, TheCurrentItemFollowsTheEditValueAndClickOnlyWhenItMoves) {
  struct TClicks : TObject {
    int N = 0;
    void Click(TObject*) { ++N; }
  } clicks;
  F->Show();
  Pump();
  E->SetOnClick(MakeEvent<&TClicks::Click>(&clicks));
  struct Step {
    Variant Value;
    int Item;   // the current item afterwards
    int Clicks; // in all so far
    AnsiString Shown;
  };
  const Step steps[] = {
      {Variant(20), 1, 1, "Kapalı"_a},
      {Variant(20), 1, 1, "Kapalı"_a},
      {Variant(AnsiString("20")), 1, 1, "Kapalı"_a},
      {Variant(30), 2, 2, "Arızalı"_a},
      {Variant(99), -1, 3, ""},
      {Null(), -1, 3, ""},
  };
  // A moved item clicks (which marks the editor modified) but a value set by the program leaves
  // the editor unmodified afterwards.
  for (const Step& s : steps) {
    SCOPED_TRACE(VarToStr(s.Value));
    E->SetEditValue(s.Value);
    EXPECT_EQ(E->GetLookupData()->ItemIndex(), s.Item);
    EXPECT_EQ(clicks.N, s.Clicks);
    EXPECT_FALSE(E->EditModified()) << "the flags stay as they were";
    EXPECT_EQ(E->InnerEditControl()->Text(), s.Shown);
  }
}

TEST_F(ImageComboBoxTest, TheListUsesLargeImagesAndRowsFitTheirPictures) {
  F->Show();
  Pump();
  TcxImageComboBoxListBox* list = OpenList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(E->DroppedDown());
  EXPECT_EQ(list->ListImages(), Small.get());
  const int textRow = list->Canvas()->TextHeight("Wg") + 2;
  EXPECT_EQ(list->GetItemHeight(0), std::max(textRow, 16 + 2));
  EXPECT_EQ(list->GetImageRect(Rect(0, 0, 100, 20)), Rect(0, 0, 20, 20));
  E->CloseUp(false);
  P()->SetLargeImages(Large.get());
  P()->SetImageAlign(iaRight);
  list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->ListImages(), Large.get()) << "the list's own images";
  EXPECT_EQ(list->GetItemHeight(0), std::max(textRow, 32 + 2));
  EXPECT_EQ(list->GetImageRect(Rect(0, 0, 100, 40)), Rect(64, 0, 100, 40));
  // The widest row: picture, margins and the widest description.
  list->Canvas()->SetFont(list->Font());
  const int widest = list->Canvas()->TextWidth("Kapalı"_a);
  EXPECT_EQ(list->GetMaxItemWidth(),
            32 + 8 + std::max(widest, list->Canvas()->TextWidth("Resimsiz")));
  E->CloseUp(false);
  // Without images the rows are text rows.
  P()->SetLargeImages(nullptr);
  P()->SetImages(nullptr);
  list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->ListImages(), nullptr);
  EXPECT_EQ(list->GetItemHeight(0), textRow);
  EXPECT_EQ(list->GetImageRect(Rect(0, 0, 100, 20)), TRect{});
  E->CloseUp(false);
}

TEST_F(ImageComboBoxTest, LongDescriptionsWrapAndTheRowGrows) {
  P()->SetMultiLineText(true);
  P()->Items()->Items(1)->SetDescription(
      "Kapalı: şebeke gerilimi yok, röle açık, bakım ekibi yolda, sayaç okunamıyor"_a);
  F->Show();
  Pump();
  TcxImageComboBoxListBox* list = OpenList();
  ASSERT_NE(list, nullptr);
  const int oneLine = list->GetItemHeight(0);
  EXPECT_GT(list->GetItemHeight(1), oneLine) << "the long description wraps";
  EXPECT_EQ(list->GetItemHeight(3), oneLine);
  E->CloseUp(false);
}

TEST_F(ImageComboBoxTest, TheEditValueMovesTheCurrentItemAndLettersAreAccepted) {
  F->Show();
  Pump();
  E->SetEditValue(Variant(20));
  Pump();
  EXPECT_EQ(E->GetLookupData()->ItemIndex(), 1);
  E->SetEditValue(Variant(99));
  Pump();
  EXPECT_EQ(E->GetLookupData()->ItemIndex(), -1) << "no item has the value";
  // Typing searches descriptions even though the values are numbers.
  E->SetFocus();
  Pump();
  InjectText("Ar");
  Pump();
  EXPECT_TRUE(E->DroppedDown()) << "typing opens the list";
  InjectKeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(E->EditValue().AsInteger(), 30) << "the first description starting with the letters";
}

// On the private X server: a click on the button opens the list of pictures and descriptions,
// a click on a row takes its value, and the editor shows the chosen picture and description,
// the screen matching the headless capture at each step.
TEST_F(ImageComboBoxTest, OnTheDisplayAnItemWithItsPictureIsPicked) {
  TPrivateDisplay screen;
  if (!screen.Start()) return;
  // The form goes before the display does, also when an assertion ends the test early.
  TScopeExit cleanUp([this] {
    if (auto it = std::find(Owned.begin(), Owned.end(), F); it != Owned.end()) {
      Owned.erase(it);
      delete F;
    }
    Pump();
  });
  E->SetEditValue(Variant(10));
  F->Show();
  Pump();
  Pump();
  screen.ExpectShowsCapture(F->Handle(), "closed");
  const TRect b = E->ViewInfo()->Button(0)->VisibleBounds;
  screen.ClickAt(E, Point((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
  ASSERT_TRUE(PumpUntil([&] { return E->DroppedDown(); }, nullptr, 5000)) << "no click arrived";
  auto* list = dynamic_cast<TcxImageComboBoxListBox*>(E->GetLookupData()->GetListBox());
  ASSERT_NE(list, nullptr);
  Pump();
  screen.ExpectShowsCapture(E->PopupWindow()->Handle(), "the list of pictures opened");
  // The third row's picture is blue: the list shows it in the image column.
  const TRect row = list->ItemRect(2);
  const TRect column = list->GetImageRect(row);
  int w = 0, h = 0;
  const std::vector<uint32_t> pixels = WindowPixels(list->Handle(), &w, &h);
  const int px = column.Left + 1 + 8, py = (row.Top + row.Bottom) / 2;
  ASSERT_TRUE(px < w && py < h);
  EXPECT_EQ(pixels[size_t(py) * w + px] & 0xFFFFFFu, 0x0000FFu) << "the blue picture";
  screen.ClickAt(list, Point(row.Right - 10, (row.Top + row.Bottom) / 2));
  EXPECT_TRUE(PumpUntil([&] { return !E->DroppedDown() && E->EditValue().AsInteger() == 30; },
                        nullptr, 5000))
      << E->EditValue().AsString();
  AnsiString text;
  E->GetDisplayText(text);
  EXPECT_EQ(text, "Arızalı"_a);
  Pump();
  screen.ExpectShowsCapture(F->Handle(), "the picked item shown");
  // The editor shows the picked item's blue picture beside its description.
  Pump();
  auto* vi = static_cast<TcxImageComboBoxViewInfo*>(E->ViewInfo());
  EXPECT_EQ(vi->ImageIndex, 2);
  const TRect img = vi->ImageRect;
  const std::vector<uint32_t> shown = WindowPixels(E->Handle(), &w, &h);
  const int ex = img.Left + 8, ey = img.Top + 8;
  ASSERT_TRUE(ex < w && ey < h);
  EXPECT_EQ(shown[size_t(ey) * w + ex] & 0xFFFFFFu, 0x0000FFu) << "the blue picture in the editor";
}

} // namespace
