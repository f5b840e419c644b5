// The BLOB editor: the icon of each kind and field, Null or not, and the paint styles as tables;
// the memo popup closed by OK, Cancel, Escape, F4 and Enter with and without AlwaysSaveData;
// the read-only popup's "&Close"; the character that opened the popup with MemoAutoReplace; a
// picture pasted into the picture popup and saved into a BLOB field of an in-memory dataset, a
// broken picture refused with the field unchanged; and on the private X server the popup opened
// by a click, text typed by xdotool and OK clicked, against a golden picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/editors-advanced/cxBlobEdit.h"
#include "grid/editors-advanced/cxDBEdit.h"
#include "grid/editors/cxButtons.h"
#include "grid/foundation/cxContainer.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/db/DBClient.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/Dialogs.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/GraphicsCodecs.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"

namespace {

// D is passed as the field's owner, so callers may drop the returned pointer and must not delete
// it.
template <class F> F* AddField(TDataSet* D, const char* Name) {
  auto* f = new F(D);
  f->SetFieldName(Name);
  f->SetDataSet(D);
  return f;
}

// A W x H bitmap value in two colours, left and right.
std::string Halves(int W, int H) {
  // The split uses integer division: at width 6, columns 0 to 2 take the first colour and 3 to 5
  // the second; an odd width gives the extra column to the right.
  TImageData d;
  d.Width = W;
  d.Height = H;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) d.Pixels.push_back(x < W / 2 ? 0xFFFF0000u : 0xFF0000FFu);
  return WriteBmp(d, 24);
}

// A dataset with a field of each blob type, one record.
struct TBlobData {
  // The fields are added before CreateDataSet, which builds the table from them. The one record is
  // posted with its fields unset, so tests start from Null and have a record to edit.
  TClientDataSet DS{nullptr};
  TBlobData() {
    AddField<TMemoField>(&DS, "memo");
    AddField<TGraphicField>(&DS, "pic");
    AddField<TBlobField>(&DS, "bin");
    DS.CreateDataSet();
    DS.Append();
    DS.Post();
  }
  TField* Field(const char* Name) { return DS.FieldByName(Name); }
};

// ---------------------------------------------------------------------------------------------
// Kinds, icons and paint styles

TEST(BlobEditProperties, TheIconFollowsTheKindTheFieldAndNull) {
  // Cells are laid out and painted on a bitmap, without a form or window. One properties object
  // serves all the cases, so each turn sets kind, paint style and provider anew.
  TBlobData data;
  TcxCustomDBEditDefaultValuesProvider provider(nullptr);
  TcxBlobEditProperties p(nullptr);
  TBitmap bmp;
  bmp.SetSize(60, 24);
  TcxCanvas canvas(bmp.Canvas());
  TcxEditStyle style(nullptr, false);
  const TRect bounds = Rect(0, 0, 60, 24);
  struct Case {
    const char* Name;
    TcxBlobEditKind Kind;
    const char* Field; // bekAuto: the provider's field; nullptr: no provider
    int Null, Value;   // the icon for Null and for a value
    const char* HostText;
  };
  // The icons come in pairs, an even index for Null and the next odd one for a value. Automatic
  // takes its pair from the provider's field and falls back to the BLOB pair when there is no
  // provider.
  const Case cases[] = {
      {"memo", bekMemo, nullptr, 2, 3, "x"},
      {"picture", bekPict, nullptr, 4, 5, "(PICTURE)"},
      {"OLE", bekOle, nullptr, 6, 7, "OLE"},
      {"BLOB", bekBlob, nullptr, 0, 1, "BLOB"},
      {"automatic without a provider", bekAuto, nullptr, 0, 1, "BLOB"},
      {"automatic on a memo field", bekAuto, "memo", 2, 3, "x"},
      {"automatic on a graphic field", bekAuto, "pic", 4, 5, "(PICTURE)"},
      {"automatic on a binary field", bekAuto, "bin", 0, 1, "BLOB"},
  };
  TCustomImageList* icons = GetBlobEditImages();
  // These are assertions rather than expectations because the pixel loops below count on eight
  // icons of 18 by 16.
  ASSERT_EQ(icons->Count(), 8);
  ASSERT_EQ(icons->Width(), 18);
  ASSERT_EQ(icons->Height(), 16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    p.SetBlobEditKind(c.Kind);
    // The host text is checked in the text style, where a memo answers with its own content; the
    // icon style is set further down for the painting.
    p.SetBlobPaintStyle(bpsText);
    provider.SetProviderField(c.Field ? data.Field(c.Field) : nullptr);
    p.SetIDefaultValuesProvider(c.Field ? &provider : nullptr);
    AnsiString host;
    p.GetDisplayText(Variant(AnsiString("x")), host);
    EXPECT_EQ(host, c.HostText);
    p.GetDisplayText(Null(), host);
    EXPECT_EQ(host, "") << "Null shows nothing to a host";
    p.SetBlobPaintStyle(bpsIcon);
    for (const bool isNull : {true, false}) {
      SCOPED_TRACE(isNull ? "Null" : "a value");
      auto vd = p.CreateViewData(&style, true);
      auto vi = p.GetViewInfoClass().Create();
      // Calculate lays out the cell and CalculateDisplayValue then chooses text and icon for the
      // value. Both have to run before Paint, which draws from the view info they filled.
      vd->Calculate(&canvas, bounds, false, vi.get(), {}, 0, TPoint(-1, -1));
      vd->CalculateDisplayValue(&canvas, isNull ? Null() : Variant(AnsiString("abc")), vi.get());
      auto* bvi = static_cast<TcxBlobEditViewInfo*>(vi.get());
      const int want = isNull ? c.Null : c.Value;
      EXPECT_EQ(bvi->IconIndex, want);
      EXPECT_EQ(bvi->Text, "");
      // The icon is centred in the client area and painted there.
      const TRect& r = bvi->IconRect;
      EXPECT_EQ(r.Width(), 18);
      // The spare width is halved: in a client area 56 wide, the 18 wide icon starts (56 - 18) / 2
      // = 19 from its left edge.
      EXPECT_EQ(r.Left, bvi->ClientRect.Left + (bvi->ClientRect.Width() - 18) / 2);
      EXPECT_EQ(r.Top, bvi->ClientRect.Top + (bvi->ClientRect.Height() - 16) / 2);
      // Wiped to white so that nothing painted for the previous case can count as a match.
      bmp.Canvas()->Brush()->SetColor(clWhite);
      bmp.Canvas()->FillRect(bounds);
      // The icon stays excluded from the host's later painting: the clip is put back here.
      std::unique_ptr<TcxRegion> clip = canvas.GetClipRegion();
      ASSERT_NO_THROW(vi->Paint(&canvas));
      canvas.SetClipRegion(std::move(clip), roSet);
      TBitmap icon;
      icon.SetSize(18, 16);
      // Drawn over the cell's background, which shows through the icon's transparent pixels.
      icon.Canvas()->Brush()->SetColor(
          TColor(COLORREF(bmp.Canvas()->Pixels(bvi->ClientRect.Left + 1, r.Top)) & 0xFFFFFF));
      icon.Canvas()->FillRect(Rect(0, 0, 18, 16));
      icons->Draw(icon.Canvas(), 0, 0, want, true);
      int same = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 18; ++x)
          same += (COLORREF(bmp.Canvas()->Pixels(r.Left + x, r.Top + y)) & 0xFFFFFF) ==
                  (COLORREF(icon.Canvas()->Pixels(x, y)) & 0xFFFFFF);
      // Of the 288 pixels, 284 must agree, which leaves room for four stray ones.
      EXPECT_GE(same, 18 * 16 - 4) << "the cell shows icon " << want;
    }
  }
  // The eight icons differ from each other.
  for (int a = 0; a < 8; ++a)
    for (int b = a + 1; b < 8; ++b) {
      TBitmap x, y;
      x.SetSize(18, 16);
      y.SetSize(18, 16);
      icons->Draw(x.Canvas(), 0, 0, a, true);
      icons->Draw(y.Canvas(), 0, 0, b, true);
      int differ = 0;
      for (int py = 0; py < 16; ++py)
        for (int px = 0; px < 18; ++px)
          differ += x.Canvas()->Pixels(px, py) != y.Canvas()->Pixels(px, py);
      // The check on the cell tolerates four pixels, so icons that differed by no more than that
      // could be taken for one another there.
      EXPECT_GT(differ, 4) << "icons " << a << " and " << b;
    }
  p.SetIDefaultValuesProvider(nullptr);
}

// Each row is checked twice, through BlobDisplayText and through the view info of a calculated
// cell, so the function and the cell's layout cannot drift apart unnoticed.
TEST(BlobEditProperties, ThePaintStylesShowCaptionsTextOrNothing) {
  TcxBlobEditProperties p(nullptr);
  const std::string longText(100, 'a');
  struct Case {
    const char* Name;
    TcxBlobPaintStyle Style;
    TcxBlobEditKind Kind;
    Variant Value;
    std::string Shown;
  };
  // Captions are in capitals for a value and in small letters for Null or a value not yet
  // assigned. In the text style each control character becomes one blank and the ends are trimmed:
  // "  line1\r\nline2" gives "line1  line2" with two blanks, for CR and LF, while the leading CR,
  // LF and tab of "\r\n\tab\tc" vanish and its inner tab becomes one blank.
  const Case cases[] = {
      {"default, memo", bpsDefault, bekMemo, Variant(AnsiString("x")), "(MEMO)"},
      {"default, Null memo", bpsDefault, bekMemo, Null(), "(memo)"},
      {"default, a memo never assigned", bpsDefault, bekMemo, Unassigned(), "(memo)"},
      {"default, picture", bpsDefault, bekPict, Variant(AnsiString("x")), "(PICTURE)"},
      {"default, Null picture", bpsDefault, bekPict, Null(), "(picture)"},
      {"default, OLE", bpsDefault, bekOle, Variant(AnsiString("x")), ""},
      {"default, BLOB", bpsDefault, bekBlob, Variant(AnsiString("x")), ""},
      {"text: blanks trimmed, controls blanked", bpsText, bekMemo,
       Variant(AnsiString("  line1\r\nline2")), "line1  line2"},
      {"text: tabs and leading line breaks", bpsText, bekMemo, Variant(AnsiString("\r\n\tab\tc")),
       "ab c"},
      {"text: at most 80 characters", bpsText, bekMemo, Variant(AnsiString(longText)),
       std::string(80, 'a')},
      {"text: a picture shows none", bpsText, bekPict, Variant(AnsiString("x")), ""},
      {"text: Null", bpsText, bekMemo, Null(), ""},
      {"text: a number is no memo text", bpsText, bekMemo, Variant(12), ""},
      {"icon", bpsIcon, bekMemo, Variant(AnsiString("x")), ""},
  };
  TBitmap bmp;
  bmp.SetSize(200, 24);
  TcxCanvas canvas(bmp.Canvas());
  TcxEditStyle style(nullptr, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    p.SetBlobEditKind(c.Kind);
    p.SetBlobPaintStyle(c.Style);
    EXPECT_EQ(BlobDisplayText(c.Value, &p, false), c.Shown);
    auto vd = p.CreateViewData(&style, true);
    auto vi = p.GetViewInfoClass().Create();
    vd->Calculate(&canvas, Rect(0, 0, 200, 24), false, vi.get(), {}, 0, TPoint(-1, -1));
    vd->CalculateDisplayValue(&canvas, c.Value, vi.get());
    auto* bvi = static_cast<TcxBlobEditViewInfo*>(vi.get());
    EXPECT_EQ(bvi->Text, c.Shown);
    // A negative icon index means no icon, which has to hold for the default and text styles.
    EXPECT_EQ(bvi->IconIndex >= 0, c.Style == bpsIcon);
  }
  // Disabled, the text stands embossed: highlight pixels appear that an enabled text lacks.
  p.SetBlobEditKind(bekMemo);
  p.SetBlobPaintStyle(bpsDefault);
  for (const bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    auto vd = p.CreateViewData(&style, true);
    // Set on the view data before Calculate, so that the view info is built for the disabled
    // state.
    vd->Enabled = enabled;
    auto vi = p.GetViewInfoClass().Create();
    vd->Calculate(&canvas, Rect(0, 0, 200, 24), false, vi.get(), {}, 0, TPoint(-1, -1));
    vd->CalculateDisplayValue(&canvas, Variant(AnsiString("x")), vi.get());
    bmp.Canvas()->Brush()->SetColor(clBtnFace);
    bmp.Canvas()->FillRect(Rect(0, 0, 200, 24));
    std::unique_ptr<TcxRegion> clip = canvas.GetClipRegion();
    vi->Paint(&canvas);
    canvas.SetClipRegion(std::move(clip), roSet);
    const COLORREF highlight = COLORREF(ColorToRGB(clBtnHighlight)) & 0xFFFFFF;
    // The background is sampled near the right end of the text area, clear of the short caption.
    // Where it equals the highlight colour, no pixel is counted as lit.
    const COLORREF background =
        COLORREF(bmp.Canvas()->Pixels(vi->TextRect.Right - 2, 2)) & 0xFFFFFF;
    int lit = 0;
    for (int y = vi->TextRect.Top; y < vi->TextRect.Bottom; ++y)
      for (int x = vi->TextRect.Left; x < vi->TextRect.Left + 60; ++x)
        lit += (COLORREF(bmp.Canvas()->Pixels(x, y)) & 0xFFFFFF) == highlight &&
               background != highlight;
    // One comparison covers both turns: enabled must give no highlight pixel and disabled at least
    // one.
    EXPECT_EQ(lit > 0, !enabled) << "highlight pixels: " << lit;
  }
  // While editing a memo shows its whole text.
  p.SetBlobEditKind(bekMemo);
  p.SetBlobPaintStyle(bpsDefault);
  // The last argument says the value is being edited; then neither caption nor trimming applies
  // and the line break stays.
  EXPECT_EQ(BlobDisplayText(Variant(AnsiString(" a\r\nb")), &p, true), " a\r\nb");
  AnsiString host;
  p.GetDisplayText(Variant(AnsiString(longText)), host);
  EXPECT_EQ(host, "(MEMO)") << "a host sorts memos by the painted text";
}

// Covers the initial settings first, then the button for each kind, then Assign to a second
// object. The settings changed on the way differ from the initial ones checked above, so an Assign
// that left them out would show.
TEST(BlobEditProperties, TheKindSetsTheButtonAndAssignCopiesTheSettings) {
  TcxBlobEditProperties p(nullptr);
  EXPECT_TRUE(p.AlwaysSaveData());
  EXPECT_EQ(p.BlobPaintStyle(), bpsIcon);
  EXPECT_EQ(p.PopupWidth(), 250);
  EXPECT_EQ(p.PopupHeight(), 200);
  EXPECT_EQ(p.PopupMinWidth(), 160);
  EXPECT_EQ(p.PopupMinHeight(), 140);
  EXPECT_TRUE(p.DropDownOnClick());
  // The loop ends with the picture kind on purpose: the checks on the copy below expect bekPict
  // and its drop-down button.
  for (TcxBlobEditKind k : {bekOle, bekMemo, bekBlob, bekPict}) {
    p.SetBlobEditKind(k);
    // Kinds with a popup, memo and picture, show the down arrow; OLE and BLOB, which open none,
    // show the ellipsis.
    EXPECT_EQ(p.Buttons()->Items(0)->Kind(), k == bekMemo || k == bekPict ? bkDown : bkEllipsis);
  }
  EXPECT_EQ(p.PictureGraphicClassName(), "TBitmap") << "pictures outside an editor: bitmaps";
  p.SetAlwaysSaveData(false);
  p.SetMemoAutoReplace(true);
  p.SetMemoWantReturns(false);
  p.SetBlobPaintStyle(bpsText);
  p.SetPictureFilter("Resim|*.bmp");
  TcxBlobEditProperties copy(nullptr);
  copy.Assign(&p);
  EXPECT_EQ(copy.BlobEditKind(), bekPict);
  EXPECT_FALSE(copy.AlwaysSaveData());
  EXPECT_TRUE(copy.MemoAutoReplace());
  EXPECT_FALSE(copy.MemoWantReturns());
  EXPECT_EQ(copy.BlobPaintStyle(), bpsText);
  EXPECT_EQ(copy.PictureFilter(), "Resim|*.bmp");
  EXPECT_EQ(copy.Buttons()->Items(0)->Kind(), bkDown);
}

// ---------------------------------------------------------------------------------------------
// The popup

// A popup runs its own loop: a screen test acts in that loop's idle turns, each turn doing the
// next step once what the last one waited for is on the screen.
struct TIdleTurns : TObject {
  // Has to be assigned before OnIdle is hooked up, since calling an empty function raises.
  std::function<void()> Turn;
  void OnIdle(TObject*, bool& Done) {
    // Reporting the idle work as unfinished keeps the turns coming, so a step can poll for its
    // condition without waiting for a new message.
    Done = false;
    Turn();
  }
};

// Gives each test a shown form F with one BLOB editor E and an empty clipboard. RunPopup drives
// that editor's popup headlessly; the screen tests build forms of their own and free them through
// FreeScreenForm.
class BlobEditTest : public FormsTest {
protected:
  TForm* F = nullptr;
  TcxBlobEdit* E = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    SetHeadlessMonitors({});
    Clipboard()->Clear();
    F = MakeForm(40, 40, 320, 260);
    E = Add<TcxBlobEdit>(F, "Blob", Bounds(10, 10, 120, 21));
    F->Show();
    // A popup closed by Ctrl+Enter or Alt+Down leaves the modifier's release behind: released
    // here, so that no test starts with a modifier held.
    InjectKey(VK_CONTROL, false);
    InjectKey(VK_MENU, false);
    Pump();
  }
  void TearDown() override {
    // The idle handler goes first, because it may still point at a script on the stack of a test
    // that ended early.
    Application->SetOnIdle(nullptr);
    Clipboard()->Clear();
    FormsTest::TearDown();
    SetHeadlessMonitors({});
    RemovePopupHooks();
  }
  TcxCustomBlobEditProperties* P() const { return E->Properties(); }
  // Opens the popup and runs the steps inside its loop, one per idle turn; answers whether the
  // popup was shown while they ran.
  bool RunPopup(std::vector<std::function<void()>> Steps) {
    // The popup's loop runs inside DropDown, so the script must be hooked up before that call. The
    // steps have to close the popup themselves, by a button or a key. An extra first step records
    // whether it was open; shown stays false when that step does not run with the popup open.
    bool shown = false;
    Steps.insert(Steps.begin(), [this, &shown] { shown = E->DroppedDown(); });
    TIdleScript script;
    script.Guard = E->PopupWindow();
    script.Steps = std::move(Steps);
    Application->SetOnIdle(MakeEvent<&TIdleScript::OnIdle>(&script));
    E->DropDown();
    Pump();
    // Unhooked before return, as the script is a local of this function.
    Application->SetOnIdle(nullptr);
    return shown;
  }
  static void CtrlKey(int Key) {
    InjectKey(VK_CONTROL, true);
    InjectKeyPress(Key);
    InjectKey(VK_CONTROL, false);
  }
  // The form of a screen test goes before the display does, also when an assertion ends the
  // test early.
  void FreeScreenForm(TForm* AForm) {
    // Cleared before the pump below. After a failed assertion the handler still points at the
    // test's TIdleTurns, which was declared after the scope guard and is therefore already
    // destroyed.
    Application->SetOnIdle(nullptr);
    // The form leaves the fixture's list before it is deleted, so the teardown cannot delete it
    // again. A form no longer in the list is left alone.
    if (auto it = std::find(Owned.begin(), Owned.end(), AForm); it != Owned.end()) {
      Owned.erase(it);
      delete AForm;
    }
    Pump();
  }
  static void AltKey(int Key) {
    InjectKey(VK_MENU, true);
    InjectKeyPress(Key);
    InjectKey(VK_MENU, false);
  }
};

// OK and Ctrl+Enter store a changed text in either setting, Cancel and Escape discard it, and F4,
// Alt+Down or closing from outside store it just when AlwaysSaveData is on. An unchanged text is
// not stored and leaves the editor unmodified.
TEST_F(BlobEditTest, TheMemoPopupStoresItsTextAsTheCloseSays) {
  struct Case {
    const char* Name;
    bool AlwaysSaveData;
    bool Type; // whether the text is changed
    std::function<void(TcxBlobEdit*)> Close;
    bool Stored;
  };
  // The closing actions are wrapped in functions because they have to run inside the popup's loop,
  // not while the table is built; the buttons they click do not exist until the popup opens.
  auto key = [](int K) { return [K](TcxBlobEdit*) { InjectKeyPress(K); }; };
  auto ok = [](TcxBlobEdit* E) { E->OkButton()->Click(); };
  auto cancel = [](TcxBlobEdit* E) { E->CancelButton()->Click(); };
  auto ctrlEnter = [](TcxBlobEdit*) { CtrlKey(VK_RETURN); };
  auto altDown = [](TcxBlobEdit*) { AltKey(VK_DOWN); };
  auto outside = [](TcxBlobEdit* E) { E->CloseUp(false); };
  const Case cases[] = {
      {"OK", true, true, ok, true},
      {"OK without AlwaysSaveData", false, true, ok, true},
      {"Ctrl+Enter", false, true, ctrlEnter, true},
      {"Cancel", true, true, cancel, false},
      {"Escape", true, true, key(VK_ESCAPE), false},
      {"F4 with AlwaysSaveData", true, true, key(VK_F4), true},
      {"F4 without", false, true, key(VK_F4), false},
      {"Alt+Down with AlwaysSaveData", true, true, altDown, true},
      {"Alt+Down without", false, true, altDown, false},
      {"closed otherwise, with AlwaysSaveData", true, true, outside, true},
      {"closed otherwise, without", false, true, outside, false},
      {"OK without a change", true, false, ctrlEnter, false},
  };
  P()->SetBlobEditKind(bekMemo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    P()->SetAlwaysSaveData(c.AlwaysSaveData);
    // The editor is shared by the cases, so value and modified flag are put back before each.
    E->SetEditValue(Variant(AnsiString("eski")));
    E->SetEditModified(false);
    // The starting values are the opposite of what is expected, so a step that never ran fails the
    // checks instead of passing them.
    bool okEnabledBefore = true, okEnabledAfter = false, focused = false;
    AnsiString shownText;
    // An assertion in a step leaves just that lambda; the script goes on with the steps after it.
    // The captured locals stay valid because RunPopup returns before they go out of scope.
    std::vector<std::function<void()>> steps = {[&] {
      ASSERT_NE(E->PopupMemo(), nullptr);
      shownText = E->PopupMemo()->InnerMemo()->Text();
      okEnabledBefore = E->OkButton()->Enabled();
      focused = GetFocus() == E->PopupMemo()->InnerMemo()->Handle();
      // With the whole text selected, typing "yeni" replaces "eski" instead of adding to it.
      E->PopupMemo()->SelectAll();
    }};
    if (c.Type) steps.push_back([] { InjectText("yeni"); });
    // A step of its own, so the typed characters have a turn to arrive before the OK button is
    // read.
    steps.push_back([&] { okEnabledAfter = E->OkButton()->Enabled(); });
    steps.push_back([&] { c.Close(E); });
    EXPECT_TRUE(RunPopup(steps));
    EXPECT_FALSE(E->DroppedDown());
    EXPECT_EQ(shownText, "eski");
    EXPECT_TRUE(focused) << "the memo takes the focus";
    EXPECT_FALSE(okEnabledBefore) << "OK waits for a change";
    EXPECT_EQ(okEnabledAfter, c.Type);
    // The value is compared together with the modified flag: a discarded change must leave "eski"
    // and no trace of editing.
    EXPECT_EQ(E->EditValue().AsString(), c.Stored ? "yeni" : "eski");
    EXPECT_EQ(E->EditModified(), c.Stored);
    // Buttons, memo and image belong to the open popup, so a test has to read them in its steps;
    // afterwards the editor answers null for them.
    EXPECT_EQ(E->PopupEditor(), nullptr) << "the popup editor goes with the popup";
    EXPECT_EQ(E->OkButton(), nullptr);
  }
}

// With returns wanted, End, Enter and "b" turn "a" into "a\r\nb", and Ctrl+Enter stores it.
// Without them, the same Enter already closes the popup.
TEST_F(BlobEditTest, EnterBreaksTheLineUnlessTheMemoDoesNotWantReturns) {
  P()->SetBlobEditKind(bekMemo);
  for (const bool wantReturns : {true, false}) {
    SCOPED_TRACE(wantReturns);
    P()->SetMemoWantReturns(wantReturns);
    E->SetEditValue(Variant(AnsiString("a")));
    // Starts as false, so it gives the expected answer for a closed popup whether or not its step
    // still gets a turn.
    bool stillOpen = false;
    std::vector<std::function<void()>> steps = {
        [] { InjectKeyPress(VK_END); },
        [] { InjectKeyPress(VK_RETURN); },
        [] { InjectText("b"); },
        [&] { stillOpen = E->DroppedDown(); },
    };
    if (wantReturns) steps.push_back([] { CtrlKey(VK_RETURN); });
    EXPECT_TRUE(RunPopup(steps));
    EXPECT_FALSE(E->DroppedDown());
    EXPECT_EQ(stillOpen, wantReturns);
    // Without returns Enter closed with OK before anything was typed: nothing changed.
    EXPECT_EQ(E->EditValue().AsString(), wantReturns ? "a\r\nb" : "a");
  }
}

// The typed "x" must leave the value alone, and the one way out offered is the cancel button under
// its other caption. Captions and bounds are copied in the first step because the controls go with
// the popup.
TEST_F(BlobEditTest, AReadOnlyPopupOffersCloseAndNoOK) {
  P()->SetBlobEditKind(bekMemo);
  P()->SetReadOnly(true);
  E->SetEditValue(Variant(AnsiString("salt okunur")));
  AnsiString caption;
  bool hasOk = true, memoReadOnly = false;
  TRect cancel, client;
  EXPECT_TRUE(RunPopup({
      [&] {
        hasOk = E->OkButton() != nullptr;
        caption = E->CancelButton()->Caption();
        cancel = E->CancelButton()->BoundsRect();
        client = E->PopupWindow()->GetViewInfo()->Frame.ClientRect;
        memoReadOnly = E->PopupMemo()->ActiveProperties()->ReadOnly();
      },
      [] { InjectText("x"); },
      [&] { E->CancelButton()->Click(); },
  }));
  EXPECT_FALSE(hasOk);
  EXPECT_EQ(caption, "&Close");
  EXPECT_TRUE(memoReadOnly);
  // The popup's client area ends where the button panel begins, so a top at or below its bottom
  // edge means the button does not cover the memo.
  EXPECT_GE(cancel.Top, client.Bottom) << "the button stands in the panel below the memo";
  EXPECT_EQ(E->EditValue().AsString(), "salt okunur");
}

// RunPopup cannot be used here, since it opens the popup with DropDown and this test needs the
// character itself to open it.
TEST_F(BlobEditTest, TheCharacterThatOpensTheMemoReplacesItsTextWithMemoAutoReplace) {
  P()->SetBlobEditKind(bekMemo);
  E->SetFocus();
  Pump();
  for (const bool replace : {true, false}) {
    SCOPED_TRACE(replace);
    P()->SetMemoAutoReplace(replace);
    E->SetEditValue(Variant(AnsiString("metin")));
    AnsiString shown;
    bool okEnabled = false;
    TIdleScript script;
    script.Guard = E->PopupWindow();
    script.Steps = {
        [&] {
          // Guarded against null because the character might fail to open the popup; the test then
          // fails on the text instead of crashing.
          shown = E->PopupMemo() ? E->PopupMemo()->InnerMemo()->Text() : "";
          okEnabled = E->OkButton() && E->OkButton()->Enabled();
        },
        [] { CtrlKey(VK_RETURN); },
    };
    // The script is hooked up before the character is sent, because the popup opens and runs its
    // loop while SendMessage is still being handled.
    Application->SetOnIdle(MakeEvent<&TIdleScript::OnIdle>(&script));
    SendMessage(E->InnerTextEdit()->Handle(), WM_CHAR, WPARAM('x'), 0);
    Pump();
    Application->SetOnIdle(nullptr);
    if (replace) {
      EXPECT_EQ(shown, "x");
      EXPECT_TRUE(okEnabled) << "the replaced text counts as a change";
      EXPECT_EQ(E->EditValue().AsString(), "x");
    } else {
      // "metin" has five characters, so with the typed one it is six. Where the character lands is
      // left open: the test asks that it is there and that the stored value equals what the memo
      // showed.
      EXPECT_EQ(shown.size(), 6u) << shown;
      EXPECT_NE(shown.find('x'), std::string::npos) << "typed into the text";
      EXPECT_EQ(E->EditValue().AsString(), shown);
    }
  }
}

// The picture popup over a graphic field: the kind comes from the field, a pasted picture is
// stored with OK and written into the field; a value no class reads and a broken file leave the
// field as it was.
class BlobPictureTest : public BlobEditTest {
protected:
  // The editor's kind is left unset in this fixture; the provider's field makes it a picture
  // editor. Data is edited directly by Load and Save, standing in for a form bound to the dataset.
  TBlobData Data;
  TcxCustomDBEditDefaultValuesProvider Provider{nullptr};
  // What the form does after the popup closed: a changed value goes into the field.
  int Saves = 0;
  void Save() {
    // An unmodified editor writes nothing. The flag is cleared after a write, so a second call
    // without a new change does not write again.
    if (!E->EditModified()) return;
    ++Saves;
    Data.DS.Edit();
    Data.Field("pic")->SetValue(E->EditValue());
    Data.DS.Post();
    E->SetEditModified(false);
  }
  void SetUp() override {
    BlobEditTest::SetUp();
    Provider.SetProviderField(Data.Field("pic"));
    P()->SetIDefaultValuesProvider(&Provider);
  }
  void TearDown() override {
    // The provider is taken off while the editor still exists; the base teardown comes afterwards.
    P()->SetIDefaultValuesProvider(nullptr);
    BlobEditTest::TearDown();
  }
  // Puts the bytes into the field first and gives the editor what the field then holds, with the
  // modified flag cleared, so Save has nothing to do until the popup changes the value.
  void Load(const std::string& Bytes) {
    Data.DS.Edit();
    Data.Field("pic")->SetValue(Variant(AnsiString(Bytes)));
    Data.DS.Post();
    E->SetEditValue(Data.Field("pic")->Value());
    E->SetEditModified(false);
  }
  std::string Stored() { return Data.Field("pic")->AsString(); }
};

// The field starts with a 6 by 4 picture and the clipboard holds one of 30 by 20, so the size
// alone tells which picture is shown or stored.
TEST_F(BlobPictureTest, APastedPictureIsSavedIntoTheField) {
  Load(Halves(6, 4));
  TBitmap pasted;
  const std::string bytes = Halves(30, 20);
  TMemoryStreamReadOnly stream(bytes.data(), Int64(bytes.size()));
  pasted.LoadFromStream(&stream);
  Clipboard()->Assign(&pasted);
  TSize before{};
  bool isImage = false;
  EXPECT_TRUE(RunPopup({
      [&] {
        isImage = E->PopupImage() != nullptr;
        // The size is read in the first step, before the paste, to show that the popup opened with
        // the field's own picture.
        if (isImage)
          before = {E->PopupImage()->Picture()->Width(), E->PopupImage()->Picture()->Height()};
      },
      [&] {
        if (isImage) E->PopupImage()->PasteFromClipboard();
      },
      [&] { E->OkButton()->Click(); },
  }));
  ASSERT_TRUE(isImage) << "a graphic field opens the picture popup";
  EXPECT_EQ(before.cx, 6) << "the field's picture is shown";
  EXPECT_EQ(before.cy, 4);
  Save();
  EXPECT_EQ(Saves, 1);
  TPicture back;
  // The field's bytes are decoded into a new picture, which shows that they form a readable image,
  // beyond merely equalling the editor's value as checked below.
  LoadPictureFromValue(&back, nullptr, Data.Field("pic")->Value());
  EXPECT_EQ(back.Width(), 30);
  EXPECT_EQ(back.Height(), 20);
  EXPECT_EQ(Stored(), E->EditValue().AsString());
}

// Both halves close with Enter after nothing was changed and expect no write: first with an
// unreadable value already in the field, then with a good picture and an unreadable file chosen
// for loading.
TEST_F(BlobPictureTest, ABrokenPictureIsRefusedAndTheFieldStays) {
  // A value no class reads: the popup shows nothing, and OK without a change stores nothing.
  const std::string broken = "BM\x10\x00 not a bitmap at all";
  Load(broken);
  bool empty = false;
  EXPECT_TRUE(RunPopup({
      [&] { empty = E->PopupImage() && IsPictureEmpty(E->PopupImage()->Picture()); },
      [] { InjectKeyPress(VK_RETURN); },
  }));
  EXPECT_TRUE(empty);
  Save();
  EXPECT_EQ(Stored(), broken);
  EXPECT_EQ(Saves, 0);
  // A broken file chosen in the Load dialog changes nothing either.
  Load(Halves(6, 4));
  const std::string good = Stored();
  TempDir tmp;
  WriteFileBytes(tmp.File("bozuk.bmp"), broken);
  // Answers the file dialog in place of a user: it fills in the name and returns true as if the
  // choice had been confirmed.
  SetFileDialogScript([&](TOpenDialog*, AnsiString& Name) {
    Name = tmp.File("bozuk.bmp");
    return true;
  });
  // The script refers to tmp, so it has to go first. The guard is declared after tmp and is
  // therefore destroyed before it, also when the test ends early.
  TScopeExit noScript([] { SetFileDialogScript(nullptr); });
  bool modified = true;
  EXPECT_TRUE(RunPopup({
      [&] {
        // Caught inside the step, so that the refusal does not travel out through the popup's
        // loop.
        try {
          E->PopupImage()->LoadPictureFromFile();
        } catch (Exception&) {
          // refused: the picture stays as it was
        }
        modified = E->PopupImage()->EditModified();
      },
      [] { InjectKeyPress(VK_RETURN); },
  }));
  // A refused load must not mark the image as edited, or the OK that follows would store it.
  EXPECT_FALSE(modified);
  Save();
  EXPECT_EQ(Stored(), good);
  EXPECT_EQ(Saves, 0);
}

// For these kinds DropDown returns without having opened anything, so no idle script is needed to
// close a popup.
TEST_F(BlobEditTest, OleAndBinaryValuesOpenNoPopup) {
  for (TcxBlobEditKind k : {bekOle, bekBlob}) {
    P()->SetBlobEditKind(k);
    E->SetEditValue(Variant(AnsiString("\x01\x02", 2)));
    E->DropDown();
    Pump();
    EXPECT_FALSE(E->DroppedDown());
    EXPECT_EQ(E->PopupEditor(), nullptr);
  }
}

// ---------------------------------------------------------------------------------------------
// On the private X server

TEST_F(BlobEditTest, OnTheDisplayTheMemoIsEditedAndStoredWithOK) {
  TPrivateDisplay screen;
  // Without a running display the test ends here, before it has made a form.
  if (!screen.Start()) return;
  TForm* f = MakeForm(40, 40, 300, 280);
  f->SetColor(clBtnFace);
  // Declared after the display, so it runs before the display is destroyed, and the form goes
  // while its screen still exists.
  TScopeExit cleanUp([&] { FreeScreenForm(f); });
  auto* blob = Add<TcxBlobEdit>(f, "Memo", Bounds(10, 10, 140, 21));
  blob->Properties()->SetBlobEditKind(bekMemo);
  blob->Properties()->SetBlobPaintStyle(bpsText);
  blob->SetEditValue(Variant(AnsiString("Sayaç notu"_a)));
  f->Show();
  Pump();
  // The button's place is read after the form is shown and pumped, when the layout is done; its
  // centre is where the click goes.
  const TRect b = blob->ViewInfo()->Button(0)->VisibleBounds;
  TIdleTurns steps;
  int state = 0;
  bool typed = false;
  // Real input arrives some turns after it was sent, so state keeps each action from being
  // repeated. State 0 waits for the memo to have the focus and types once, state 1 waits for the
  // complete text before comparing and clicking OK, and state 2 does nothing while the popup
  // closes.
  steps.Turn = [&] {
    if (state == 0 && blob->PopupMemo() && GetFocus() == blob->PopupMemo()->InnerMemo()->Handle()) {
      blob->PopupMemo()->SelectAll();
      screen.Type("Yeni not");
      state = 1;
    } else if (state == 1 && blob->PopupMemo()->InnerMemo()->Text() == "Yeni not") {
      typed = true;
      // Lets the typed text be painted before the window is compared with the golden picture.
      Pump();
      ExpectWindowOnScreenMatchesGolden(screen.X, blob->PopupWindow()->Handle(),
                                        "blob_memo_popup.png", 60);
      TcxButton* ok = blob->OkButton();
      screen.ClickAt(ok, Point(ok->Width() / 2, ok->Height() / 2));
      state = 2;
    }
  };
  Application->SetOnIdle(MakeEvent<&TIdleTurns::OnIdle>(&steps));
  screen.ClickAt(blob, Point((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
  // Waits for both the last step and the closed popup, since the click on OK is sent before the
  // popup has reacted to it.
  ASSERT_TRUE(PumpUntil([&] { return state == 2 && !blob->DroppedDown(); }, nullptr, 15000))
      << "the popup did not open or close; step " << state;
  Application->SetOnIdle(nullptr);
  EXPECT_TRUE(typed);
  EXPECT_EQ(blob->EditValue().AsString(), "Yeni not");
  Pump();
  AnsiString shown;
  blob->GetDisplayText(shown);
  // The cell uses the text style, so the new memo text must show there without the editor being
  // opened again.
  EXPECT_EQ(static_cast<TcxBlobEditViewInfo*>(blob->ViewInfo())->Text, "Yeni not");
}

// On the private X server: BLOB cells in each paint style, and a picture editor's popup opened
// by a click on its button showing the field's picture with its buttons, closed by Escape typed
// through the X server without a change.
TEST_F(BlobEditTest, OnTheDisplayThePaintStylesAndThePicturePopupShow) {
  TPrivateDisplay screen;
  if (!screen.Start()) return;
  TForm* f = MakeForm(40, 40, 300, 130);
  f->SetColor(clBtnFace);
  TScopeExit cleanUp([&] { FreeScreenForm(f); });
  const TcxBlobPaintStyle styles[] = {bpsIcon, bpsDefault, bpsText};
  int top = 10;
  // Each style gets a row with a filled memo and a picture editor without a value. The rows stand
  // 30 apart, at 10, 40 and 70, which leaves the picture editor the place at 100. The style's
  // number in the names keeps them unique on the form.
  for (TcxBlobPaintStyle style : styles) {
    auto* memo = Add<TcxBlobEdit>(f, ("Memo" + std::to_string(int(style))).c_str(),
                                  Bounds(10, top, 130, 21));
    memo->Properties()->SetBlobEditKind(bekMemo);
    memo->Properties()->SetBlobPaintStyle(style);
    // Leading blanks and a line break in the value make the trimming of the text style visible in
    // the golden picture.
    memo->SetEditValue(Variant(AnsiString("  Pano 3: sigorta\r\ndegisti")));
    auto* empty = Add<TcxBlobEdit>(f, ("Empty" + std::to_string(int(style))).c_str(),
                                   Bounds(150, top, 130, 21));
    empty->Properties()->SetBlobEditKind(bekPict);
    empty->Properties()->SetBlobPaintStyle(style);
    top += 30;
  }
  auto* pict = Add<TcxBlobEdit>(f, "Picture", Bounds(10, top, 130, 21));
  pict->Properties()->SetBlobEditKind(bekPict);
  const std::string bytes = Halves(60, 40);
  pict->SetEditValue(Variant(AnsiString(bytes)));
  f->Show();
  Pump();
  // The cells are compared before the popup opens, as it could cover them.
  ExpectWindowOnScreenMatchesGolden(screen.X, f->Handle(), "blob_cells.png", 60);
  const TRect b = pict->ViewInfo()->Button(0)->VisibleBounds;
  TIdleTurns steps;
  int state = 0;
  steps.Turn = [&] {
    // The image may exist before the popup is on the screen, so the window has to be visible as
    // well before it is compared.
    if (state == 0 && pict->PopupImage() && pict->PopupWindow()->Visible()) {
      Pump();
      ExpectWindowOnScreenMatchesGolden(screen.X, pict->PopupWindow()->Handle(),
                                        "blob_picture_popup.png", 60);
      EXPECT_EQ(pict->PopupImage()->Picture()->Width(), 60);
      EXPECT_FALSE(pict->OkButton()->Enabled());
      screen.Keys("Escape");
      // Advanced as soon as the key is sent; the popup closes some turns later, and Escape must
      // not be sent again meanwhile.
      state = 1;
    }
  };
  Application->SetOnIdle(MakeEvent<&TIdleTurns::OnIdle>(&steps));
  screen.ClickAt(pict, Point((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
  ASSERT_TRUE(PumpUntil([&] { return state == 1 && !pict->DroppedDown(); }, nullptr, 15000))
      << "the picture popup did not open or close; step " << state;
  Application->SetOnIdle(nullptr);
  EXPECT_EQ(pict->EditValue().AsString(), bytes) << "Escape changes nothing";
  EXPECT_FALSE(pict->EditModified());
}

// On the private X server: a picture field holding a metafile (the drawing program's WMF of a
// red rectangle, a green ellipse and a blue triangle) opens a popup that shows the drawing,
// as its headless capture does.
TEST_F(BlobEditTest, OnTheDisplayAMetafilesPopupShowsItsDrawing) {
  TPrivateDisplay screen;
  if (!screen.Start()) return;
  TForm* f = MakeForm(40, 40, 300, 80);
  f->SetColor(clBtnFace);
  TScopeExit cleanUp([&] { FreeScreenForm(f); });
  auto* pict = Add<TcxBlobEdit>(f, "Drawing", Bounds(10, 10, 130, 21));
  pict->Properties()->SetBlobEditKind(bekPict);
  // The properties have no field to tell them the picture's class here, and their preset is a
  // bitmap, so the metafile class is named before the value is set.
  pict->Properties()->SetPictureGraphicClassName("TMetafile");
  // The path is relative, so the test depends on the directory it is run from; a file that cannot
  // be found is meant to stop at the assertion below.
  const std::string bytes = ReadFileBytes("../../platform/gdi/data/metafile/shapes.wmf");
  ASSERT_FALSE(bytes.empty());
  pict->SetEditValue(Variant(AnsiString(bytes)));
  f->Show();
  Pump();
  const TRect b = pict->ViewInfo()->Button(0)->VisibleBounds;
  TIdleTurns steps;
  int state = 0;
  int red = 0, green = 0, blue = 0;
  bool metafile = false;
  steps.Turn = [&] {
    if (state == 0 && pict->PopupImage() && pict->PopupWindow()->Visible()) {
      Pump();
      // Class and colours are collected while the popup is open and judged after it has closed,
      // when its picture and window can no longer be asked.
      metafile = dynamic_cast<TMetafile*>(pict->PopupImage()->Picture()->Graphic()) != nullptr;
      HWND popup = pict->PopupWindow()->Handle();
      TRect r;
      GetClientRect(popup, &r);
      red = CountWindowPixels(popup, r, 0xFF0000);
      green = CountWindowPixels(popup, r, 0x00A000);
      blue = CountWindowPixels(popup, r, 0x0000FF);
      screen.ExpectShowsCapture(popup, "popup open", [&] { Pump(); });
      screen.Keys("Escape");
      state = 1;
    }
  };
  Application->SetOnIdle(MakeEvent<&TIdleTurns::OnIdle>(&steps));
  screen.ClickAt(pict, Point((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
  ASSERT_TRUE(PumpUntil([&] { return state == 1 && !pict->DroppedDown(); }, nullptr, 15000))
      << "the picture popup did not open or close; step " << state;
  Application->SetOnIdle(nullptr);
  EXPECT_TRUE(metafile);
  // The popup shows the drawing scaled into its picture area: each shape a good part of it.
  EXPECT_GT(red, 400);
  EXPECT_GT(green, 400);
  EXPECT_GT(blue, 200);
  // Showing the drawing and leaving with Escape must not write it back, so the value has to be the
  // file's bytes unchanged.
  EXPECT_EQ(pict->EditValue().AsString(), bytes);
}

} // namespace
