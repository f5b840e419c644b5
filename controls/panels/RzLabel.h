/*
 * Declares two label classes and the enums that steer how their text is laid out. TRzLabel keeps
 * its look largely in private fields with inline getters and virtual setters, so a descendant can
 * step into a change but not into a read. Input reaches it from three sides: the component's hooks
 * for loading, notices and messages, the mouse entering and leaving, and the calls of the frame
 * controller and blink interfaces. TRzURLLabel builds on this with an address, a visited flag and
 * one colour for each of the two link states.
 */
#pragma once
// The panel library's labels. TRzLabel: a window-less label with the border stack of the library,
// raised, recessed and shadowed text, text turned by any angle (roFlat) or written along an arc
// (roCurve), an ellipsis for text that does not fit, blinking on the shared blink timer and a
// colour while the pointer is over it. TRzURLLabel: a link that opens its URL (or its caption)
// through the shell and then shows itself visited.

#include "controls/panels/RzCommon.h"
#include "platform/forms/StdCtrls.h"

class TRzFrameController;

enum TRotation { roNone, roFlat, roCurve };
// The list repeats the enumerators in the order of the enum above. One added there has to be added
// here as well, or the type info will not know it.
DECLARE_ENUM_TYPEINFO(TRotation, roNone, roFlat, roCurve)
enum TCenterPoint {
  cpUpperLeft,
  cpUpperCenter,
  cpUpperRight,
  cpLeftCenter,
  cpCenter,
  cpRightCenter,
  cpLowerLeft,
  cpLowerCenter,
  cpLowerRight
};
DECLARE_ENUM_TYPEINFO(TCenterPoint, cpUpperLeft, cpUpperCenter, cpUpperRight, cpLeftCenter,
                      cpCenter, cpRightCenter, cpLowerLeft, cpLowerCenter, cpLowerRight)
enum TRzCondenseCaption { ccNone, ccAtEnd, ccWithinPath };
DECLARE_ENUM_TYPEINFO(TRzCondenseCaption, ccNone, ccAtEnd, ccWithinPath)

// An angle in degrees brought into 0 .. 359 (a true modulo: -400 is 320, 400 is 40).
Integer NormalizeAngle(Integer Angle);

class TRzLabel : public TLabel, public IRzFrameControllerClient, public IRzBlinkingControl {
  DECLARE_CLASS(TRzLabel, TLabel)
public:
  explicit TRzLabel(TComponent* AOwner);
  ~TRzLabel() override;
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    return TComponent::QueryInterface(IID, Obj);
  }
  // Nothing is counted: the fixed -1 here and in _Release leaves the label's lifetime to its
  // owner. An interface pointer keeps no label alive and must not be used after the label is
  // deleted.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  void ReadFrameControllerSettings() override;
  // The record is handed over by a direct call, since a label without a window has no handle to
  // which a message could be sent.
  void BlinkPerform(TMessage& Message) override;

  Integer Angle() const { return FAngle; }
  virtual void SetAngle(Integer Value);
  TRotation Rotation() const { return FRotation; }
  virtual void SetRotation(TRotation Value);
  TCenterPoint CenterPoint() const { return FCenterPoint; }
  virtual void SetCenterPoint(TCenterPoint Value);
  TTextStyle TextStyle() const { return FTextStyle; }
  virtual void SetTextStyle(TTextStyle Value);
  bool LightTextStyle() const { return FLightTextStyle; }
  virtual void SetLightTextStyle(bool Value);
  TColor HighlightColor() const { return FHighlightColor; }
  virtual void SetHighlightColor(TColor Value);
  TColor ShadowColor() const { return FShadowColor; }
  virtual void SetShadowColor(TColor Value);
  Integer ShadowDepth() const { return FShadowDepth; }
  virtual void SetShadowDepth(Integer Value);
  Integer TextMargin() const { return FTextMargin; }
  virtual void SetTextMargin(Integer Value);
  TRzCondenseCaption CondenseCaption() const { return FCondenseCaption; }
  virtual void SetCondenseCaption(TRzCondenseCaption Value);
  bool Blinking() const { return FBlinking; }
  virtual void SetBlinking(bool Value);
  TColor BlinkColor() const { return FBlinkColor; }
  virtual void SetBlinkColor(TColor Value);
  // Unlike the getters around them, the two interval getters return no field of the label: the
  // class declares none for these values.
  Word BlinkIntervalOn() const;
  virtual void SetBlinkIntervalOn(Word Value);
  Word BlinkIntervalOff() const;
  virtual void SetBlinkIntervalOff(Word Value);
  bool FlyByEnabled() const { return FFlyByEnabled; }
  virtual void SetFlyByEnabled(bool Value);
  TColor FlyByColor() const { return FFlyByColor; }
  virtual void SetFlyByColor(TColor Value);
  // Hides the getter of TLabel and forwards to it. The layout stays in the base class, so there is
  // no second copy here that could fall out of step.
  TTextLayout Layout() const { return TLabel::Layout(); }
  virtual void SetLayout(TTextLayout Value);
  TFrameStyleEx BorderOuter() const { return FBorderOuter; }
  virtual void SetBorderOuter(TFrameStyleEx Value);
  TFrameStyleEx BorderInner() const { return FBorderInner; }
  virtual void SetBorderInner(TFrameStyleEx Value);
  TSides BorderSides() const { return FBorderSides; }
  virtual void SetBorderSides(TSides Value);
  Integer BorderWidth() const { return FBorderWidth; }
  virtual void SetBorderWidth(Integer Value);
  Integer BevelWidth() const { return FBevelWidth; }
  virtual void SetBevelWidth(Integer Value);
  TColor BorderColor() const { return FBorderColor; }
  virtual void SetBorderColor(TColor Value);
  TColor BorderHighlight() const { return FBorderHighlight; }
  virtual void SetBorderHighlight(TColor Value);
  TColor BorderShadow() const { return FBorderShadow; }
  virtual void SetBorderShadow(TColor Value);
  TColor FlatColor() const { return FFlatColor; }
  virtual void SetFlatColor(TColor Value);
  Integer FlatColorAdjustment() const { return FFlatColorAdjustment; }
  virtual void SetFlatColorAdjustment(Integer Value);
  TRzFrameController* FrameController() const { return FFrameController; }
  virtual void SetFrameController(TRzFrameController* Value);

  // Run-time state: the colour the text is drawn in now (normal or blink colour).
  TColor CurrentTextColor() const { return FCurrentColor; }
  TColor NormalTextColor() const { return FNormalColor; }
  // The frame arithmetic of auto sizing (see the unit's description).
  virtual void GrowByFrame(TRect& Rect);
  virtual void ShrinkByFrame(TRect& Rect, bool WithBorderWidth);

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

protected:
  virtual void SetBlinkState(Integer State);
  virtual void DoMouseEnter();
  virtual void DoMouseLeave();
  void Paint() override;
  void AdjustSize() override;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void DefineProperties(TFiler* Filer) override;
  // Where rotated or arc text is anchored, and the arc's radii.
  TPoint OriginPoint() const;
  TPoint ArcRadii() const;
  void DrawRotatedOrPlainText();
  void DrawArcText();
  UINT EllipsisFlag() const;

private:
  void EnsureTrueType();
  // Member initializers run before the constructor's body, so this is already true when the body
  // starts and a setter called from there can tell that the label is still being built.
  bool FConstructing = true;
  // The angle and the mode are separate fields, so an angle can be held while FRotation is roNone.
  Integer FAngle = 0;
  TRotation FRotation = roNone;
  TCenterPoint FCenterPoint = cpCenter;
  TTextStyle FTextStyle = tsNormal;
  bool FLightTextStyle = false;
  TColor FHighlightColor = clBtnHighlight, FShadowColor = clBtnShadow;
  Integer FShadowDepth = 2, FTextMargin = 0;
  TRzCondenseCaption FCondenseCaption = ccNone;
  bool FBlinking = false;
  TColor FBlinkColor = clHighlight;
  bool FFlyByEnabled = false;
  TColor FFlyByColor = clHighlight;
  TFrameStyleEx FBorderOuter = fsNone, FBorderInner = fsNone;
  TSides FBorderSides = sdAllSides();
  Integer FBorderWidth = 0, FBevelWidth = 1;
  TColor FBorderColor = clBtnFace, FBorderHighlight = clBtnHighlight, FBorderShadow = clBtnShadow;
  TColor FFlatColor = clBtnShadow;
  Integer FFlatColorAdjustment = 30;
  TComponentRef<TRzFrameController> FFrameController{this};
  // Two colours are needed because the drawn one changes while blinking; the normal one keeps the
  // value to return to. They start out equal.
  TColor FNormalColor = clWindowText, FCurrentColor = clWindowText;
  TColor FSavedColor = clWindowText;
  // Says whether FSavedColor holds a colour that was really saved. The colour cannot say so
  // itself, because its starting value clWindowText is also a perfectly ordinary text colour.
  bool FHasSavedColor = false;
};

class TRzURLLabel : public TRzLabel {
  DECLARE_CLASS(TRzURLLabel, TRzLabel)
public:
  explicit TRzURLLabel(TComponent* AOwner);
  const AnsiString& URL() const { return FURL; }
  // Stores the text and nothing else: FVisited and the colours keep their values when the address
  // changes.
  void SetURL(const AnsiString& Value) { FURL = Value; }
  bool Visited() const { return FVisited; }
  virtual void SetVisited(bool Value);
  TColor VisitedColor() const { return FVisitedColor; }
  virtual void SetVisitedColor(TColor Value);
  TColor UnvisitedColor() const { return FUnvisitedColor; }
  virtual void SetUnvisitedColor(TColor Value);
  void Click() override;

protected:
  virtual void UpdateLinkColor();

private:
  AnsiString FURL;
  bool FVisited = false;
  // The visited colour is fixed, with red and blue at 0x80 and green at 0, while the unvisited one
  // is a system colour and follows the user's colour scheme.
  TColor FVisitedColor = TColor(0x800080), FUnvisitedColor = clHighlight;
};

// The screen cursor number of the link hand.
constexpr TCursor crRzHandPoint = 26000;
