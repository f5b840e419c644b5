/*
 * Fills the print-styles menu, the auto-text menu and the header/footer toolbar, and draws the
 * small pictures the toolbar needs. The engine reaches the styles menu through two hook functions
 * that create the active builder class anew on each call, so whatever a click needs travels on the
 * menu item itself: a style reference for styles, an index in Tag for auto texts. Each factory
 * starts with its standard builder and hands out the class registered last. The toolbar builder
 * measures first and then makes only as many function buttons as fit beside the auto-text button.
 */
#include "printing/ui/dxPSDlgBuilders.h"

#include <map>
#include <memory>

#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/dxHFFunctions.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/ui/dxPSDlgRes.h"

// The standard builders take the factory form because they are created through class references,
// as in GetActiveBuilderClass().Create(). The abstract bases have a pure virtual BuildMenu and
// cannot be instantiated.
IMPLEMENT_CLASS(TAbstractdxPSPageSetupMenuBuilder, TObject)
IMPLEMENT_CLASS_FACTORY(TdxStandardPSPageSetupMenuBuilder, TAbstractdxPSPageSetupMenuBuilder)
IMPLEMENT_CLASS(TAbstractdxPSAutoHFTextMenuBuilder, TObject)
IMPLEMENT_CLASS_FACTORY(TdxStandardPSAutoHFTextMenuBuilder, TAbstractdxPSAutoHFTextMenuBuilder)
IMPLEMENT_CLASS(TdxPSPageSetupMenuBuilderFactory, TBasedxPSSingleton)
IMPLEMENT_CLASS(TdxPSAutoHFTextMenuBuilderFactory, TBasedxPSSingleton)

namespace {

// A style's menu item. The item keeps a reference to its style instead of a pointer in Tag
// (a 32-bit Tag cannot hold one); a style freed while its menu exists leaves the item empty.
class TdxPSStyleMenuItem : public TMenuItem {
  DECLARE_CLASS(TdxPSStyleMenuItem, TMenuItem)
public:
  explicit TdxPSStyleMenuItem(TComponent* AOwner) : TMenuItem(AOwner) {}
  TComponentRef<TBasedxPrintStyle> Style{this};
  // The reference must be handed each notification as well as the base class; without this call it
  // would not learn that its style is being freed and would keep a dangling pointer.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TMenuItem::Notification(AComponent, Operation);
    Style.Notification(AComponent, Operation);
  }
};
IMPLEMENT_CLASS(TdxPSStyleMenuItem, TMenuItem)

void FreeItems(TMenuItem* Root) {
  while (Root->Count() > 0) delete Root->Items(Root->Count() - 1);
}

// Root both owns the new item and lists it. A caption of "-" makes a separator, which takes a null
// handler. The item is returned so that a caller can go on to set its Tag.
TMenuItem* AddItem(TMenuItem* Root, const AnsiString& Caption, TNotifyEvent OnClick) {
  auto* item = new TMenuItem(Root);
  item->SetCaption(Caption);
  item->SetOnClick(OnClick);
  Root->Add(item);
  return item;
}

// The auto-text button's menu lives with the button; the toolbar owns both.
class TdxPSAutoTextButton : public TSpeedButton {
  DECLARE_CLASS(TdxPSAutoTextButton, TSpeedButton)
public:
  explicit TdxPSAutoTextButton(TComponent* AOwner) : TSpeedButton(AOwner) {}
  TComponentRef<TPopupMenu> Menu{this};
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TSpeedButton::Notification(AComponent, Operation);
    Menu.Notification(AComponent, Operation);
  }
  // The inherited click runs first, so a handler attached to the button is called before the menu
  // opens. Once the menu has been freed the reference is empty and only that inherited click
  // remains.
  void Click() override {
    TSpeedButton::Click();
    if (!Menu) return;
    // Popup takes screen coordinates, so the button's bottom-left corner is converted from client
    // ones.
    const TPoint p = ClientToScreen(Point(0, Height()));
    Menu->Popup(p.X, p.Y);
  }
};
IMPLEMENT_CLASS(TdxPSAutoTextButton, TSpeedButton)

} // namespace

// ---------------------------------------------------------------------------------------------

void TdxStandardPSPageSetupMenuBuilder::BuildMenu(TComponent* Root, void*,
                                                  TNotifyEvent DefineStylesClick,
                                                  TNotifyEvent StyleClick,
                                                  TBasedxPrintStyle* CurrentStyle, TStrings* Styles,
                                                  bool IncludeDefineItem) {
  auto* root = dynamic_cast<TMenuItem*>(Root);
  if (!root) return;
  // Old items are destroyed here, so no pointer to an item may be kept across a rebuild.
  FreeItems(root);
  // A null Styles counts as an empty list.
  for (int i = 0; Styles && i < Styles->Count(); ++i) {
    // The cast is unchecked and the style is used at once, so each object in the list must be a
    // non-null print style.
    auto* style = static_cast<TBasedxPrintStyle*>(Styles->Objects(i));
    auto* item = new TdxPSStyleMenuItem(root);
    item->SetCaption(style->StyleCaption());
    item->SetHint(style->Description());
    item->SetGroupIndex(1);
    item->SetRadioItem(true);
    item->SetAutoCheck(true);
    item->Style.Set(style);
    item->SetOnClick(StyleClick);
    root->Add(item);
    // A CurrentStyle that is null or not in the list leaves no item checked.
    if (style == CurrentStyle) item->SetChecked(true);
  }
  if (IncludeDefineItem) {
    // The root was emptied above, so a count above zero means that styles were listed; an empty
    // list gives the define item alone, with no separator over it.
    if (root->Count() > 0) AddItem(root, "-", nullptr);
    AddItem(root, LoadResString(&sdxDefinePrintStylesMenuItem), DefineStylesClick);
  }
}

// Null for anything but a style item, which covers a null sender, the separator and the define
// item, and also null for a style item whose style has been freed. Callers must test the result.
TBasedxPrintStyle* TdxStandardPSPageSetupMenuBuilder::ExtractFromObj(TObject* Sender) {
  auto* item = dynamic_cast<TdxPSStyleMenuItem*>(Sender);
  return item ? item->Style.Get() : nullptr;
}

// Duplicates are kept: a class registered twice stands in the list twice, and registering it again
// makes it the active one.
void TdxPSPageSetupMenuBuilderFactory::RegisterBuilder(TdxPSPageSetupMenuBuilderClass B) {
  if (B) FBuilders.push_back(B);
}

// Removes every entry of the class, however often it was registered, and does nothing for an
// unknown one. With standard, A and B registered, removing B makes A active again.
void TdxPSPageSetupMenuBuilderFactory::UnregisterBuilder(TdxPSPageSetupMenuBuilderClass B) {
  std::erase(FBuilders, B);
}

TdxPSPageSetupMenuBuilderClass TdxPSPageSetupMenuBuilderFactory::Builders(int Index) const {
  if (Index < 0 || Index >= BuilderCount())
    throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FBuilders[size_t(Index)];
}

// The fallback matters once the standard builder itself has been unregistered, since the
// constructor puts it in the list.
TdxPSPageSetupMenuBuilderClass TdxPSPageSetupMenuBuilderFactory::GetActiveBuilderClass() const {
  return FBuilders.empty() ? TdxPSPageSetupMenuBuilderClass::Of<TdxStandardPSPageSetupMenuBuilder>()
                           : FBuilders.back();
}

// The standard builder takes index 0, so BuilderCount starts at 1 and any class registered later
// takes precedence over it.
TdxPSPageSetupMenuBuilderFactory::TdxPSPageSetupMenuBuilderFactory(TInstanceKey Key)
    : TBasedxPSSingleton(Key) {
  FBuilders.push_back(TdxPSPageSetupMenuBuilderClass::Of<TdxStandardPSPageSetupMenuBuilder>());
}

TdxPSPageSetupMenuBuilderFactory* GetPageSetupMenuBuilderFactory() {
  return TdxPSPageSetupMenuBuilderFactory::Instance();
}

// ---------------------------------------------------------------------------------------------

void TdxStandardPSAutoHFTextMenuBuilder::BuildMenu(TComponent* Root, TNotifyEvent DefineClick,
                                                   TNotifyEvent EntryClick, TStrings* Entries,
                                                   bool IncludeDefineItem) {
  auto* root = dynamic_cast<TMenuItem*>(Root);
  if (!root) return;
  FreeItems(root);
  // The zero-based position goes into Tag, which ExtractFromObj reads back; the entries must keep
  // their order while the menu is in use.
  for (int i = 0; Entries && i < Entries->Count(); ++i)
    AddItem(root, Entries->Strings(i), EntryClick)->SetTag(i);
  if (IncludeDefineItem) {
    if (root->Count() > 0) AddItem(root, "-", nullptr);
    AddItem(root, LoadResString(&sdxAutoTextMenuItem), DefineClick);
  }
}

// A sender that is not a menu item gives 0, which is also the index of the first entry, so the
// result is meaningful only for a click on an entry.
int TdxStandardPSAutoHFTextMenuBuilder::ExtractFromObj(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  return item ? item->Tag() : 0;
}

TdxPSAutoHFTextMenuBuilderFactory::TdxPSAutoHFTextMenuBuilderFactory(TInstanceKey Key)
    : TBasedxPSSingleton(Key) {
  FBuilders.push_back(TdxPSAutoHFTextMenuBuilderClass::Of<TdxStandardPSAutoHFTextMenuBuilder>());
}

void TdxPSAutoHFTextMenuBuilderFactory::RegisterBuilder(TdxPSAutoHFTextMenuBuilderClass B) {
  if (B) FBuilders.push_back(B);
}

// Works as for the page-setup factory: every registration of the class goes, and the last one left
// becomes active.
void TdxPSAutoHFTextMenuBuilderFactory::UnregisterBuilder(TdxPSAutoHFTextMenuBuilderClass B) {
  std::erase(FBuilders, B);
}

TdxPSAutoHFTextMenuBuilderClass TdxPSAutoHFTextMenuBuilderFactory::GetActiveBuilderClass() const {
  return FBuilders.empty()
             ? TdxPSAutoHFTextMenuBuilderClass::Of<TdxStandardPSAutoHFTextMenuBuilder>()
             : FBuilders.back();
}

TdxPSAutoHFTextMenuBuilderFactory* GetAutoHFTextMenuBuilderFactory() {
  return TdxPSAutoHFTextMenuBuilderFactory::Instance();
}

// ---------------------------------------------------------------------------------------------

void dxDrawArrowGlyph(TBitmap* Glyph, int Width, int Height, bool Up) {
  Glyph->SetWidth(Width);
  Glyph->SetHeight(Height);
  TCanvas* c = Glyph->Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(Rect(0, 0, Width, Height));
  c->Brush()->SetColor(clWindowText);
  c->Pen()->SetColor(clWindowText);
  // Seven pixels wide, four high; the point at the middle column.
  const int left = (Width - 8) / 2, top = (Height - 4) / 2;
  // For a 16 x 16 glyph left is 4 and top is 6. Pointing down, the base lies at y 6 and the tip at
  // y 9, giving the corners (4,6), (11,6) and (8,9); pointing up swaps the two heights.
  const int base = Up ? top + 3 : top, tip = Up ? top : top + 3;
  const TPoint triangle[] = {Point(left, base), Point(left + 7, base), Point(left + 4, tip)};
  c->Polygon(triangle, 3);
}

// Drawn on the first call and reused afterwards. The static keeps ownership, so callers must not
// free the result.
TBitmap* TdxPSHFToolBarBuilder::ArrowGlyph() {
  static std::unique_ptr<TBitmap> glyph = [] {
    auto b = std::make_unique<TBitmap>();
    dxDrawArrowGlyph(b.get(), 16, 16, false);
    return b;
  }();
  return glyph.get();
}

// The cache is keyed by class name, so all functions of one class share a bitmap, which the cache
// owns. Function must not be null; Build tests for that before calling.
TBitmap* dxHFFunctionGlyph(const TdxHFFunction* Function) {
  static std::map<AnsiString, std::unique_ptr<TBitmap>> glyphs;
  const AnsiString name = Function->ClassName();
  // Indexing adds an empty slot for a new name, and the reference to it stays valid until the
  // bitmap is stored in it below.
  auto& glyph = glyphs[name];
  if (glyph) return glyph.get();
  // The sign of each standard function; others show the first letter of their name.
  static const std::map<AnsiString, AnsiString> signs = {
      {"TdxHFPageNumberFunction", "#"},    {"TdxHFTotalPagesFunction", "N"},
      {"TdxHFPageOfPagesFunction", "#/N"}, {"TdxHFDateTimeFunction", "DT"},
      {"TdxHFDateFunction", "D"},          {"TdxHFTimeFunction", "T"},
      {"TdxHFUserNameFunction", "U"},      {"TdxHFMachineNameFunction", "PC"},
  };
  auto found = signs.find(name);
  AnsiString sign = found != signs.end() ? found->second
                    : name.size() > 4    ? name.substr(4, 1)
                                         : AnsiString("?");
  glyph = std::make_unique<TBitmap>();
  glyph->SetWidth(16);
  glyph->SetHeight(16);
  TCanvas* c = glyph->Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(Rect(0, 0, 16, 16));
  c->Font()->SetName("Arial");
  // Three characters such as "#/N" need the smaller size to fit into 16 pixels; one or two, such
  // as "PC", get size 7.
  c->Font()->SetSize(sign.size() > 2 ? 5 : 7);
  c->Font()->SetColor(clWindowText);
  // Cleared only after the background was filled, which needs the solid brush, so that the text is
  // drawn without a box behind it.
  c->Brush()->SetStyle(bsClear);
  const TSize size = c->TextExtent(sign);
  // Centres the sign: a text 10 wide and 12 high starts at (3,2).
  c->TextOut((16 - size.cx) / 2, (16 - size.cy) / 2, sign);
  return glyph.get();
}

void TdxPSHFToolBarBuilder::Build(TToolBar* ToolBar, TCustomImageList* Images, bool Center,
                                  TNotifyEvent AutoTextItemClick, TNotifyEvent FunctionClick,
                                  TStrings* AutoTextEntries, TStrings* Functions,
                                  bool ShowAutoTextButton) {
  while (ToolBar->ControlCount() > 0) delete ToolBar->Controls(ToolBar->ControlCount() - 1);
  const AnsiString autoTextCaption = LoadResString(&sdxInsertAutoText);
  int autoTextWidth = 0;
  if (ShowAutoTextButton) {
    // The button does not exist yet, but its width decides how many function buttons fit, so the
    // caption is measured on a scratch bitmap. A caption 80 pixels wide reserves 102.
    std::unique_ptr<TBitmap> measure = std::make_unique<TBitmap>();
    autoTextWidth = measure->Canvas()->TextWidth(autoTextCaption) + AutoTextButtonExtra;
  }
  const int count = Functions ? Functions->Count() : 0;
  if (count > 0) {
    for (int i = 0; i < count; ++i) {
      auto* function = static_cast<TdxHFFunction*>(Functions->Objects(i));
      TBitmap* glyph = function ? dxHFFunctionGlyph(function) : nullptr;
      if (glyph && !glyph->Empty())
        Images->AddMasked(glyph, glyph->Canvas()->Pixels(0, glyph->Height() - 1));
    }
    ToolBar->SetImages(Images);
  }
  const int buttonWidth = ToolBar->ButtonWidth();
  // Without a parent the bar's own current width is the limit.
  const int parentWidth = ToolBar->Parent() ? ToolBar->Parent()->ClientWidth() : ToolBar->Width();
  int shown = count;
  int width = count * buttonWidth + autoTextWidth + 4;
  if (count > 0 && width > parentWidth - 4) {
    // With a parent 300 wide, buttons of 23, an auto-text width of 100 and ten functions, the full
    // width of 334 exceeds 296. Then (300 - 108) / 23 gives 8 buttons and a bar 288 wide. The
    // functions past that number get no button.
    shown = std::max(0, (parentWidth - autoTextWidth - 8) / buttonWidth);
    width = shown * buttonWidth + autoTextWidth + 4;
  }
  if (count > 0 || ShowAutoTextButton) {
    ToolBar->SetWidth(width);
    if (Center && ToolBar->Parent()) ToolBar->SetLeft((parentWidth - width) / 2);
  }
  for (int i = 0; i < shown; ++i) {
    auto* button = new TToolButton(ToolBar);
    button->SetParent(ToolBar);
    button->SetLeft(i * buttonWidth); // in order along the bar
    // The click handler can tell the function from Tag, its position in Functions.
    button->SetTag(i);
    button->SetImageIndex(i);
    auto* function = static_cast<TdxHFFunction*>(Functions->Objects(i));
    if (function) button->SetHint(function->Hint());
    button->SetShowHint(true);
    button->SetOnClick(FunctionClick);
  }
  if (ShowAutoTextButton) {
    auto* button = new TdxPSAutoTextButton(ToolBar);
    button->SetParent(ToolBar);
    button->SetBounds(shown * buttonWidth, 0, autoTextWidth, ToolBar->ClientHeight());
    button->SetCaption(autoTextCaption);
    button->SetLayout(blGlyphRight);
    button->SetGlyph(ArrowGlyph());
    button->SetFlat(true);
    // The menu is made even when AutoTextEntries is null or empty; it then simply has no items.
    auto* menu = new TPopupMenu(ToolBar);
    for (int i = 0; AutoTextEntries && i < AutoTextEntries->Count(); ++i) {
      auto* item = new TMenuItem(menu);
      item->SetCaption(AutoTextEntries->Strings(i));
      item->SetTag(i);
      item->SetOnClick(AutoTextItemClick);
      menu->Items()->Add(item);
    }
    button->Menu.Set(menu);
  }
  ToolBar->SetVisible(ToolBar->ControlCount() > 0);
}

// ---------------------------------------------------------------------------------------------
// The report engine's print-styles menu: built by the active page-setup menu builder.

namespace {

// The active class is looked up on each call, so a newly registered builder takes effect the next
// time the menu is built.
void BuildPrintStylesMenuEntry(TComponent* Root, TNotifyEvent DefineStylesClick,
                               TNotifyEvent StyleClick, TBasedxPrintStyle* CurrentStyle,
                               TStrings* Styles, bool IncludeDefineItem) {
  auto builder = GetPageSetupMenuBuilderFactory()->GetActiveBuilderClass().Create();
  builder->BuildMenu(Root, nullptr, DefineStylesClick, StyleClick, CurrentStyle, Styles,
                     IncludeDefineItem);
}

// This builder is a different object from the one that filled the menu, so a replacement class
// must be able to find the style from the item alone, not from its own fields.
TBasedxPrintStyle* StyleOfMenuItemEntry(TObject* Sender) {
  auto builder = GetPageSetupMenuBuilderFactory()->GetActiveBuilderClass().Create();
  return builder->ExtractFromObj(Sender);
}

} // namespace

// Only stores the two function pointers, so calling it again changes nothing. No builder is
// created until the engine calls a hook.
void RegisterPrintStylesMenuBuilder() {
  dxPSDialogs().BuildPrintStylesMenu = &BuildPrintStylesMenuEntry;
  dxPSDialogs().StyleOfMenuItem = &StyleOfMenuItemEntry;
}
