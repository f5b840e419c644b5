// The frame controller, the blinking list, the registry store, the old-property readers and the
// window timer they use.

#include <algorithm>
#include <unordered_map>

#include "controls/panels/RzCommon.h"
#include "platform/classes/Filer.h"
#include "platform/forms/Controls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/Messages.h"
#include "platform/user/WinUser.h"

// ---------------------------------------------------------------------------------------------
// TRzTimer

IMPLEMENT_CLASS(TRzTimer, TObject)

namespace {
// Running timers by their window-timer id (GUI thread only).
std::unordered_map<uintptr_t, TRzTimer*>& RunningTimers() {
  // Being a function-local static, the map is built on first use, so no timer depends on the
  // initialization order of globals.
  static std::unordered_map<uintptr_t, TRzTimer*> m;
  return m;
}
} // namespace

// FEnabled is cleared first so that Update only stops the window timer. Were it still true, Update
// would start a new one and register a pointer to the object being destroyed.
TRzTimer::~TRzTimer() {
  FEnabled = false;
  Update();
}

void TRzTimer::SetEnabled(bool Value) {
  if (!SetIfChanged(FEnabled, Value)) return;
  Update();
}

// A changed interval restarts a running timer, so the time already elapsed in the current period
// is lost. An equal value leaves the running period alone.
void TRzTimer::SetInterval(Cardinal Value) {
  if (!SetIfChanged(FInterval, Value)) return;
  Update();
}

// Brings the window timer in line with FEnabled and FInterval: whatever runs is stopped and
// unregistered, then a new one is started if both allow it. FId and the map entry change together,
// so an id in RunningTimers belongs to the timer that holds it in FId.
void TRzTimer::Update() {
  if (FId) {
    KillTimer(nullptr, FId);
    RunningTimers().erase(FId);
    FId = 0;
  }
  // An enabled timer with interval 0 has no window timer, but FEnabled stays true, so a later
  // SetInterval with a nonzero value starts it without another SetEnabled.
  if (FEnabled && FInterval > 0) {
    FId = SetTimer(nullptr, 0, FInterval, &TRzTimer::TimerProc);
    // SetTimer returns 0 on failure. Then nothing is registered and FId stays 0, so the next
    // Update has nothing to kill and simply tries again.
    if (FId) RunningTimers()[FId] = this;
  }
}

// The callback has only the timer id to go by, so the object is found through RunningTimers. An id
// with no entry is ignored.
void TRzTimer::TimerProc(HWND__*, UINT, uintptr_t Id, DWORD) {
  auto it = RunningTimers().find(Id);
  if (it == RunningTimers().end()) return;
  // The pointer is taken out of the map before the handler runs. The handler may call SetInterval,
  // which erases this entry and adds one under a new id, so the iterator must not be used after
  // the call.
  TRzTimer* t = it->second;
  if (t->FOnTimer) t->FOnTimer(t);
}

// ---------------------------------------------------------------------------------------------
// TRzFrameController

BEGIN_PUBLISHED(TRzFrameController, TComponent)
  PUBLISH_PROPERTY_STORED_AS(Color, IsColorStored, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(FocusColor, clWindow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(DisabledColor, clBtnFace, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT_AS(FlatButtonColor, clBtnFace, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(FlatButtons, true)
  PUBLISH_PROPERTY_DEFAULT_AS(FrameColor, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(FrameHotColor, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(FrameHotTrack, false)
  PUBLISH_PROPERTY_DEFAULT(FrameHotStyle, fsFlatBold)
  PUBLISH_PROPERTY_DEFAULT(FrameSides, sdAllSides())
  PUBLISH_PROPERTY_DEFAULT(FrameStyle, fsFlat)
  PUBLISH_PROPERTY_DEFAULT(FrameVisible, false)
  PUBLISH_PROPERTY_DEFAULT(FramingPreference, fpXPThemes)
  PUBLISH_PROPERTY(RegIniFile)
END_PUBLISHED(TRzFrameController, TComponent)

void TRzCustomFrame::Paint(HWND Window, int Width, int Height, TColor Fill, bool Hot) const {
  // A window DC covers the whole window with its origin at the window's top left corner, not the
  // client area's, which is why the frame can be drawn from (0, 0) to Width x Height.
  HDC dc = GetWindowDC(Window);
  TCanvas c;
  c.SetHandle(dc);
  PaintEditFrame(&c, Width, Height, Hot ? HotStyle : Style, Fill, Hot ? HotColor : Color, Sides,
                 false);
  // The canvas lives until the end of the function, after the DC is released, so the handle is
  // detached first and the canvas is not left holding a released DC.
  c.SetHandle(HDC());
  ReleaseDC(Window, dc);
}

void CheckFrameStyle(TFrameStyle Value, const char* Property) {
  // The comparison is made on integers because TFrameStyle is only an alias of TFrameStyleEx, so
  // the compiler accepts fsFlatRounded. fsFlatBold is 10 and passes; fsFlatRounded is 11 and
  // raises the error.
  if (int(Value) < int(fsNone) || int(Value) > int(fsFlatBold))
    throw ERangeError(AnsiString(Property) + ": frame style out of range");
}

TRzFrameController::TRzFrameController(TComponent* AOwner) : TComponent(AOwner) {}

TRzFrameController::~TRzFrameController() = default;

// Linking a control twice has no effect, so a control appears in the list at most once. A new
// control receives all settings at once, even while updates are held, because ApplyToControl is
// called directly rather than through ApplyToAll.
void TRzFrameController::LinkControl(TComponent* Control) {
  if (!Control) return;
  if (!FControls) FControls = std::make_unique<std::vector<TComponent*>>();
  if (std::find(FControls->begin(), FControls->end(), Control) != FControls->end()) return;
  FControls->push_back(Control);
  ApplyToControl(Control, fccAll);
}

// A control that is not in the list is ignored. The vector is dropped with its last entry, so
// other methods must test FControls before using it.
void TRzFrameController::UnlinkControl(TComponent* Control) {
  if (!FControls) return;
  FControls->erase(std::remove(FControls->begin(), FControls->end(), Control), FControls->end());
  if (FControls->empty()) FControls.reset();
}

void RelinkFrameController(TComponentRef<TRzFrameController>& Link, TRzFrameController* Value) {
  // The old controller is told first, while Link still names it. Link is set before LinkControl
  // because that call pushes the settings at once, and a control that reads them through its own
  // link must already find the new controller there.
  if (Link) Link->UnlinkControl(Link.Holder());
  Link.Set(Value);
  if (Value) Value->LinkControl(Link.Holder());
}

void ReadFrameController(TControl* Control, const TRzFrameController* Controller,
                         const TRzFrameTargets& Targets) {
  if (!Controller || !Controller->FrameVisible()) return;
  Targets.BorderOuter = Controller->FrameStyle();
  Targets.BorderSides = Controller->FrameSides();
  Targets.FlatColor = Controller->FrameColor();
  Targets.FlatColorAdjustment = 0;
  Control->SetColor(Controller->Color());
  Control->SetParentColor(Controller->ParentColor());
  // Both shades are derived from the control's colour after the two setters have run, not from the
  // controller's colour, so they match what the control really shows when it takes its parent's
  // colour.
  Targets.BorderHighlight = TintColor(Control->Color(), 100);
  Targets.BorderShadow = ShadeColor(Control->Color(), 50);
  Control->Invalidate();
}

// Holds nest: after two HoldUpdates calls the first release only lowers the count to 1, and the
// second pushes everything. The count is never left below 0, so a surplus release still pushes but
// does not unbalance later holds.
void TRzFrameController::ReleaseUpdates() {
  if (--FUpdateCount <= 0) {
    FUpdateCount = 0;
    ApplyToAll(fccAll);
  }
}

// Linked components that are not a TControl are passed over. Code matters only on the property
// path below.
void TRzFrameController::ApplyToControl(TComponent* Control, Integer Code) {
  if (!dynamic_cast<TControl*>(Control)) return;
  IRzFrameControllerClient* client = dynamic_cast<IRzFrameControllerClient*>(Control);
  // Such a client is not told which setting changed; it reads its settings again for any code, so
  // two pushes in a row make it read them twice.
  if (client) {
    client->ReadFrameControllerSettings();
    return;
  }
  // Sets an ordinal property by its published name. A property that exists but is read-only is
  // skipped just like a missing one.
  auto setOrd = [Control](const char* Name, Int64 Value) {
    PPropInfo p = GetPropInfo(Control, Name);
    if (p && p->Writable()) SetOrdProp(Control, p, Value);
  };
  auto apply = [&](Integer C) {
    switch (C) {
    case fccColor: setOrd("Color", FColor); break;
    case fccFocusColor: setOrd("FocusColor", FFocusColor); break;
    case fccDisabledColor: setOrd("DisabledColor", FDisabledColor); break;
    case fccParentColor: setOrd("ParentColor", FParentColor); break;
    case fccFlatButtonColor: setOrd("FlatButtonColor", FFlatButtonColor); break;
    case fccFlatButtons: setOrd("FlatButtons", FFlatButtons); break;
    case fccFrameColor: setOrd("FrameColor", FFrameColor); break;
    case fccFrameHotColor: setOrd("FrameHotColor", FFrameHotColor); break;
    case fccFrameHotTrack: setOrd("FrameHotTrack", FFrameHotTrack); break;
    case fccFrameHotStyle: setOrd("FrameHotStyle", FFrameHotStyle); break;
    case fccFrameSides: {
      // Through the text form, so a control whose sides type differs in layout still takes it.
      PPropInfo p = GetPropInfo(Control, "FrameSides");
      if (p && p->Writable()) SetSetProp(Control, p, GetSetProp(this, "FrameSides"));
      break;
    }
    case fccFrameStyle: setOrd("FrameStyle", FFrameStyle); break;
    case fccFrameVisible: setOrd("FrameVisible", FFrameVisible); break;
    case fccFramingPreference: setOrd("FramingPreference", FFramingPreference); break;
    default: break;
    }
  };
  if (Code != fccAll) {
    apply(Code);
    return;
  }
  // ParentColor goes first, and the controller's own colour follows only when the parent's is not
  // wanted, so that an explicit colour does not compete with the parent's.
  apply(fccParentColor);
  if (!FParentColor) apply(fccColor);
  // Hot tracking is pushed before sides and visibility on purpose. A TRzCustomFrame resets its
  // sides to all four when hot tracking is switched on, so the controller's FrameSides must arrive
  // afterwards to stand.
  for (Integer c : {fccDisabledColor, fccFocusColor, fccFlatButtonColor, fccFlatButtons,
                    fccFrameColor, fccFrameHotColor, fccFrameHotTrack, fccFrameHotStyle,
                    fccFrameSides, fccFrameStyle, fccFrameVisible, fccFramingPreference})
    apply(c);
}

void TRzFrameController::ApplyToAll(Integer Code) {
  // While updates are held a change is kept in the fields only. Nothing records which codes were
  // skipped, which is why ReleaseUpdates pushes all of them.
  if (FUpdateCount > 0 || !FControls) return;
  // A copy: a control may unlink itself while it takes the settings.
  const std::vector<TComponent*> controls = *FControls;
  for (TComponent* c : controls) ApplyToControl(c, Code);
}

void TRzFrameController::SetColor(TColor Value) {
  if (Value == FColor) return;
  // A focus colour equal to the colour follows it. With both at clWindow, setting clBtnFace
  // changes both; a focus colour that was set apart keeps its value. The test must come before
  // FColor is overwritten.
  if (FColor == FFocusColor) FFocusColor = Value;
  FColor = Value;
  // Choosing an explicit colour ends the use of the parent's, so a caller that wants ParentColor
  // must set it after the colour, as Assign does.
  FParentColor = false;
  ApplyToAll(fccColor);
}

void TRzFrameController::SetParentColor(bool Value) {
  if (!SetIfChanged(FParentColor, Value)) return;
  ApplyToAll(fccParentColor);
  // Once the parent's colour is switched off, controls need the controller's own colour again,
  // because it was not pushed by fccAll while FParentColor was true.
  if (!FParentColor) ApplyToAll(fccColor);
}

void TRzFrameController::SetFlatButtonColor(TColor Value) {
  if (SetIfChanged(FFlatButtonColor, Value)) ApplyToAll(fccFlatButtonColor);
}

void TRzFrameController::SetFlatButtons(bool Value) {
  if (SetIfChanged(FFlatButtons, Value)) ApplyToAll(fccFlatButtons);
}

void TRzFrameController::SetDisabledColor(TColor Value) {
  if (SetIfChanged(FDisabledColor, Value)) ApplyToAll(fccDisabledColor);
}

void TRzFrameController::SetFocusColor(TColor Value) {
  if (SetIfChanged(FFocusColor, Value)) ApplyToAll(fccFocusColor);
}

void TRzFrameController::SetFrameColor(TColor Value) {
  if (SetIfChanged(FFrameColor, Value)) ApplyToAll(fccFrameColor);
}

void TRzFrameController::SetFrameHotColor(TColor Value) {
  if (SetIfChanged(FFrameHotColor, Value)) ApplyToAll(fccFrameHotColor);
}

void TRzFrameController::SetFrameSides(TSides Value) {
  if (SetIfChanged(FFrameSides, Value)) ApplyToAll(fccFrameSides);
}

void TRzFrameController::SetFrameVisible(bool Value) {
  if (SetIfChanged(FFrameVisible, Value)) ApplyToAll(fccFrameVisible);
}

void TRzFrameController::SetFramingPreference(TFramingPreference Value) {
  if (SetIfChanged(FFramingPreference, Value)) ApplyToAll(fccFramingPreference);
}

void TRzFrameController::SetFrameHotStyle(TFrameStyle Value) {
  CheckFrameStyle(Value, "TRzFrameController.FrameHotStyle");
  if (!SetIfChanged(FFrameHotStyle, Value)) return;
  ApplyToAll(fccFrameHotStyle);
}

void TRzFrameController::SetFrameStyle(TFrameStyle Value) {
  CheckFrameStyle(Value, "TRzFrameController.FrameStyle");
  if (!SetIfChanged(FFrameStyle, Value)) return;
  ApplyToAll(fccFrameStyle);
}

void TRzFrameController::SetFrameHotTrack(bool Value) {
  if (!SetIfChanged(FFrameHotTrack, Value)) return;
  // Read from a form, the stored FrameVisible and FrameSides stand (a hidden frame is not stored).
  if (Value && !ComponentState().Contains(csLoading)) {
    // Visibility and sides are settled before the final push, so a client that reads all settings
    // in response to the hot-track code finds them complete.
    SetFrameVisible(true);
    FFrameSides = sdAllSides();
  }
  ApplyToAll(fccFrameHotTrack);
}

void TRzFrameController::SetRegIniFile(TRzRegIniFile* Value) { FRegIniFile.Set(Value); }

void TRzFrameController::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Lets the reference to the settings store react when that component is removed.
  FRegIniFile.Notification(AComponent, Operation);
  // A linked control freed without unlinking itself must not be pushed to afterwards.
  if (Operation == opRemove && FControls) UnlinkControl(AComponent);
}

void TRzFrameController::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TRzFrameController*>(Source);
  if (!src) {
    TComponent::Assign(Source);
    return;
  }
  // Holding updates turns the many setter calls below into one push at the end. The scope guard
  // releases the hold even if a setter throws; otherwise the controller would stay silent for
  // good.
  HoldUpdates();
  TScopeExit release([this] { ReleaseUpdates(); });
  // The order of the setters matters. SetColor may move the focus colour and clears ParentColor,
  // so both are set after it. SetFrameHotTrack can force the frame visible on all sides, so sides
  // and visibility come later and restore the source's values.
  SetColor(src->Color());
  SetFocusColor(src->FocusColor());
  SetDisabledColor(src->DisabledColor());
  SetParentColor(src->ParentColor());
  SetFlatButtonColor(src->FlatButtonColor());
  SetFlatButtons(src->FlatButtons());
  SetFrameColor(src->FrameColor());
  SetFrameHotColor(src->FrameHotColor());
  SetFrameHotTrack(src->FrameHotTrack());
  SetFrameHotStyle(src->FrameHotStyle());
  SetFrameSides(src->FrameSides());
  SetFrameStyle(src->FrameStyle());
  SetFrameVisible(src->FrameVisible());
  SetFramingPreference(src->FramingPreference());
}

void TRzFrameController::Loaded() {
  TComponent::Loaded();
  // Pushes once more after reading, because the readers of old properties write straight into the
  // fields and notify no control.
  ApplyToAll(fccAll);
}

void TRzFrameController::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // The fields are handed over by reference, so old values bypass the setters along with their
  // pushes and their side effects on sides and visibility.
  TRzOldPropReader::DefineOldFrameProps(Filer, FFrameHotTrack, FFrameStyle, FFrameHotStyle);
}

// ---------------------------------------------------------------------------------------------
// TRzBlinkingControlsList

IMPLEMENT_CLASS(TRzBlinkingControlsList, TObject)

namespace {
// Created in EnlistControl and deleted in DelistControl; null while no control is enlisted.
TRzBlinkingControlsList* BlinkingList = nullptr;
}

TRzBlinkingControlsList::TRzBlinkingControlsList() : FTimer(new TRzTimer) {
  // The blink state starts at 0, so the first wait is the off interval.
  FTimer->SetInterval(FIntervalOff);
  FTimer->SetOnTimer(MakeEvent<&TRzBlinkingControlsList::TimerExpired>(this));
  FTimer->SetEnabled(true);
}

TRzBlinkingControlsList::~TRzBlinkingControlsList() {
  // Clears the global pointer, so the next EnlistControl creates a new list instead of using a
  // deleted one. A list created separately leaves the shared one alone.
  if (BlinkingList == this) BlinkingList = nullptr;
}

// Removes one entry only. Enlist does not check for duplicates, so a control enlisted twice must
// be delisted twice.
void TRzBlinkingControlsList::Delist(IRzBlinkingControl* Control) {
  auto it = std::find(FControls.begin(), FControls.end(), Control);
  if (it != FControls.end()) FControls.erase(it);
}

void TRzBlinkingControlsList::TimerExpired(TObject*) {
  // Flips the state and waits for the length of the state just entered, so a changed IntervalOn or
  // IntervalOff takes effect at the next flip to that state.
  if (FBlinkState == 1) {
    FBlinkState = 0;
    FTimer->SetInterval(FIntervalOff);
  } else {
    FBlinkState = 1;
    FTimer->SetInterval(FIntervalOn);
  }
  // A copy: a control may leave the list while it handles the message.
  const std::vector<IRzBlinkingControl*> controls = FControls;
  for (IRzBlinkingControl* c : controls) {
    // An earlier control in this pass may have caused this one to leave the list and perhaps be
    // destroyed, so it is looked up again before the pointer is used.
    if (std::find(FControls.begin(), FControls.end(), c) == FControls.end()) continue;
    TMessage query;
    query.Msg = CM_BLINKQUERY;
    c->BlinkPerform(query);
    // Enlisted controls are asked on every tick, and only those answering 1 get the new state. A
    // control that starts blinking later therefore joins in step with the others.
    if (query.Result == 1) {
      TMessage state;
      state.Msg = CM_BLINKSTATE;
      state.WParam = WPARAM(FBlinkState);
      c->BlinkPerform(state);
    }
  }
}

TRzBlinkingControlsList* TRzBlinkingControlsList::Instance() { return BlinkingList; }

void TRzBlinkingControlsList::EnlistControl(IRzBlinkingControl* Control) {
  if (!BlinkingList) BlinkingList = new TRzBlinkingControlsList;
  BlinkingList->Enlist(Control);
}

void TRzBlinkingControlsList::DelistControl(IRzBlinkingControl* Control) {
  if (!BlinkingList) return;
  BlinkingList->Delist(Control);
  if (BlinkingList->EnlistedCount() == 0) delete BlinkingList;
}

// ---------------------------------------------------------------------------------------------
// TRzRegIniFile

BEGIN_PUBLISHED(TRzRegIniFile, TComponent)
  PUBLISH_PROPERTY(Path)
  PUBLISH_PROPERTY_DEFAULT(PathType, ptIniFile)
  PUBLISH_PROPERTY_DEFAULT(RegKey, hkeyCurrentUser)
  PUBLISH_PROPERTY_DEFAULT(RegAccess, TRzRegAccess{keyAllAccess})
END_PUBLISHED(TRzRegIniFile, TComponent)

TRzRegIniFile::TRzRegIniFile(TComponent* AOwner) : TComponent(AOwner) {}
// Defined here rather than in the header because the unique_ptr members need the complete
// TCustomIniFile and TRegistry types to delete them, and the header only declares those names.
TRzRegIniFile::~TRzRegIniFile() = default;

void TRzRegIniFile::SetPath(const AnsiString& Value) {
  if (!SetIfChanged(FPath, Value)) return;
  FRefreshNeeded = true;
}

void TRzRegIniFile::SetPathType(TRzPathType Value) {
  if (!SetIfChanged(FPathType, Value)) return;
  FRefreshNeeded = true;
}

void TRzRegIniFile::SetRegKey(TRzRegKey Value) {
  if (!SetIfChanged(FRegKey, Value)) return;
  FRefreshNeeded = true;
}

void TRzRegIniFile::SetRegAccess(TRzRegAccess Value) {
  if (!SetIfChanged(FRegAccess, Value)) return;
  FRefreshNeeded = true;
}

// ---------------------------------------------------------------------------------------------
// TRzOldPropReader

void TRzOldPropReader::ReadOldBooleanProp(TReader* Reader) { Reader->ReadBoolean(); }
void TRzOldPropReader::ReadOldIdentProp(TReader* Reader) { Reader->ReadIdent(); }

void TRzOldPropReader::DefineOldFrameProps(TFiler* Filer, bool& FrameHotTrack,
                                           TFrameStyle& FrameStyle, TFrameStyle& FrameHotStyle) {
  // The properties below have no writer and report no data, so they are read from old descriptions
  // but not stored again. A true FrameFlat replaces both styles, while false leaves them alone. If
  // FrameFocusStyle is also present, whichever is read last decides the hot style.
  Filer->DefineProperty(
      "FrameFlat",
      [&](TReader* R) {
        FrameHotTrack = R->ReadBoolean();
        if (FrameHotTrack) {
          FrameStyle = fsStatus;
          FrameHotStyle = fsLowered;
        }
      },
      nullptr, false);
  Filer->DefineProperty(
      "FrameFocusStyle",
      [&FrameHotStyle](TReader* R) {
        const AnsiString ident = R->ReadIdent();
        const int v = GetEnumValue(TypeInfoOf(static_cast<TFrameStyleEx*>(nullptr)), ident);
        // GetEnumValue gives -1 for an unknown name, which the lower bound catches. fsFlatRounded
        // is a known name with value 11, so the upper bound is needed to refuse it.
        if (v < int(fsNone) || v > int(fsFlatBold))
          throw EReadError("Invalid property value: FrameFocusStyle = " + ident);
        FrameHotStyle = TFrameStyle(v);
      },
      nullptr, false);
  // The identifier must still be consumed, or the reader would not stand at the next property.
  Filer->DefineProperty("FrameFlatStyle", &ReadOldIdentProp, nullptr, false);
}
void TRzOldPropReader::ReadOldIntegerProp(TReader* Reader) { Reader->ReadInteger(); }
// A stored set is the vaSet marker followed by its element names and an empty string as
// terminator. For [sdLeft, sdTop] the loop reads three strings, for an empty set just one, and
// leaves the reader behind the terminator.
void TRzOldPropReader::ReadOldSetProp(TReader* Reader) {
  if (Reader->ReadValue() != vaSet) throw EReadError("Invalid property value: set expected");
  while (!Reader->ReadStr().empty()) {}
}
