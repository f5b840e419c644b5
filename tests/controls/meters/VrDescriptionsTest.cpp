// The library in stored descriptions: every class registered with the published properties of
// its design and defaults that match what its constructor sets; the loading rules of the
// meter's setters; and a gallery form of every control read from its description, drawn
// headless and compared with a golden picture.

#include <gtest/gtest.h>

#include "MetersTestSupport.h"
#include "controls/meters/VrBlotter.h"
#include "controls/meters/VrButtons.h"
#include "controls/meters/VrMeter.h"
#include "controls/meters/VrScrollText.h"
#include "controls/meters/VrSpinner.h"
#include "controls/meters/VrThreads.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Streams.h"
#include "tests/support/TestSupport.h"

namespace {
// Checks stored descriptions from three sides: the run-time property tables, a single component
// read from text, and a whole form that is read, drawn, written and read again. The gallery form
// serves the last two tests: its null pointers are bound by component name while a description is
// read, and Timer1's event is bound to Timer1Timer by name too. One instance is filled from the
// form resource and a second from the text the first one wrote, so a loss on the way shows as an
// unbound field or a differing picture.
class TMetersGallery : public TForm {
  DECLARE_CLASS(TMetersGallery, TForm)
public:
  explicit TMetersGallery(TComponent* AOwner) : TForm(AOwner) {}
  // Makes an empty gallery without reading the form resource, for a caller that fills it from a
  // text of its own.
  TMetersGallery(TComponent* AOwner, int Dummy) : TForm(AOwner, Dummy) {}
  TVrBlotter* Blotter1 = nullptr;
  TVrBlotter* Blotter2 = nullptr;
  TVrMeter* Meter1 = nullptr;
  TVrMeter* Meter2 = nullptr;
  TVrPowerButton* Power1 = nullptr;
  TVrPowerButton* Power2 = nullptr;
  TVrPowerButton* Power3 = nullptr;
  TVrShadowButton* Shadow1 = nullptr;
  TVrShadowButton* Shadow2 = nullptr;
  TVrSpinner* Spinner1 = nullptr;
  TVrSpinner* Spinner2 = nullptr;
  TVrScrollText* ScrollText1 = nullptr;
  TVrTimer* Timer1 = nullptr;
  int Ticks = 0;
  void Timer1Timer(TObject*) { ++Ticks; }
};
} // namespace

// The gallery test walks this table and expects 13 field entries, so a control added here changes
// that count; the method entry is not counted.
BEGIN_PUBLISHED(TMetersGallery, TForm)
  PUBLISH_FIELD(Blotter1)
  PUBLISH_FIELD(Blotter2)
  PUBLISH_FIELD(Meter1)
  PUBLISH_FIELD(Meter2)
  PUBLISH_FIELD(Power1)
  PUBLISH_FIELD(Power2)
  PUBLISH_FIELD(Power3)
  PUBLISH_FIELD(Shadow1)
  PUBLISH_FIELD(Shadow2)
  PUBLISH_FIELD(Spinner1)
  PUBLISH_FIELD(Spinner2)
  PUBLISH_FIELD(ScrollText1)
  PUBLISH_FIELD(Timer1)
  PUBLISH_METHOD(Timer1Timer)
END_PUBLISHED(TMetersGallery, TForm)

USE_FORM_RESOURCE(TMetersGallery)

namespace {

class VrDescriptionsTest : public MetersTest {
protected:
  // Pumps the messages between showing and capturing so that the window has painted itself. A
  // failed capture is an EXPECT because a fatal assertion cannot be used in a function that
  // returns a value.
  std::string Shot(TForm* F, const TempDir& Dir, const char* Name) {
    F->Show();
    Pump();
    const std::string file = Dir.File(Name);
    EXPECT_TRUE(CaptureWindowToPng(F->Handle(), file));
    return file;
  }
};

TEST_F(VrDescriptionsTest, EveryClassPublishesItsPropertiesWithTheDefaultsItsConstructorSets) {
  struct Case {
    const char* Class;
    std::vector<const char*> Names;
  };
  // The lists are samples, inherited properties among them: a missing name fails, an unlisted
  // property does not.
  const Case cases[] = {
      {"TVrMeter",
       {"MinValue",    "MaxValue",    "Position", "Angle",       "Scale",        "NeedleColor",
        "NeedleWidth", "Bevel",       "Spacing",  "Labels",      "LabelOffsetX", "LabelOffsetY",
        "BackImage",   "Transparent", "OnChange", "Caption",     "Font",         "Color",
        "ParentColor", "DragKind",    "DragMode", "OnStartDrag", "Version"}},
      {"TVrTimer", {"Enabled", "Interval", "SyncEvent", "TimerType", "Priority", "OnTimer"}},
      {"TVrSpinner",
       {"FocusControl", "Orientation", "Palette", "OnUpClick", "OnDownClick", "TabStop", "OnEnter",
        "DragCursor"}},
      {"TVrShadowButton",
       {"Brush", "Pen", "Depth", "DepthAdjust", "ShadowColor", "ShadowOutline", "Style",
        "Direction", "TextAlign", "DisabledTextColor", "Transparent", "OnClick", "OnDragDrop"}},
      {"TVrPowerButton",
       {"Active", "LedWidth", "LedHeight", "Layout", "Margin", "Spacing", "Palette", "FocusColor",
        "OutlineColor", "OutlineWidth", "HighlightColor", "ShadowColor", "BevelWidth", "OnKeyPress",
        "TabOrder"}},
      {"TVrBlotter",
       {"Bevel", "BackImage", "FullRepaint", "Locked", "AutoSize", "UseDockManager", "DockSite",
        "OnResize", "OnCanResize"}},
      {"TVrScrollText",
       {"Active", "Interval", "Threaded", "PixelStep", "ScrollDirection", "EdgeWidth", "EdgeStyle",
        "Caption", "OnMouseDown"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Class);
    TClass cls = FindClass(c.Class);
    ASSERT_TRUE(cls);
    for (const char* name : c.Names) EXPECT_TRUE(GetPropInfo(cls, name)) << name;
    // A fresh instance holds every published default (nothing of it would be written).
    std::unique_ptr<TObject> fresh = TClassRef<TObject>(cls).Create();
    // Goes through the properties the class itself reports, not the names above, so a wrong
    // default is found in an unlisted property too. Those without a declared default have nothing
    // to compare.
    for (PPropInfo p : GetPropList(cls)) {
      if (p->Entry->Default.Has) {
        EXPECT_TRUE(IsDefaultPropValue(fresh.get(), p)) << p->Name();
      }
    }
  }
  // Owned settings objects are stored in place, with their own defaults.
  TVrMeter m(nullptr);
  EXPECT_TRUE(IsDefaultPropValue(m.Scale(), GetPropInfo(m.Scale(), "Ticks")));
  TVrShadowButton s(nullptr);
  EXPECT_TRUE(IsDefaultPropValue(s.Brush(), GetPropInfo(s.Brush(), "Color")));
  EXPECT_TRUE(IsDefaultPropValue(s.Pen(), GetPropInfo(s.Pen(), "Color")));
  // Pins the colour itself; the check before it would still pass if constructor and declared
  // default changed together.
  EXPECT_EQ(s.Pen()->Color(), clLime);
}

TEST_F(VrDescriptionsTest, WhileLoadingTheMeterTakesItsBoundsAndSharesAsStored) {
  // The order matters: MinValue = 200 arrives while the maximum is still the constructor's 100,
  // which the setter refuses outside loading.
  const char* text =
      "object M: TVrMeter\n"
      "  MinValue = 200\n"
      "  MaxValue = 300\n"
      "  Position = 250\n"
      "  Scale.Percent1 = 90\n"
      "end\n";
  TStringStream in(text);
  std::unique_ptr<TComponent> c(ReadComponentText(&in));
  auto* m = dynamic_cast<TVrMeter*>(c.get());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->MinValue(), 200); // above the maximum of the moment: accepted while loading
  EXPECT_EQ(m->MaxValue(), 300);
  EXPECT_EQ(m->Position(), 250);
  EXPECT_EQ(m->Scale()->Percent1(), 90); // not cut to 100 - 25 while loading
  // Once loading is over the range rule holds again: 100 lies below the minimum of 200.
  EXPECT_THROW(m->SetMaxValue(100), EVrException);
}

TEST_F(VrDescriptionsTest, GalleryOfEveryControlIsReadBoundAndDrawnAsTheGoldenPicture) {
  auto* f = NewForm<TMetersGallery>(nullptr);
  Owned.push_back(f);
  const TTypeTable* table = TMetersGallery::StaticClass()->Published;
  int fields = 0;
  for (int i = 0; i < table->Count; ++i) {
    const TPublishedEntry& e = table->Entries[i];
    // Skips the entry of Timer1Timer, which has no component behind it.
    if (e.Kind != pkField) continue;
    ++fields;
    // FieldAddr gives the place of the pointer inside f, hence the second dereference. The
    // downcast is unchecked, so a published field has to be a component.
    auto* field = static_cast<TComponent*>(*static_cast<TObject**>(e.FieldAddr(f)));
    ASSERT_TRUE(field) << e.Name;
    EXPECT_EQ(field->Name(), e.Name);
  }
  EXPECT_EQ(fields, 13);
  EXPECT_EQ(f->Meter2->MinValue(), -50);
  EXPECT_EQ(f->Meter2->Scale()->Ticks(), 50);
  // On a scale from -50 to 50 with 50 ticks, step 26 belongs to position 2: (2 + 50) * 50 / 100.
  EXPECT_EQ(f->Meter2->NeedleStep(), 26);
  EXPECT_EQ(f->Meter2->BoundsRect(), TRect(6, 6, 274, 110)); // inside the wider bevel
  EXPECT_TRUE(f->Power1->Active());
  EXPECT_EQ(f->Power3->LedRect().Width(), 40);
  EXPECT_EQ(f->Spinner2->FirstButton()->Kind(), 2);
  EXPECT_EQ(f->Spinner2->FirstButton()->BoundsRect(), TRect(0, 0, 24, 24));
  EXPECT_EQ(f->Timer1->Interval(), 500u);
  EXPECT_FALSE(f->Timer1->Enabled());
  f->Timer1->SetEnabled(true); // bound by name to the form's handler
  // The worker must be waiting before the clock moves, or the 500 could pass unnoticed and no tick
  // would come.
  WaitForTimerWorker();
  // Exactly one interval, so one tick is due; the count is read after the messages have been
  // pumped.
  Clock.Advance(500);
  Pump();
  EXPECT_EQ(f->Ticks, 1);
  // Stopped again so that no further tick arrives while the picture is taken.
  f->Timer1->SetEnabled(false);

  TempDir dir;
  const std::string got = Shot(f, dir, "meters_gallery.png");
  // The tolerance is a share per pixel, scaled by the 560 x 330 = 184800 pixels of the picture.
  ExpectPictureMatchesGolden(got, "meters_gallery.png", GalleryTolerance * 560 * 330);
}

TEST_F(VrDescriptionsTest, TheDescriptionWrittenBackBuildsAGalleryThatLooksTheSame) {
  auto* a = NewForm<TMetersGallery>(nullptr);
  Owned.push_back(a);
  TStringStream text("");
  WriteComponentText(&text, a);
  // Samples of nested settings, enumerations, named colours and an event, which is written as the
  // name of its method.
  for (const char* expected :
       {"Scale.Ticks = 50", "Palette.Low = clMaroon", "Bevel.BorderColor = clGreen",
        "Layout = ImageTop", "Orientation = voHorizontal", "Direction = sdTopLeft",
        "OnTimer = Timer1Timer", "Bevel.InnerShadow = clGreen"})
    EXPECT_NE(text.DataString().find(expected), std::string::npos) << expected;
  // The buttons of the spinners are the spinners' own: they are not written.
  EXPECT_EQ(text.DataString().find("TVrTimerSpinButton"), std::string::npos);

  // Built empty, so whatever it shows comes from the written text and not from the resource.
  auto* b = new TMetersGallery(nullptr, 0);
  Owned.push_back(b);
  // Writing left the position at the end of the text; without the rewind there would be nothing to
  // read.
  text.SetPosition(0);
  ReadComponentText(&text, b);
  ASSERT_TRUE(b->Meter2 && b->Spinner2);
  TempDir dir;
  const std::string shotA = Shot(a, dir, "a.png");
  // Hidden before b is shown, so that a cannot lie over the window being captured.
  a->Hide();
  const std::string shotB = Shot(b, dir, "b.png");
  std::string said;
  // Both pictures come from the same run, so no tolerance is needed, unlike the comparison with
  // the golden picture.
  EXPECT_EQ(DifferingPixels(shotA, shotB, &said), 0) << said;
}

} // namespace
