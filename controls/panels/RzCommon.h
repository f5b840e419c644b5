#pragma once
// Shared types of the panel library and the stateless frame and colour routines every control of
// it draws with: the frame styles in system or face-derived colours, the border stack of bordered
// controls and the HSL colour arithmetic on the 0..240 scale.
//
// Every frame routine takes the target canvas, draws, and returns the rectangle left inside the
// lines it drew (half-open). A rectangle smaller than its frame gives an inverted result; callers
// that compute client areas replace it by the empty rectangle (see ClientAreaInsideBorder).

#include "platform/classes/TypInfo.h"
#include "platform/gdi/GdiTypes.h"

class TCanvas;

enum TFrameStyleEx {
  fsNone,
  fsFlat,
  fsGroove,
  fsBump,
  fsLowered,
  fsButtonDown,
  fsRaised,
  fsButtonUp,
  fsStatus,
  fsPopup,
  fsFlatBold,
  fsFlatRounded
};
DECLARE_ENUM_TYPEINFO(TFrameStyleEx, fsNone, fsFlat, fsGroove, fsBump, fsLowered, fsButtonDown,
                      fsRaised, fsButtonUp, fsStatus, fsPopup, fsFlatBold, fsFlatRounded)
// The subrange fsNone..fsFlatBold, where fsFlatRounded is not allowed. It shares the values and
// names of TFrameStyleEx; writers that take a TFrameStyle refuse fsFlatRounded.
using TFrameStyle = TFrameStyleEx;

enum TSide { sdLeft, sdTop, sdRight, sdBottom };
DECLARE_ENUM_TYPEINFO(TSide, sdLeft, sdTop, sdRight, sdBottom)
using TSides = Set<TSide>;
inline constexpr TSides sdAllSides() { return TSides{sdLeft, sdTop, sdRight, sdBottom}; }

enum TFramingPreference { fpCustomFraming, fpXPThemes };
DECLARE_ENUM_TYPEINFO(TFramingPreference, fpCustomFraming, fpXPThemes)

enum TGradientDirection {
  gdDiagonalUp,
  gdDiagonalDown,
  gdHorizontalEnd,
  gdHorizontalCenter,
  gdHorizontalBox,
  gdVerticalEnd,
  gdVerticalCenter,
  gdVerticalBox,
  gdSquareBox,
  gdBigSquareBox
};
DECLARE_ENUM_TYPEINFO(TGradientDirection, gdDiagonalUp, gdDiagonalDown, gdHorizontalEnd,
                      gdHorizontalCenter, gdHorizontalBox, gdVerticalEnd, gdVerticalCenter,
                      gdVerticalBox, gdSquareBox, gdBigSquareBox)

enum TTextStyle { tsNormal, tsRaised, tsRecessed, tsShadow };
DECLARE_ENUM_TYPEINFO(TTextStyle, tsNormal, tsRaised, tsRecessed, tsShadow)
enum TOrientation { orHorizontal, orVertical };
DECLARE_ENUM_TYPEINFO(TOrientation, orHorizontal, orVertical)
enum TBarStyle { bsTraditional, bsLED };
DECLARE_ENUM_TYPEINFO(TBarStyle, bsTraditional, bsLED)
enum TAlignmentVertical { avTop, avCenter, avBottom };
DECLARE_ENUM_TYPEINFO(TAlignmentVertical, avTop, avCenter, avBottom)
enum TRzScrollStyle { scsNone, scsLeft, scsUp, scsRight, scsDown };
DECLARE_ENUM_TYPEINFO(TRzScrollStyle, scsNone, scsLeft, scsUp, scsRight, scsDown)
enum TRzScrollType { stNone, stRightToLeft, stLeftToRight };
DECLARE_ENUM_TYPEINFO(TRzScrollType, stNone, stRightToLeft, stLeftToRight)
enum TRzGroupBarGradientPath { gpTopToBottom, gpBottomToTop };
DECLARE_ENUM_TYPEINFO(TRzGroupBarGradientPath, gpTopToBottom, gpBottomToTop)

// A control that takes its frame settings from its frame controller when told to.
class IRzFrameControllerClient : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IRzFrameControllerClient, "{5B3C1E2A-7D4F-4A61-9E08-3C2B6D1F0A47}")
public:
  virtual void ReadFrameControllerSettings() = 0;

protected:
  ~IRzFrameControllerClient() = default;
};

// ---------------------------------------------------------------------------------------------
// Frames

// Lines on each side of the frame style as bordered controls subtract it from their client area.
Integer FrameStyleWidth(TFrameStyleEx Style, Integer BevelWidth);

TRect PaintFrameSides(TCanvas* Canvas, const TRect& Bounds, TColor ULColor, TColor LRColor,
                      TSides Sides);
TRect PaintBevelRings(TCanvas* Canvas, const TRect& Bounds, TColor ULColor, TColor LRColor,
                      Integer Count, TSides Sides);
TRect PaintStyledFrame(TCanvas* Canvas, const TRect& Bounds, TFrameStyle Style, TSides Sides);
TRect PaintStyledFrameAll(TCanvas* Canvas, const TRect& Bounds, TFrameStyle Style);
TRect PaintTintedFrame(TCanvas* Canvas, const TRect& Bounds, TColor FaceColor, TFrameStyle Style,
                       TSides Sides);
TRect PaintTintedFrameAll(TCanvas* Canvas, const TRect& Bounds, TColor FaceColor,
                          TFrameStyle Style);
TRect PaintTintedButtonFrame(TCanvas* Canvas, const TRect& Bounds, TColor FaceColor, TSides Sides,
                             bool Down);
TRect PaintRoundedLine(TCanvas* Canvas, const TRect& Bounds, TColor Color, TSides Sides);
TRect PaintBorderStack(TCanvas* Canvas, const TRect& Bounds, TFrameStyleEx BorderOuter,
                       TFrameStyleEx BorderInner, Integer BorderWidth, TSides BorderSides,
                       Integer BevelWidth, TColor BorderColor, TColor BorderHighlight,
                       TColor BorderShadow, TColor FlatColor, Integer FlatColorAdjustment,
                       TColor FaceColor, TColor ParentColor, bool Transparent, bool SoftInnerFlat);
// Draws on (0, 0, Width, Height), the non-client area of an edit-like control.
void PaintEditFrame(TCanvas* Canvas, Integer Width, Integer Height, TFrameStyle FrameStyle,
                    TColor Color, TColor FrameColor, TSides FrameSides, bool KeepOuterRing);

// The client area of a bordered control of the given bounds: BorderWidth off all four sides, then
// the frame widths of both styles off each side in BorderSides; an inverted result is (0,0,0,0).
TRect ClientAreaInsideBorder(const TRect& Bounds, TFrameStyleEx BorderOuter,
                             TFrameStyleEx BorderInner, Integer BorderWidth, TSides BorderSides,
                             Integer BevelWidth);

// ---------------------------------------------------------------------------------------------
// Colours. System colours are resolved to their current RGB value first.

void SplitColorHsl(TColor Color, Byte& Hue, Byte& Saturation, Byte& Lightness);
TColor MakeColorHsl(Byte Hue, Byte Saturation, Byte Lightness);
TColor ShadeColor(TColor Color, Byte Amount);
TColor TintColor(TColor Color, Byte Amount);
// Negative Amount shades by -Amount, positive tints; 0 gives Color itself, unresolved.
TColor ShiftLightness(TColor Color, Integer Amount);
// Weight 255 gives Color1, 0 gives Color2.
TColor MixColors(TColor Color1, TColor Color2, Byte Weight);
bool ColorsHardToTell(TColor ForeColor, TColor BackColor);
bool ScreenHasFullColor();

// ---------------------------------------------------------------------------------------------
// Frame controller, blinking list, registry store, old stored properties.

#include <memory>
#include <vector>

#include "platform/classes/Classes.h"

class TControl;

class TReader;
class TRegistry;
class TCustomIniFile;
struct TMessage;
struct HWND__;

// A window timer of the windowing layer that fires OnTimer on the GUI thread while enabled
// (messages must be dispatched). Interval in milliseconds; 0 keeps it silent.
class TRzTimer : public TObject {
  DECLARE_CLASS(TRzTimer, TObject)
public:
  TRzTimer() = default;
  ~TRzTimer() override;
  TRzTimer(const TRzTimer&) = delete;
  TRzTimer& operator=(const TRzTimer&) = delete;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Cardinal Interval() const { return FInterval; }
  void SetInterval(Cardinal Value);
  TNotifyEvent OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent Value) { FOnTimer = Value; }

private:
  void Update();
  static void TimerProc(HWND__*, UINT, uintptr_t Id, DWORD);
  bool FEnabled = false;
  Cardinal FInterval = 1000;
  uintptr_t FId = 0; // the window timer's id; 0 while none runs
  TNotifyEvent FOnTimer;
};

class TRzRegIniFile;

// Setting codes of the frame controller: 0 stands for all of them.
enum : Integer {
  fccAll = 0,
  fccColor = 1,
  fccFocusColor,
  fccDisabledColor,
  fccParentColor,
  fccFlatButtonColor,
  fccFlatButtons,
  fccFrameColor,
  fccFrameHotColor,
  fccFrameHotTrack,
  fccFrameHotStyle,
  fccFrameSides,
  fccFrameStyle,
  fccFrameVisible,
  fccFramingPreference
};

// Holds one set of frame and colour settings and pushes them into every linked control: to a
// control that implements IRzFrameControllerClient by calling it, to any other by setting its
// published properties of the same names (names it lacks are skipped).
class TRzFrameController : public TComponent {
  DECLARE_CLASS(TRzFrameController, TComponent)
public:
  explicit TRzFrameController(TComponent* AOwner);
  ~TRzFrameController() override;
  void Assign(TPersistent* Source) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  void LinkControl(TComponent* Control);
  void UnlinkControl(TComponent* Control);
  int LinkedCount() const { return FControls ? int(FControls->size()) : 0; }
  void HoldUpdates() { ++FUpdateCount; }
  void ReleaseUpdates();
  void PushAllSettings() { ApplyToAll(fccAll); }

  TColor Color() const { return FColor; }
  virtual void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  virtual void SetParentColor(bool Value);
  TColor FlatButtonColor() const { return FFlatButtonColor; }
  virtual void SetFlatButtonColor(TColor Value);
  bool FlatButtons() const { return FFlatButtons; }
  virtual void SetFlatButtons(bool Value);
  TColor DisabledColor() const { return FDisabledColor; }
  virtual void SetDisabledColor(TColor Value);
  TColor FocusColor() const { return FFocusColor; }
  virtual void SetFocusColor(TColor Value);
  TColor FrameColor() const { return FFrameColor; }
  virtual void SetFrameColor(TColor Value);
  TColor FrameHotColor() const { return FFrameHotColor; }
  virtual void SetFrameHotColor(TColor Value);
  bool FrameHotTrack() const { return FFrameHotTrack; }
  virtual void SetFrameHotTrack(bool Value);
  TFrameStyle FrameHotStyle() const { return FFrameHotStyle; }
  virtual void SetFrameHotStyle(TFrameStyle Value);
  TSides FrameSides() const { return FFrameSides; }
  virtual void SetFrameSides(TSides Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  virtual void SetFrameStyle(TFrameStyle Value);
  bool FrameVisible() const { return FFrameVisible; }
  virtual void SetFrameVisible(bool Value);
  TFramingPreference FramingPreference() const { return FFramingPreference; }
  virtual void SetFramingPreference(TFramingPreference Value);
  TRzRegIniFile* RegIniFile() const { return FRegIniFile; }
  virtual void SetRegIniFile(TRzRegIniFile* Value);

protected:
  virtual void ApplyToControl(TComponent* Control, Integer Code);
  virtual void ApplyToAll(Integer Code);
  void DefineProperties(TFiler* Filer) override;
  bool IsColorStored() const { return !FParentColor && FColor != clWindow; }

private:
  TColor FColor = clWindow, FFocusColor = clWindow, FDisabledColor = clBtnFace;
  bool FParentColor = false;
  TColor FFlatButtonColor = clBtnFace;
  bool FFlatButtons = true;
  TColor FFrameColor = clBtnShadow, FFrameHotColor = clBtnShadow;
  bool FFrameHotTrack = false;
  TFrameStyle FFrameHotStyle = fsFlatBold;
  TSides FFrameSides = sdAllSides();
  TFrameStyle FFrameStyle = fsFlat;
  bool FFrameVisible = false;
  TFramingPreference FFramingPreference = fpXPThemes;
  TComponentRef<TRzRegIniFile> FRegIniFile{this};
  Integer FUpdateCount = 0;
  // Linked controls, not owned; exists only while at least one control is linked.
  std::unique_ptr<std::vector<TComponent*>> FControls;
};

// The fields of a framed control that a frame controller's settings overwrite.
struct TRzFrameTargets {
  TFrameStyleEx& BorderOuter;
  TSides& BorderSides;
  TColor& FlatColor;
  Integer& FlatColorAdjustment;
  TColor& BorderHighlight;
  TColor& BorderShadow;
};

// The frame-controller link every framed control keeps: moves the link of Link's holder from the
// controller it names to Value (either may be nil); the holder's Notification hands on to Link.
void RelinkFrameController(TComponentRef<TRzFrameController>& Link, TRzFrameController* Value);

// ERangeError "<Property>: frame style out of range" for a value outside fsNone..fsFlatBold: the
// TFrameStyle writers of the framed controls and the controller refuse fsFlatRounded.
void CheckFrameStyle(TFrameStyle Value, const char* Property);

// The custom frame the edit and the list box draw around their client area: its settings, with
// the defaults both publish, setters that answer whether the frame must be drawn again, and its
// painting in a window's non-client area.
struct TRzCustomFrame {
  TColor Color = clBtnShadow, HotColor = clBtnShadow;
  TFrameStyle Style = fsFlat, HotStyle = fsFlatBold;
  TSides Sides = sdAllSides();
  bool HotTrack = false, Visible = false;
  TFramingPreference Preference = fpXPThemes;

  bool SetColor(TColor Value) { return SetIfChanged(Color, Value); }
  bool SetHotColor(TColor Value) { return SetIfChanged(HotColor, Value); }
  bool SetSides(TSides Value) { return SetIfChanged(Sides, Value); }
  bool SetStyle(TFrameStyle Value) {
    CheckFrameStyle(Value, "FrameStyle");
    return SetIfChanged(Style, Value);
  }
  bool SetHotStyle(TFrameStyle Value) {
    CheckFrameStyle(Value, "FrameHotStyle");
    return SetIfChanged(HotStyle, Value);
  }
  // Hot tracking switched on frames every side and shows the frame, unless a form is being read
  // (its stored sides and FrameVisible follow, and a hidden frame is not stored): answers whether
  // the control is to show its frame now.
  bool SetHotTrack(bool Value, bool Loading) {
    HotTrack = Value;
    if (!Value || Loading) return false;
    Sides = sdAllSides();
    return true;
  }
  // The frame in Window's non-client area of Width x Height over the control's colour Fill, in
  // the hot style and colour when Hot.
  void Paint(HWND__* Window, int Width, int Height, TColor Fill, bool Hot) const;
};

// Copies a visible controller's frame style, sides, flat colour, colour and parent colour into
// Control, derives the highlight and shadow from the new colour and repaints. Nothing happens
// when there is no controller or its frame is hidden.
void ReadFrameController(TControl* Control, const TRzFrameController* Controller,
                         const TRzFrameTargets& Targets);

// A control that can blink answers the two blink messages through this hook.
class IRzBlinkingControl {
public:
  virtual void BlinkPerform(TMessage& Message) = 0;

protected:
  ~IRzBlinkingControl() = default;
};

constexpr Cardinal CM_BLINKQUERY = 0xB3E8; // answer 1 when blinking now
constexpr Cardinal CM_BLINKSTATE = 0xB3E9; // WParam: the new blink state (1 = blink colour)

// One timer for the whole process that makes every blinking control toggle at the same moment.
class TRzBlinkingControlsList : public TObject {
  DECLARE_CLASS(TRzBlinkingControlsList, TObject)
public:
  TRzBlinkingControlsList();
  ~TRzBlinkingControlsList() override;
  void Enlist(IRzBlinkingControl* Control) { FControls.push_back(Control); }
  void Delist(IRzBlinkingControl* Control);
  virtual int EnlistedCount() const { return int(FControls.size()); }
  Integer BlinkState() const { return FBlinkState; }
  Word IntervalOn() const { return FIntervalOn; }
  void SetIntervalOn(Word Value) { FIntervalOn = Value; }
  Word IntervalOff() const { return FIntervalOff; }
  void SetIntervalOff(Word Value) { FIntervalOff = Value; }
  TRzTimer* Timer() const { return FTimer.get(); }

  // The process's list: created by the first blinking control, freed when the last leaves.
  static TRzBlinkingControlsList* Instance();
  static void EnlistControl(IRzBlinkingControl* Control);
  static void DelistControl(IRzBlinkingControl* Control);

private:
  void TimerExpired(TObject* Sender);
  Integer FBlinkState = 0;
  Word FIntervalOn = 500, FIntervalOff = 500;
  std::unique_ptr<TRzTimer> FTimer;
  std::vector<IRzBlinkingControl*> FControls; // not owned
};

enum TRzPathType { ptIniFile, ptRegistry };
DECLARE_ENUM_TYPEINFO(TRzPathType, ptIniFile, ptRegistry)
enum TRzRegKey {
  hkeyClassesRoot,
  hkeyCurrentUser,
  hkeyLocalMachine,
  hkeyUsers,
  hkeyPerformanceData,
  hkeyCurrentConfig,
  hkeyDynData
};
DECLARE_ENUM_TYPEINFO(TRzRegKey, hkeyClassesRoot, hkeyCurrentUser, hkeyLocalMachine, hkeyUsers,
                      hkeyPerformanceData, hkeyCurrentConfig, hkeyDynData)
enum TRzRegAccessKey {
  keyQueryValue,
  keySetValue,
  keyCreateSubKey,
  keyEnumerateSubKeys,
  keyNotify,
  keyCreateLink,
  keyRead,
  keyWrite,
  keyExecute,
  keyAllAccess
};
DECLARE_ENUM_TYPEINFO(TRzRegAccessKey, keyQueryValue, keySetValue, keyCreateSubKey,
                      keyEnumerateSubKeys, keyNotify, keyCreateLink, keyRead, keyWrite, keyExecute,
                      keyAllAccess)
using TRzRegAccess = Set<TRzRegAccessKey>;

// Names a settings store (an INI file or a registry key) for other components. The store objects
// are made on first use; every change of a name marks them for rebuilding.
class TRzRegIniFile : public TComponent {
  DECLARE_CLASS(TRzRegIniFile, TComponent)
public:
  explicit TRzRegIniFile(TComponent* AOwner);
  ~TRzRegIniFile() override;
  const AnsiString& Path() const { return FPath; }
  virtual void SetPath(const AnsiString& Value);
  TRzPathType PathType() const { return FPathType; }
  virtual void SetPathType(TRzPathType Value);
  TRzRegKey RegKey() const { return FRegKey; }
  virtual void SetRegKey(TRzRegKey Value);
  TRzRegAccess RegAccess() const { return FRegAccess; }
  virtual void SetRegAccess(TRzRegAccess Value);
  bool RefreshNeeded() const { return FRefreshNeeded; }

private:
  AnsiString FPath;
  TRzPathType FPathType = ptIniFile;
  TRzRegKey FRegKey = hkeyCurrentUser;
  TRzRegAccess FRegAccess{keyAllAccess};
  bool FRefreshNeeded = true;
  std::unique_ptr<TCustomIniFile> FIniFile;
  std::unique_ptr<TRegistry> FRegistry;
};

// Readers for DefineProperties that consume one value of a property older stored descriptions
// carry, and drop it. A value of another kind raises the reader's error.
class TRzOldPropReader {
public:
  static void ReadOldBooleanProp(TReader* Reader);
  static void ReadOldIdentProp(TReader* Reader);
  static void ReadOldIntegerProp(TReader* Reader);
  static void ReadOldSetProp(TReader* Reader);
  // The frame properties of older descriptions, read into the frame settings of a framed
  // control or a frame controller: FrameFlat (hot tracking, which also sets the status and
  // lowered styles), FrameFocusStyle (the hot style; a style out of range is a read error) and
  // FrameFlatStyle (dropped).
  static void DefineOldFrameProps(TFiler* Filer, bool& FrameHotTrack, TFrameStyle& FrameStyle,
                                  TFrameStyle& FrameHotStyle);
};
