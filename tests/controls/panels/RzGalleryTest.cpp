// One form holding every control of the panel library's second part, read from its stored
// description and rendered headless against a golden picture.

#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "controls/panels/RzBorder.h"
#include "controls/panels/RzLabel.h"
#include "controls/panels/RzLstBox.h"
#include "controls/panels/RzPanel.h"
#include "controls/panels/RzPrgres.h"
#include "controls/panels/RzSpnEdt.h"
#include "controls/panels/RzTray.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/Streams.h"
#include "tests/support/TestSupport.h"

namespace {

class PanelsGalleryTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    RegisterPanelsClasses();
  }
};

TEST_F(PanelsGalleryTest, StoredGalleryRendersAsTheGoldenPicture) {
  const std::string text = ReadFileBytes("data/panels_gallery.dfm");
  ASSERT_FALSE(text.empty());
  auto* f = new TForm(nullptr, 0);
  Owned.push_back(f);
  TStringStream in(text);
  ReadComponentText(&in, f);
  // Every unit of the part is there, with what the description gave it.
  auto* spin = dynamic_cast<TRzSpinEdit*>(f->FindComponent("RzSpinEdit1"));
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->Value(), 42);
  EXPECT_EQ(spin->Min(), 1);
  auto* list = dynamic_cast<TRzListBox*>(f->FindComponent("RzListBox1"));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->IsGroupItem(0));
  EXPECT_FALSE(list->IsGroupItem(6));
  EXPECT_NE(dynamic_cast<TRzPanel*>(f->FindComponent("RzPanel1")), nullptr);
  EXPECT_NE(dynamic_cast<TRzControlButton*>(f->FindComponent("RzControlButton1")), nullptr);
  EXPECT_NE(dynamic_cast<TRzRapidFireButton*>(f->FindComponent("RzRapidFireButton1")), nullptr);
  EXPECT_EQ(dynamic_cast<TRzLabel*>(f->FindComponent("RzLabel2"))->Rotation(), roFlat);
  EXPECT_EQ(dynamic_cast<TRzProgressBar*>(f->FindComponent("RzProgressBar3"))->Orientation(),
            orVertical);
  auto* tray = dynamic_cast<TRzTrayIcon*>(f->FindComponent("RzTrayIcon1"));
  ASSERT_NE(tray, nullptr);
  EXPECT_FALSE(tray->Enabled());
  f->Show();
  Pump();
  ExpectWindowMatchesGolden(f->Handle(), "panels_gallery.png");
  // Written back and read again, the form keeps its controls.
  TStringStream out("");
  WriteComponentText(&out, f);
  auto* g = new TForm(nullptr, 0);
  Owned.push_back(g);
  TStringStream again(out.DataString());
  ReadComponentText(&again, g);
  EXPECT_EQ(g->ComponentCount(), f->ComponentCount());
  EXPECT_EQ(dynamic_cast<TRzSpinEdit*>(g->FindComponent("RzSpinEdit1"))->Value(), 42);
}

} // namespace
