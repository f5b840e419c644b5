// The frame controller's pushes, the shared blink timer, the registry store's names and the
// readers of obsolete stored properties.

#include <gtest/gtest.h>

#include "controls/panels/RzCommon.h"
#include "platform/classes/Filer.h"
#include "platform/forms/Controls.h"
#include "platform/rtl/Clock.h"
#include "platform/user/Messages.h"
#include "platform/user/WinUser.h"
#include "tests/support/Pump.h"

// A control publishing some of the controller's settings (no FrameHotTrack, no FlatButtons);
// counts every write it receives.
class TFramedThing : public TGraphicControl {
  DECLARE_CLASS(TFramedThing, TGraphicControl)
public:
  using TGraphicControl::TGraphicControl;
  // Goes up on every setter call, even when the value stays the same, so a full push adds exactly
  // 5, one for each published property.
  int Writes = 0;
  TColor Color() const { return FColor; }
  void SetColor(TColor V) {
    FColor = V;
    ++Writes;
  }
  TColor FocusColor() const { return FFocusColor; }
  void SetFocusColor(TColor V) {
    FFocusColor = V;
    ++Writes;
  }
  TFrameStyleEx FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyleEx V) {
    FFrameStyle = V;
    ++Writes;
  }
  TSides FrameSides() const { return FFrameSides; }
  void SetFrameSides(TSides V) {
    FFrameSides = V;
    ++Writes;
  }
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool V) {
    FParentColor = V;
    ++Writes;
  }

private:
  // The starting values differ from what the controller pushes in the link test (clWindow,
  // fsGroove, ParentColor false), so a push that never arrived shows up as a wrong value and not
  // just as a wrong count.
  TColor FColor = clRed, FFocusColor = clRed;
  TFrameStyleEx FFrameStyle = fsNone;
  TSides FFrameSides;
  bool FParentColor = true;
};

// The controller writes to the names listed here. Publishing another property that matches a
// controller setting would change the expected 5 writes in the link, hold and assign tests.
BEGIN_PUBLISHED(TFramedThing, TGraphicControl)
  PUBLISH_PROPERTY(Color)
  PUBLISH_PROPERTY(FocusColor)
  PUBLISH_PROPERTY(FrameStyle)
  PUBLISH_PROPERTY(FrameSides)
  PUBLISH_PROPERTY(ParentColor)
END_PUBLISHED(TFramedThing, TGraphicControl)

class TClientThing : public TGraphicControl, public IRzFrameControllerClient {
  DECLARE_CLASS(TClientThing, TGraphicControl)
public:
  using TGraphicControl::TGraphicControl;
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    return TComponent::QueryInterface(IID, Obj);
  }
  // -1 stands for "not reference counted": the owner component decides when the object dies, so
  // dropping an interface pointer must not delete it.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  // The client is not told which setting changed; counting the calls is enough to show how often
  // the controller notified it.
  void ReadFrameControllerSettings() override { ++Reads; }
  int Reads = 0;
};
IMPLEMENT_CLASS(TClientThing, TGraphicControl)

TEST(FrameController, LinkPushesEverythingTheControlPublishes) {
  // Owns everything created with &owner below and frees it at the end of the test, so there are no
  // deletes for the raw pointers.
  TComponent owner(nullptr);
  auto* fc = new TRzFrameController(&owner);
  auto* thing = new TFramedThing(&owner);
  // Both settings are made before linking, so only the push done by LinkControl can bring them to
  // the control.
  fc->SetFrameStyle(fsGroove);
  fc->SetFrameSides(TSides{sdLeft, sdBottom});
  fc->LinkControl(thing);
  EXPECT_EQ(thing->Color(), clWindow);
  EXPECT_EQ(thing->FocusColor(), clWindow);
  EXPECT_FALSE(thing->ParentColor());
  EXPECT_EQ(thing->FrameStyle(), fsGroove);
  EXPECT_EQ(thing->FrameSides(), (TSides{sdLeft, sdBottom}));
  EXPECT_EQ(thing->Writes, 5);
  // Linking twice does nothing; a client is asked to read instead of being written.
  fc->LinkControl(thing);
  EXPECT_EQ(thing->Writes, 5);
  auto* client = new TClientThing(&owner);
  fc->LinkControl(client);
  EXPECT_EQ(client->Reads, 1);
  EXPECT_EQ(fc->LinkedCount(), 2);

  // One setting pushes only its own property; a setting the control lacks is skipped.
  thing->Writes = 0;
  // TFramedThing does not publish FrameHotColor, so its count stays at 0, while the client is
  // notified of any setting and goes from 1 read to 2.
  fc->SetFrameHotColor(clBlue);
  EXPECT_EQ(thing->Writes, 0);
  EXPECT_EQ(client->Reads, 2);
  fc->SetFrameStyle(fsLowered);
  EXPECT_EQ(thing->Writes, 1);
  EXPECT_EQ(thing->FrameStyle(), fsLowered);
  // A refused style must throw before it is stored; the controller still reports fsLowered
  // afterwards.
  EXPECT_THROW(fc->SetFrameStyle(fsFlatRounded), ERangeError);
  EXPECT_EQ(fc->FrameStyle(), fsLowered);

  fc->UnlinkControl(thing);
  fc->UnlinkControl(client);
  EXPECT_EQ(fc->LinkedCount(), 0);
  // Nothing is linked any more, so fsRaised stays in the controller and the control keeps the
  // fsLowered it got last.
  fc->SetFrameStyle(fsRaised);
  EXPECT_EQ(thing->FrameStyle(), fsLowered);
}

TEST(FrameController, ColorCarriesFocusColorOnlyWhenTheyWereEqual) {
  TRzFrameController fc(nullptr);
  // Color and FocusColor are equal on a new controller, so yellow goes to both. Setting FocusColor
  // to aqua parts them, and the later change to lime then leaves aqua alone.
  fc.SetColor(clYellow);
  EXPECT_EQ(fc.FocusColor(), clYellow);
  fc.SetFocusColor(clAqua);
  fc.SetColor(clLime);
  EXPECT_EQ(fc.Color(), clLime);
  EXPECT_EQ(fc.FocusColor(), clAqua);
  fc.SetParentColor(true);
  fc.SetColor(clRed);
  EXPECT_FALSE(fc.ParentColor());
}

TEST(FrameController, HeldUpdatesGiveOnePushOfEverything) {
  TComponent owner(nullptr);
  auto* fc = new TRzFrameController(&owner);
  auto* thing = new TFramedThing(&owner);
  auto* client = new TClientThing(&owner);
  fc->LinkControl(thing);
  fc->LinkControl(client);
  // Linking has already pushed once to each control, so the counts are cleared before the held
  // updates are measured.
  thing->Writes = 0;
  client->Reads = 0;
  // Holds nest. After two of them the first release must push nothing, and only the second brings
  // the counter to zero and sends the push.
  fc->HoldUpdates();
  fc->HoldUpdates();
  // The last pass has i = 19, which is odd, so clBlue is the colour that must arrive; the 19
  // colours before it are never seen by the control.
  for (int i = 0; i < 20; ++i) fc->SetColor(i % 2 ? clBlue : clGreen);
  fc->ReleaseUpdates();
  EXPECT_EQ(thing->Writes, 0);
  fc->ReleaseUpdates();
  EXPECT_EQ(client->Reads, 1);
  // Although only Color changed during the hold, the release pushes the full set, hence 5 writes
  // and not 1.
  EXPECT_EQ(thing->Writes, 5);
  EXPECT_EQ(thing->Color(), clBlue);
  // Too many releases leave the counter at zero, not below.
  fc->ReleaseUpdates();
  fc->SetFrameStyle(fsBump);
  EXPECT_EQ(thing->FrameStyle(), fsBump);
}

TEST(FrameController, AssignCopiesAllInOnePushAndRefusesOtherSources) {
  TComponent owner(nullptr);
  auto* fc = new TRzFrameController(&owner);
  auto* thing = new TFramedThing(&owner);
  fc->LinkControl(thing);
  thing->Writes = 0;
  // No control is linked to this source, so its setters push nowhere. The 5 writes counted after
  // Assign therefore all come from the copy, made as one full push and not one push per copied
  // setting.
  TRzFrameController other(nullptr);
  other.SetFrameStyle(fsPopup);
  other.SetFrameHotTrack(true);
  other.SetColor(clNavy);
  fc->Assign(&other);
  EXPECT_EQ(thing->Writes, 5);
  EXPECT_EQ(thing->FrameStyle(), fsPopup);
  EXPECT_TRUE(fc->FrameHotTrack());
  EXPECT_TRUE(fc->FrameVisible());
  EXPECT_EQ(fc->Color(), clNavy);
  TRzRegIniFile notAController(nullptr);
  EXPECT_THROW(fc->Assign(&notAController), EConvertError);
}

TEST(FrameController, OldStoredPropertiesAndTheRegistryStoreReference) {
  struct Case {
    const char* Name;
    const char* Text;
    bool HotTrack;
    TFrameStyle Style, HotStyle;
  };
  // The last row shows the defaults: no hot track, fsFlat, fsFlatBold. FrameFlat = True turns into
  // hot track with fsStatus and fsLowered, False leaves the defaults, and FrameFocusStyle ends up
  // in FrameHotStyle.
  const Case cases[] = {
      {"FrameFlat True", "  FrameFlat = True\r\n", true, fsStatus, fsLowered},
      {"FrameFlat False", "  FrameFlat = False\r\n", false, fsFlat, fsFlatBold},
      {"FrameFocusStyle", "  FrameFocusStyle = fsGroove\r\n", false, fsFlat, fsGroove},
      {"FrameFlatStyle dropped", "  FrameFlatStyle = fsRaised\r\n", false, fsFlat, fsFlatBold},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh controller for each case, so that a value read in one cannot pass for the default in
    // the next.
    TRzFrameController fc(nullptr);
    TReader r(
        ObjectTextToBinary(std::string("object FC: TRzFrameController\r\n") + c.Text + "end\r\n"));
    r.ReadRootComponent(&fc);
    EXPECT_EQ(fc.FrameHotTrack(), c.HotTrack);
    EXPECT_EQ(fc.FrameStyle(), c.Style);
    EXPECT_EQ(fc.FrameHotStyle(), c.HotStyle);
  }
  TRzFrameController fc(nullptr);
  // The number 3 is no Boolean, so reading the obsolete property must fail and not take it as
  // True.
  TReader bad(ObjectTextToBinary("object FC: TRzFrameController\r\n  FrameFlat = 3\r\nend\r\n"));
  EXPECT_THROW(bad.ReadRootComponent(&fc), EReadError);

  auto* store = new TRzRegIniFile(nullptr);
  fc.SetRegIniFile(store);
  EXPECT_EQ(fc.RegIniFile(), store);
  // The controller does not own the store. It has to drop its reference when the store is
  // destroyed, or RegIniFile would return a dangling pointer.
  delete store;
  EXPECT_EQ(fc.RegIniFile(), nullptr);
}

TEST(RegIniFile, NameChangesMarkTheStoreForRebuilding) {
  TRzRegIniFile r(nullptr);
  EXPECT_TRUE(r.RefreshNeeded());
  EXPECT_EQ(r.PathType(), ptIniFile);
  EXPECT_EQ(r.RegKey(), hkeyCurrentUser);
  EXPECT_EQ(r.RegAccess(), TRzRegAccess{keyAllAccess});
  EXPECT_EQ(GetSetProp(&r, "RegAccess"), "[keyAllAccess]");
  // Sets the property by its published name and the text of the enum value, which checks the
  // published names along with the setter.
  SetEnumProp(&r, "RegKey", "hkeyLocalMachine");
  EXPECT_EQ(r.RegKey(), hkeyLocalMachine);
}

namespace {
// A blinking control that records the states it is told.
class TBlinker : public IRzBlinkingControl {
public:
  virtual ~TBlinker() = default;
  bool Blinking = true;
  std::vector<int> States;
  // Answers a query through M.Result, and records each state message by its WParam: 1 for the
  // blink colour, 0 for the normal one.
  void BlinkPerform(TMessage& M) override {
    if (M.Msg == CM_BLINKQUERY) M.Result = Blinking ? 1 : 0;
    else if (M.Msg == CM_BLINKSTATE) States.push_back(int(M.WParam));
  }
};
} // namespace

TEST(BlinkingList, OneTimerTogglesEveryBlinkingControlTogether) {
  TManualClockScope clock;
  TBlinker a, b, still;
  still.Blinking = false;
  // The shared list exists only while something is enlisted; a list left over from another test
  // would spoil the counts and the timing below.
  ASSERT_EQ(TRzBlinkingControlsList::Instance(), nullptr);
  TRzBlinkingControlsList::EnlistControl(&a);
  TRzBlinkingControlsList::EnlistControl(&b);
  TRzBlinkingControlsList::EnlistControl(&still);
  TRzBlinkingControlsList* list = TRzBlinkingControlsList::Instance();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->EnlistedCount(), 3);
  // Each pass stops one tick short of the 500 interval to show that nothing has toggled yet, then
  // adds the last tick. Pass i therefore starts with i recorded states, and four passes give 1, 0,
  // 1, 0.
  for (int i = 0; i < 4; ++i) {
    clock.Advance(499);
    PumpPending();
    EXPECT_EQ(a.States.size(), size_t(i)) << i;
    clock.Advance(1);
    PumpPending();
  }
  EXPECT_EQ(a.States, (std::vector<int>{1, 0, 1, 0}));
  EXPECT_EQ(b.States, a.States);
  EXPECT_TRUE(still.States.empty());

  // A new on-interval takes effect from the next toggle to the blink colour.
  list->SetIntervalOn(200);
  // The controls are in the off state here, so the old 500 still has to pass before they go on;
  // the new 200 then measures the time until they go off.
  clock.Advance(500);
  PumpPending();
  clock.Advance(200);
  PumpPending();
  EXPECT_EQ(a.States, (std::vector<int>{1, 0, 1, 0, 1, 0}));

  TRzBlinkingControlsList::DelistControl(&a);
  TRzBlinkingControlsList::DelistControl(&still);
  EXPECT_EQ(list->EnlistedCount(), 1);
  // Removing the last control destroys the list, so the local pointer must not be used after this
  // line.
  TRzBlinkingControlsList::DelistControl(&b);
  EXPECT_EQ(TRzBlinkingControlsList::Instance(), nullptr);
  // No timer is left behind.
  clock.Advance(5000);
  PumpPending();
  EXPECT_EQ(b.States.size(), 6u);
}
