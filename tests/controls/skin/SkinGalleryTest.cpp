// A gallery of every skinned control in each built-in look, drawn headless and compared with
// one golden picture per look.

#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "controls/skin/SUIButton.h"
#include "controls/skin/SUITabControl.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/user/UserBackend.h"
#include "tests/support/TestSupport.h"

namespace {

using SkinGalleryTest = SkinTest;

// Each look gets its own form, filled with the same controls at the same places, so that one
// picture can be held against another. States are set through setters and messages, Pump lets the
// paints run, and only then is the window captured. SCOPED_TRACE puts the picture's name into a
// failure, since all looks share one test.
TEST_F(SkinGalleryTest, EveryControlInEveryLookLooksAsTheGoldenPicture) {
  const struct {
    TsuiUIStyle Look;
    const char* Golden;
  } looks[] = {{MacOS, "skin_gallery_macos.png"},
               {WinXP, "skin_gallery_winxp.png"},
               {DeepBlue, "skin_gallery_deepblue.png"},
               {Protein, "skin_gallery_protein.png"},
               {BlueGlass, "skin_gallery_blueglass.png"}};
  for (const auto& l : looks) {
    SCOPED_TRACE(l.Golden);
    TForm* f = MakePlainForm(300, 250, TColor(BuiltInColor(l.Look, 26)));
    // Read as Windows-1254, the escapes are single Turkish letters: F0 is ğ and DD is İ.
    const char* captions[] = {"Ba\xF0lan", "\xDDptal", "Kapat"};
    for (int i = 0; i < 3; ++i) {
      auto* b = Add<TsuiButton>(f, (std::string("B") + char('1' + i)).c_str(),
                                Bounds(10 + i * 95, 10, 85, 27));
      b->SetUIStyle(l.Look);
      b->SetCaption(captions[i]);
      // B1 stays normal, B2 is hovered and B3 is disabled.
      if (i == 1) b->Perform(CM_MOUSEENTER, 0, 0);
      if (i == 2) b->SetEnabled(false);
    }
    auto* pressed = Add<TsuiButton>(f, "B4", Bounds(10, 45, 120, 30));
    pressed->SetUIStyle(l.Look);
    pressed->SetCaption("Rapor");
    pressed->Perform(CM_MOUSEENTER, 0, 0);
    // The low word is x and the high word is y, so the press lands at (5, 5) inside the button.
    pressed->Perform(WM_LBUTTONDOWN, MK_LBUTTON, LPARAM(5 | (5 << 16)));
    auto* wide = Add<TsuiButton>(f, "B5", Bounds(140, 45, 150, 30));
    wide->SetUIStyle(l.Look);
    wide->SetCaption("Saya\xE7 oku");
    const char* states[] = {"Kademe 1", "Kademe 2", "Kademe 3", "Kademe 4"};
    for (int i = 0; i < 4; ++i) {
      // The column decides checked and the row decides enabled, which covers all four pairs: i = 2
      // is a checked, disabled box at (10, 115).
      auto* c = Add<TsuiCheckBox>(f, (std::string("C") + char('1' + i)).c_str(),
                                  Bounds(10 + (i % 2) * 140, 90 + (i / 2) * 25, 93, 17));
      c->SetUIStyle(l.Look);
      c->SetCaption(states[i]);
      c->SetColor(f->Color());
      c->SetChecked(i % 2 == 0);
      c->SetEnabled(i < 2);
    }
    auto* tabs = Add<TsuiTabControl>(f, "T1", Bounds(10, 145, 280, 95));
    tabs->SetUIStyle(l.Look);
    tabs->Tabs()->Clear();
    for (const char* t : {"Faz 1", "Faz 2", "Faz 3", "N\xF6tr", "Toprak"}) tabs->Tabs()->Add(t);
    tabs->SetTabIndex(1);
    f->Show();
    Pump();
    // The press is sent again now that the form is shown, this time after a leave, and pumped so
    // its paint precedes the capture.
    pressed->Perform(CM_MOUSELEAVE, 0, 0);
    pressed->Perform(WM_LBUTTONDOWN, MK_LBUTTON, LPARAM(5 | (5 << 16)));
    Pump();
    ExpectWindowMatchesGolden(f->Handle(), l.Golden);
    pressed->Perform(CM_MOUSELEAVE, 0, 0);
    f->Hide();
  }
}

} // namespace
