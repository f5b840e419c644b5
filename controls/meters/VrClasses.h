#pragma once
// Common ground of the meter and indicator library: its enumerations and value ranges, its own
// exception, the change-notifying persistent base and the two settings objects every control
// of the family may own, the two-ring bevel and the two-colour palette.
//
// Ownership: a control creates its bevel and palette, listens to their OnChange and frees them.
// Threads: the GUI thread only.

#include "platform/classes/Classes.h"
#include "platform/gdi/GdiTypes.h"

class TCanvas;
class TBitmap;

// ---------------------------------------------------------------------------------------------
// Types (the names are stored in form descriptions)

enum TVrTextAlignment {
  vtaLeft,
  vtaCenter,
  vtaRight,
  vtaTopLeft,
  vtaTop,
  vtaTopRight,
  vtaBottomLeft,
  vtaBottom,
  vtaBottomRight
};
DECLARE_ENUM_TYPEINFO(TVrTextAlignment, vtaLeft, vtaCenter, vtaRight, vtaTopLeft, vtaTop,
                      vtaTopRight, vtaBottomLeft, vtaBottom, vtaBottomRight)

enum TVrOrientation { voVertical, voHorizontal };
DECLARE_ENUM_TYPEINFO(TVrOrientation, voVertical, voHorizontal)

// Where an image lies relative to its caption; CalcImageTextLayout takes the ordinal plus 1.
enum TVrImageTextLayout { ImageLeft, ImageRight, ImageTop, ImageBottom };
DECLARE_ENUM_TYPEINFO(TVrImageTextLayout, ImageLeft, ImageRight, ImageTop, ImageBottom)

// The value names repeat those of the form border and bevel styles of the forms layer, so the
// enumeration lives in a namespace of its own; code names them TVrBevelStyle::bsLowered.
namespace VrBevelStyles {
enum TVrBevelStyle { bsNone, bsLowered, bsRaised };
DECLARE_ENUM_TYPEINFO(TVrBevelStyle, bsNone, bsLowered, bsRaised)
} // namespace VrBevelStyles
using VrBevelStyles::TVrBevelStyle;

enum TVrBevelOutlineStyle { osOuter, osInner, osNone };
DECLARE_ENUM_TYPEINFO(TVrBevelOutlineStyle, osOuter, osInner, osNone)

// Integer ranges of published properties (stored as plain integers).
using TVrMaxInt = Integer;      // 1 .. 2^31 - 1
using TVrBevelWidth = Integer;  // 1 .. 2^31 - 1
using TVrBorderWidth = Integer; // 0 .. 2^31 - 1
using TVrBevelSpace = Integer;  // 0 .. 2^31 - 1
using TVrByteInt = Byte;        // 0 .. 255

// The library's own failure (a value out of range); it carries a message only.
DECLARE_EXCEPTION(EVrException, Exception)

struct TResStringRec;
// "Value out of range."
extern const TResStringRec SVrValueOutOfRange;

// ---------------------------------------------------------------------------------------------
// A persistent object that reports each change once: setters of descendants store a differing
// value and call Changed; inside a BeginUpdate/EndUpdate bracket (nested brackets counted) the
// report waits for the outermost EndUpdate.
class TVrPersistent : public TPersistent {
  DECLARE_CLASS(TVrPersistent, TPersistent)
public:
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  // OnChange, unless an update bracket is open.
  virtual void Changed();
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

private:
  Integer FUpdateCount = 0;
  TNotifyEvent FOnChange;
};

// Holds an update bracket open for its lifetime (also when the code inside raises).
class TVrUpdateGuard {
public:
  explicit TVrUpdateGuard(TVrPersistent* Object) : FObject(Object) { FObject->BeginUpdate(); }
  ~TVrUpdateGuard() { FObject->EndUpdate(); }
  TVrUpdateGuard(const TVrUpdateGuard&) = delete;
  TVrUpdateGuard& operator=(const TVrUpdateGuard&) = delete;

private:
  TVrPersistent* FObject;
};

// ---------------------------------------------------------------------------------------------
// The two-ring bevel, drawn from the outside in: border, outer outline, outer ring, outer
// outline (inner side), outer space, inner outline, inner ring, inner outline (inner side),
// inner space.
class TVrBevel : public TVrPersistent {
  DECLARE_CLASS(TVrBevel, TVrPersistent)
public:
  TVrBevel() = default;
  void Assign(TPersistent* Source) override;

  // Paints the bevel on Rect, shrinking Rect by everything drawn; nothing when not Visible.
  void PaintBevel(TCanvas* Canvas, TRect& Rect) const;
  // Shrinks Rect on every side by the bevel's total width (0 when not Visible).
  void AdjustRect(TRect& Rect) const;
  // The total width AdjustRect takes off each side.
  Integer TotalWidth() const;

  TVrBorderWidth BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(TVrBorderWidth Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TColor InnerShadow() const { return FInnerShadow; }
  void SetInnerShadow(TColor Value);
  TColor InnerHighlight() const { return FInnerHighlight; }
  void SetInnerHighlight(TColor Value);
  TVrBevelWidth InnerWidth() const { return FInnerWidth; }
  void SetInnerWidth(TVrBevelWidth Value);
  TVrBevelStyle InnerStyle() const { return FInnerStyle; }
  void SetInnerStyle(TVrBevelStyle Value);
  TVrBevelOutlineStyle InnerOutline() const { return FInnerOutline; }
  void SetInnerOutline(TVrBevelOutlineStyle Value);
  TVrBevelSpace InnerSpace() const { return FInnerSpace; }
  void SetInnerSpace(TVrBevelSpace Value);
  TColor InnerColor() const { return FInnerColor; }
  void SetInnerColor(TColor Value);
  TColor OuterShadow() const { return FOuterShadow; }
  void SetOuterShadow(TColor Value);
  TColor OuterHighlight() const { return FOuterHighlight; }
  void SetOuterHighlight(TColor Value);
  TVrBevelWidth OuterWidth() const { return FOuterWidth; }
  void SetOuterWidth(TVrBevelWidth Value);
  TVrBevelStyle OuterStyle() const { return FOuterStyle; }
  void SetOuterStyle(TVrBevelStyle Value);
  TVrBevelOutlineStyle OuterOutline() const { return FOuterOutline; }
  void SetOuterOutline(TVrBevelOutlineStyle Value);
  TVrBevelSpace OuterSpace() const { return FOuterSpace; }
  void SetOuterSpace(TVrBevelSpace Value);
  TColor OuterColor() const { return FOuterColor; }
  void SetOuterColor(TColor Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

private:
  TVrBorderWidth FBorderWidth = 0;
  TColor FBorderColor = clBtnFace;
  TColor FInnerShadow = clBtnShadow;
  TColor FInnerHighlight = clBtnHighlight;
  TVrBevelWidth FInnerWidth = 1;
  TVrBevelStyle FInnerStyle = TVrBevelStyle::bsLowered;
  TVrBevelOutlineStyle FInnerOutline = osNone;
  TVrBevelSpace FInnerSpace = 1;
  TColor FInnerColor = clBtnFace;
  TColor FOuterShadow = clBtnShadow;
  TColor FOuterHighlight = clBtnHighlight;
  TVrBevelWidth FOuterWidth = 1;
  TVrBevelStyle FOuterStyle = TVrBevelStyle::bsRaised;
  TVrBevelOutlineStyle FOuterOutline = osOuter;
  TVrBevelSpace FOuterSpace = 0;
  TColor FOuterColor = clBtnFace;
  bool FVisible = true;
};

// ---------------------------------------------------------------------------------------------
// Two colours: Low for "off" (index 0 or below), High for "on".
class TVrPalette : public TVrPersistent {
  DECLARE_CLASS(TVrPalette, TVrPersistent)
public:
  TVrPalette() = default;
  void Assign(TPersistent* Source) override;
  virtual TColor GetColor(Integer Index) const { return Index <= 0 ? FLow : FHigh; }
  // Every pixel of Bitmap whose colour is LowKey becomes Low, every one that is HighKey becomes
  // High; other pixels stay as they are.
  void RecolorBitmap(TBitmap* Bitmap, TColor LowKey, TColor HighKey) const;

  TColor Low() const { return FLow; }
  void SetLow(TColor Value);
  TColor High() const { return FHigh; }
  void SetHigh(TColor Value);

private:
  TColor FLow = clGreen;
  TColor FHigh = clLime;
};
