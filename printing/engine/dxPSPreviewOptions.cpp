/*
 * Holds the settings of a printer's preview window and passes changes on to that window while it
 * is open. Most setters store the value first and then ask LiveWindow for a window to tell; the
 * setters for bounds and icon only store. The help file and registry path are read from and
 * written to the engine, so all option objects share them. Bounds pass through clamping helpers
 * whether they come from a caller, a stream or another object.
 */
#include "printing/engine/dxPSPreviewOptions.h"

#include <algorithm>
#include <cstdint>

#include "platform/classes/Filer.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSDlgIcons.h"
#include "printing/engine/dxPSEngn.h"
#include "printing/engine/dxPSRes.h"
#include "printing/engine/dxPSUIHooks.h"

// The bounds stand in "PreviewBoundsRect". HelpFile and RegistryPath are the engine's: a new
// object shows what another printer set, so they have no default of their own and are written
// while they are not empty.
BEGIN_PUBLISHED(TdxPreviewOptions, TdxBaseObject)
  PUBLISH_PROPERTY_DEFAULT(EnableOptions, TdxPreviewOptions::DefaultEnableOptions())
  PUBLISH_PROPERTY_STORED(Caption, IsCaptionStored)
  PUBLISH_PROPERTY_NOT_STORED(Height)
  PUBLISH_PROPERTY_STORED(HelpFile, IsHelpFileStored)
  PUBLISH_PROPERTY_DEFAULT(HelpContext, 0)
  PUBLISH_PROPERTY_STORED(Icon, IsIconStored)
  PUBLISH_PROPERTY_NOT_STORED(Left)
  PUBLISH_PROPERTY_STORED(RegistryPath, IsRegistryPathStored)
  PUBLISH_PROPERTY_DEFAULT(SavePosition, true)
  PUBLISH_PROPERTY_DEFAULT(SaveZoomPosition, true)
  PUBLISH_PROPERTY_NOT_STORED(Top)
  PUBLISH_PROPERTY_DEFAULT(VisibleOptions, TdxPreviewOptions::DefaultVisibleOptions())
  PUBLISH_PROPERTY_NOT_STORED(Width)
  PUBLISH_PROPERTY_DEFAULT(WindowState, 0)
END_PUBLISHED(TdxPreviewOptions, TdxBaseObject)

namespace {

// Both the initial bounds and the value IsBoundsStored compares with; 800 by 600 stands in when
// the system gives no work area.
TRect DesktopWorkArea() {
  TRect r;
  if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0)) r = TRect(0, 0, 800, 600);
  return r;
}

// Takes 64 bits, like Extent, so a caller can pass a difference that would overflow an int.
int Coordinate(Int64 Value) {
  return int(std::clamp<Int64>(Value, -TdxPreviewOptions::PreviewCoordinateLimit,
                               TdxPreviewOptions::PreviewCoordinateLimit));
}

int Extent(Int64 Value) {
  return int(std::clamp<Int64>(Value, 0, TdxPreviewOptions::PreviewCoordinateLimit));
}

// Packs a set into the integer form the preview window takes: the option with ordinal i becomes
// bit i, so ordinals 0 and 3 give 1 + 8 = 9. Ordinals 0 to 6 are read; an option beyond them would
// be dropped unless the loop grows.
template <class E> int Bits(const Set<E>& Options) {
  int bits = 0;
  for (int i = 0; i < 7; ++i)
    if (Options.ContainsOrd(i)) bits |= 1 << i;
  return bits;
}

} // namespace

int PreviewOptionBits(const TdxPreviewEnableOptions& Options) { return Bits(Options); }
int PreviewOptionBits(const TdxPreviewVisibleOptions& Options) { return Bits(Options); }

// The constructor and the published default both use this set. They must agree, because a value
// equal to the published default is not written and a reader then relies on what the constructor
// set.
TdxPreviewEnableOptions TdxPreviewOptions::DefaultEnableOptions() {
  return {peoCanChangeMargins, peoPageBackground, peoPageSetup,
          peoPreferences,      peoPrint,          peoReportDesign};
}

TdxPreviewVisibleOptions TdxPreviewOptions::DefaultVisibleOptions() {
  return {pvoPageBackground, pvoPageSetup,    pvoPreferences,
          pvoPrint,          pvoReportDesign, pvoPrintStyles};
}

TdxPreviewOptions::TdxPreviewOptions(TCustomdxComponentPrinter* APrinter)
    : FComponentPrinter(APrinter), FCaption(LoadResString(&sdxPrintPreview)),
      FEnableOptions(DefaultEnableOptions()), FVisibleOptions(DefaultVisibleOptions()),
      FIcon(std::make_unique<TIcon>()), FBoundsRect(DesktopWorkArea()) {
  // The preview's own icon until one is set (not stored while it is the default).
  if (TIcon* icon = dxPSDialogIcon(dxPreviewIconId)) FIcon->Assign(icon);
}

TdxPreviewOptions::~TdxPreviewOptions() = default;

// The window the setters should update, or null when there is no printer, the printer is being
// designed or no preview is open. With null, a setter's value is just kept here.
IdxPSPreviewWindow* TdxPreviewOptions::LiveWindow() const {
  if (!FComponentPrinter || FComponentPrinter->IsDesigning()) return nullptr;
  return FComponentPrinter->PreviewWindow();
}

void TdxPreviewOptions::SetCaption(const AnsiString& Value) {
  FCaption = Value;
  if (IdxPSPreviewWindow* window = LiveWindow()) window->SetCaption(Value);
}

bool TdxPreviewOptions::IsCaptionStored() const {
  return FCaption != LoadResString(&sdxPrintPreview);
}

void TdxPreviewOptions::SetEnableOptions(TdxPreviewEnableOptions Value) {
  // An unchanged set ends here, so the window is not updated needlessly.
  if (!SetIfChanged(FEnableOptions, Value)) return;
  if (IdxPSPreviewWindow* window = LiveWindow()) window->SetEnableOptions(PreviewOptionBits(Value));
}

void TdxPreviewOptions::SetVisibleOptions(TdxPreviewVisibleOptions Value) {
  if (!SetIfChanged(FVisibleOptions, Value)) return;
  if (IdxPSPreviewWindow* window = LiveWindow())
    window->SetVisibleOptions(PreviewOptionBits(Value));
}

AnsiString TdxPreviewOptions::HelpFile() const { return GetPSEngine()->HelpFile(); }

void TdxPreviewOptions::SetHelpFile(const AnsiString& Value) {
  // The new value applies to every printer's options, but only this printer's window is told.
  GetPSEngine()->SetHelpFile(Value);
  if (IdxPSPreviewWindow* window = LiveWindow()) window->SetHelpFile(Value);
}

void TdxPreviewOptions::SetHelpContext(int Value) {
  FHelpContext = Value;
  if (IdxPSPreviewWindow* window = LiveWindow()) window->SetHelpContext(Value);
}

void TdxPreviewOptions::SetIcon(TIcon* Value) {
  // Assigning the icon to itself is skipped, yet the flag below is still cleared: any call makes
  // the icon count as set.
  if (Value != FIcon.get()) FIcon->Assign(Value);
  FIsDefaultIcon = false;
}

bool TdxPreviewOptions::IsHelpFileStored() const { return !HelpFile().empty(); }

AnsiString TdxPreviewOptions::RegistryPath() const { return GetPSEngine()->RunTimeRegistryPath(); }

void TdxPreviewOptions::SetRegistryPath(const AnsiString& Value) {
  GetPSEngine()->SetRunTimeRegistryPath(Value);
}

bool TdxPreviewOptions::IsRegistryPathStored() const { return !RegistryPath().empty(); }

void TdxPreviewOptions::SetWindowState(int Value) {
  // Values outside 0 to 2 are ignored, and the previous state stays.
  if (Value < 0 || Value > 2) return;
  FWindowState = Value;
  if (IdxPSPreviewWindow* window = LiveWindow()) window->SetWindowState(Value);
}

// Extents are measured from the values as given, so a clamped left or top moves the rectangle
// rather than resizing it. A right or bottom edge before its opposite gives an empty extent: (100,
// 50, 900, 40) becomes (100, 50, 900, 50). Subtracting in 64 bits keeps far-apart edges from
// overflowing.
void TdxPreviewOptions::SetBoundsRect(const TRect& Value) {
  const int left = Coordinate(Value.Left), top = Coordinate(Value.Top);
  FBoundsRect = TRect(left, top, left + Extent(Int64(Value.Right) - Value.Left),
                      top + Extent(Int64(Value.Bottom) - Value.Top));
}

void TdxPreviewOptions::SetLeft(int Value) {
  // Read before Left moves, since the width depends on it. Bounds running from 100 to 900 and
  // moved to 300 end at 1100.
  const int width = Width();
  FBoundsRect.Left = Coordinate(Value);
  FBoundsRect.Right = FBoundsRect.Left + width;
}

void TdxPreviewOptions::SetTop(int Value) {
  const int height = Height();
  FBoundsRect.Top = Coordinate(Value);
  FBoundsRect.Bottom = FBoundsRect.Top + height;
}

void TdxPreviewOptions::SetWidth(int Value) {
  // The left edge stays put; a negative width becomes 0.
  FBoundsRect.Right = FBoundsRect.Left + Extent(Value);
}

void TdxPreviewOptions::SetHeight(int Value) {
  FBoundsRect.Bottom = FBoundsRect.Top + Extent(Value);
}

// Bounds that equal the current work area are left out of the stream, so a reader keeps the work
// area of its own desktop.
bool TdxPreviewOptions::IsBoundsStored() const { return !(FBoundsRect == DesktopWorkArea()); }

// The layout is four 32-bit integers, left, top, right, bottom, and must stay in step with
// WriteBounds. Going through SetBoundsRect clamps whatever the stream holds.
void TdxPreviewOptions::ReadBounds(TStream* Stream) {
  std::int32_t v[4];
  Stream->ReadBuffer(v, sizeof v);
  SetBoundsRect(TRect(v[0], v[1], v[2], v[3]));
}

void TdxPreviewOptions::WriteBounds(TStream* Stream) {
  const std::int32_t v[4] = {FBoundsRect.Left, FBoundsRect.Top, FBoundsRect.Right,
                             FBoundsRect.Bottom};
  Stream->WriteBuffer(v, sizeof v);
}

void TdxPreviewOptions::DefineProperties(TFiler* Filer) {
  TdxBaseObject::DefineProperties(Filer);
  // Left, Top, Width and Height are published but not stored, so this entry alone carries the
  // bounds.
  Filer->DefineBinaryProperty(
      "PreviewBoundsRect", [this](TStream* S) { ReadBounds(S); },
      [this](TStream* S) { WriteBounds(S); }, IsBoundsStored());
}

// Copies through the setters where they exist, so an open preview follows at once. A source of
// another class gives only what the base class copies. The registry path needs no copying, since
// both objects read it from the engine.
void TdxPreviewOptions::DoAssign(TdxBaseObject* Source) {
  TdxBaseObject::DoAssign(Source);
  auto* source = dynamic_cast<TdxPreviewOptions*>(Source);
  if (!source) return;
  SetCaption(source->Caption());
  SetEnableOptions(source->EnableOptions());
  SetHelpContext(source->HelpContext());
  SetHelpFile(source->HelpFile());
  // A source still showing the default icon leaves this object's icon, and its default flag, as
  // they are.
  if (source->IsIconStored()) SetIcon(source->Icon());
  SetBoundsRect(source->FBoundsRect);
  FSavePosition = source->FSavePosition;
  FSaveZoomPosition = source->FSaveZoomPosition;
  SetWindowState(source->WindowState());
  SetVisibleOptions(source->VisibleOptions());
}
