#pragma once
// Builders that fill menus and a toolbar from printing-system data, so that the forms showing
// them need not know how the items look:
//
// - the page-setup menu builder lists print styles as radio items (with "Define Print
//   &Styles..." below them when asked);
// - the auto-text menu builder lists auto-text entries (with "AutoTe&xt..." below them);
// - the header/footer toolbar builder puts one button per header/footer function on a toolbar,
//   and an "In&sert AutoText" button that drops down a menu of the auto-text entries.
//
// The two menu builders are replaceable: each factory keeps the registered builder classes and
// hands out the last one (the standard builder when none is registered). A root that is not a
// menu item leaves everything unchanged. Exceptions pass to the caller. GUI thread only.

#include <vector>

#include "platform/classes/Classes.h"
#include "printing/engine/dxPSSngltn.h"

class TStrings;
class TMenuItem;
class TToolBar;
class TCustomImageList;
class TBitmap;
class TBasedxPrintStyle;
class TdxHFFunction;

// ---------------------------------------------------------------------------------------------
// Page-setup menu

class TAbstractdxPSPageSetupMenuBuilder : public TObject {
  DECLARE_CLASS(TAbstractdxPSPageSetupMenuBuilder, TObject)
public:
  TAbstractdxPSPageSetupMenuBuilder() = default;
  // Styles: a list whose objects are the print styles to list.
  virtual void BuildMenu(TComponent* Root, void* Data, TNotifyEvent DefineStylesClick,
                         TNotifyEvent StyleClick, TBasedxPrintStyle* CurrentStyle, TStrings* Styles,
                         bool IncludeDefineItem) = 0;
  // The print style of a clicked item; null in the base.
  virtual TBasedxPrintStyle* ExtractFromObj(TObject* Sender) {
    (void)Sender;
    return nullptr;
  }
};
using TdxPSPageSetupMenuBuilderClass = TClassRef<TAbstractdxPSPageSetupMenuBuilder>;

class TdxStandardPSPageSetupMenuBuilder : public TAbstractdxPSPageSetupMenuBuilder {
  DECLARE_CLASS(TdxStandardPSPageSetupMenuBuilder, TAbstractdxPSPageSetupMenuBuilder)
public:
  TdxStandardPSPageSetupMenuBuilder() = default;
  // The items of Root are freed first; one radio item (group 1, checking itself) per style,
  // the current style's checked; then, with IncludeDefineItem, a separator when styles were
  // listed and the define item.
  void BuildMenu(TComponent* Root, void* Data, TNotifyEvent DefineStylesClick,
                 TNotifyEvent StyleClick, TBasedxPrintStyle* CurrentStyle, TStrings* Styles,
                 bool IncludeDefineItem) override;
  TBasedxPrintStyle* ExtractFromObj(TObject* Sender) override;
};

class TdxPSPageSetupMenuBuilderFactory : public TBasedxPSSingleton {
  DECLARE_PS_SINGLETON(TdxPSPageSetupMenuBuilderFactory, TBasedxPSSingleton)
public:
  static TdxPSPageSetupMenuBuilderFactory* Instance() {
    return TBasedxPSSingleton::Instance<ClassSelf>();
  }
  void RegisterBuilder(TdxPSPageSetupMenuBuilderClass BuilderClass); // null is ignored
  void UnregisterBuilder(TdxPSPageSetupMenuBuilderClass BuilderClass);
  int BuilderCount() const { return int(FBuilders.size()); }
  TdxPSPageSetupMenuBuilderClass Builders(int Index) const; // EListError out of range
  // The last registered class; the standard builder when none is registered.
  TdxPSPageSetupMenuBuilderClass GetActiveBuilderClass() const;

private:
  std::vector<TdxPSPageSetupMenuBuilderClass> FBuilders;
};
TdxPSPageSetupMenuBuilderFactory* GetPageSetupMenuBuilderFactory();

// ---------------------------------------------------------------------------------------------
// Auto-text menu

class TAbstractdxPSAutoHFTextMenuBuilder : public TObject {
  DECLARE_CLASS(TAbstractdxPSAutoHFTextMenuBuilder, TObject)
public:
  TAbstractdxPSAutoHFTextMenuBuilder() = default;
  virtual void BuildMenu(TComponent* Root, TNotifyEvent DefineClick, TNotifyEvent EntryClick,
                         TStrings* Entries, bool IncludeDefineItem) = 0;
  // The index of the clicked entry; 0 in the base.
  virtual int ExtractFromObj(TObject* Sender) {
    (void)Sender;
    return 0;
  }
};
using TdxPSAutoHFTextMenuBuilderClass = TClassRef<TAbstractdxPSAutoHFTextMenuBuilder>;

class TdxStandardPSAutoHFTextMenuBuilder : public TAbstractdxPSAutoHFTextMenuBuilder {
  DECLARE_CLASS(TdxStandardPSAutoHFTextMenuBuilder, TAbstractdxPSAutoHFTextMenuBuilder)
public:
  TdxStandardPSAutoHFTextMenuBuilder() = default;
  // The items of Root are freed first; one item per entry (Tag: its index); then, with
  // IncludeDefineItem, a separator when entries were listed and "AutoTe&xt...".
  void BuildMenu(TComponent* Root, TNotifyEvent DefineClick, TNotifyEvent EntryClick,
                 TStrings* Entries, bool IncludeDefineItem) override;
  int ExtractFromObj(TObject* Sender) override;
};

class TdxPSAutoHFTextMenuBuilderFactory : public TBasedxPSSingleton {
  DECLARE_PS_SINGLETON(TdxPSAutoHFTextMenuBuilderFactory, TBasedxPSSingleton)
public:
  static TdxPSAutoHFTextMenuBuilderFactory* Instance() {
    return TBasedxPSSingleton::Instance<ClassSelf>();
  }
  void RegisterBuilder(TdxPSAutoHFTextMenuBuilderClass BuilderClass); // null is ignored
  void UnregisterBuilder(TdxPSAutoHFTextMenuBuilderClass BuilderClass);
  int BuilderCount() const { return int(FBuilders.size()); }
  TdxPSAutoHFTextMenuBuilderClass GetActiveBuilderClass() const;

private:
  std::vector<TdxPSAutoHFTextMenuBuilderClass> FBuilders;
};
TdxPSAutoHFTextMenuBuilderFactory* GetAutoHFTextMenuBuilderFactory();

// Fills the report engine's print-styles menu entries (dxPSDialogs().BuildPrintStylesMenu and
// StyleOfMenuItem) with the active page-setup menu builder; RegisterPrintingDialogs
// (dxPSRegister.h) calls it.
void RegisterPrintStylesMenuBuilder();

// ---------------------------------------------------------------------------------------------
// Header/footer functions toolbar

class TdxPSHFToolBarBuilder {
public:
  // The width the auto-text button adds beyond its caption.
  static constexpr int AutoTextButtonExtra = 22;
  // Frees every control of ToolBar, then: with functions (objects of Functions: TdxHFFunction),
  // their glyphs into Images and one button each (Tag and picture index: the function's
  // position; hint: the function's) as many as fit beside the auto-text button in the
  // parent's width; with ShowAutoTextButton an "In&sert AutoText" button after them that pops
  // up a menu of AutoTextEntries (Tag: the entry's index) at its bottom-left corner. The bar
  // is sized to its buttons, centred in its parent with Center, and visible when it holds any.
  static void Build(TToolBar* ToolBar, TCustomImageList* Images, bool Center,
                    TNotifyEvent AutoTextItemClick, TNotifyEvent FunctionClick,
                    TStrings* AutoTextEntries, TStrings* Functions, bool ShowAutoTextButton);
  // The 16 x 16 down-pointing triangle on the auto-text button.
  static TBitmap* ArrowGlyph();
};

// Glyph made Width x Height on clBtnFace (its bottom-left pixel, the transparent colour) with a
// small triangle in the window-text colour, pointing up or down, in its middle.
void dxDrawArrowGlyph(TBitmap* Glyph, int Width, int Height, bool Up);

// The toolbar picture of a header/footer function: a 16 x 16 bitmap (clBtnFace in its
// bottom-left pixel, the transparent colour) with the function's sign; one per function class,
// kept for the process.
TBitmap* dxHFFunctionGlyph(const TdxHFFunction* Function);
