#pragma once
// The settings of a component printer's preview window: caption, icon, help, the commands
// enabled and visible, window state and bounds, and whether position and zoom are kept. The
// printer hands them to a new preview window; while a window is shown (outside design time) a
// changed setting reaches it at once. HelpFile and RegistryPath are the printing engine's
// process-wide values.

#include <memory>

#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/System.h"
#include "printing/engine/dxBase.h"

class TIcon;
class TFiler;
class TStream;
class TCustomdxComponentPrinter;

enum TdxPreviewEnableOption {
  peoCanChangeMargins,
  peoHelp,
  peoPageBackground,
  peoPageSetup,
  peoPreferences,
  peoPrint,
  peoReportDesign
};
DECLARE_ENUM_TYPEINFO(TdxPreviewEnableOption, peoCanChangeMargins, peoHelp, peoPageBackground,
                      peoPageSetup, peoPreferences, peoPrint, peoReportDesign)
using TdxPreviewEnableOptions = Set<TdxPreviewEnableOption>;
enum TdxPreviewVisibleOption {
  pvoHelp,
  pvoPageBackground,
  pvoPageSetup,
  pvoPreferences,
  pvoPrint,
  pvoReportDesign,
  pvoPrintStyles
};
DECLARE_ENUM_TYPEINFO(TdxPreviewVisibleOption, pvoHelp, pvoPageBackground, pvoPageSetup,
                      pvoPreferences, pvoPrint, pvoReportDesign, pvoPrintStyles)
using TdxPreviewVisibleOptions = Set<TdxPreviewVisibleOption>;

// Both option sets as bit words (bit n for the option of value n), as the window takes them.
int PreviewOptionBits(const TdxPreviewEnableOptions& Options);
int PreviewOptionBits(const TdxPreviewVisibleOptions& Options);

class TdxPreviewOptions : public TdxBaseObject {
  DECLARE_CLASS(TdxPreviewOptions, TdxBaseObject)
public:
  explicit TdxPreviewOptions(TCustomdxComponentPrinter* APrinter = nullptr);
  ~TdxPreviewOptions() override;

  static TdxPreviewEnableOptions DefaultEnableOptions();
  static TdxPreviewVisibleOptions DefaultVisibleOptions();

  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  bool IsCaptionStored() const;
  TdxPreviewEnableOptions EnableOptions() const { return FEnableOptions; }
  void SetEnableOptions(TdxPreviewEnableOptions Value);
  TdxPreviewVisibleOptions VisibleOptions() const { return FVisibleOptions; }
  void SetVisibleOptions(TdxPreviewVisibleOptions Value);
  AnsiString HelpFile() const;
  void SetHelpFile(const AnsiString& Value);
  bool IsHelpFileStored() const;
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value);
  TIcon* Icon() const { return FIcon.get(); }
  void SetIcon(TIcon* Value);
  bool IsIconStored() const { return !FIsDefaultIcon; }
  AnsiString RegistryPath() const;
  void SetRegistryPath(const AnsiString& Value);
  bool IsRegistryPathStored() const;
  bool SavePosition() const { return FSavePosition; }
  void SetSavePosition(bool Value) { FSavePosition = Value; }
  bool SaveZoomPosition() const { return FSaveZoomPosition; }
  void SetSaveZoomPosition(bool Value) { FSaveZoomPosition = Value; }
  int WindowState() const { return FWindowState; } // TWindowState: 0 normal
  // A value that is no window state (0 normal, 1 minimised, 2 maximised) is not taken.
  void SetWindowState(int Value);

  // Screen pixels. Setting Width or Height keeps Left and Top; Left and Top move the rectangle.
  // Every value (a stored one included) is kept within PreviewCoordinateLimit of the origin and
  // sizes within 0 .. PreviewCoordinateLimit, so that no size or move overflows.
  static constexpr int PreviewCoordinateLimit = 1 << 28;
  const TRect& BoundsRect() const { return FBoundsRect; }
  void SetBoundsRect(const TRect& Value);
  int Left() const { return FBoundsRect.Left; }
  void SetLeft(int Value);
  int Top() const { return FBoundsRect.Top; }
  void SetTop(int Value);
  int Width() const { return FBoundsRect.Width(); }
  void SetWidth(int Value);
  int Height() const { return FBoundsRect.Height(); }
  void SetHeight(int Value);
  // "PreviewBoundsRect": written only when the bounds differ from the desktop work area.
  bool IsBoundsStored() const;

  TCustomdxComponentPrinter* ComponentPrinter() const { return FComponentPrinter; }
  void DefineProperties(TFiler* Filer) override;

protected:
  void DoAssign(TdxBaseObject* Source) override;

private:
  // The shown preview window, outside design time; null otherwise.
  class IdxPSPreviewWindow* LiveWindow() const;
  void ReadBounds(TStream* Stream);
  void WriteBounds(TStream* Stream);

  TCustomdxComponentPrinter* FComponentPrinter;
  AnsiString FCaption;
  TdxPreviewEnableOptions FEnableOptions;
  TdxPreviewVisibleOptions FVisibleOptions;
  int FHelpContext = 0;
  std::unique_ptr<TIcon> FIcon;
  bool FIsDefaultIcon = true;
  bool FSavePosition = true, FSaveZoomPosition = true;
  int FWindowState = 0;
  TRect FBoundsRect;
};
