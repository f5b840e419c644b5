// Sections: sections and their collection; buttons and their collection; the system menu; the
// bar (look, painting, region, mouse, button clicks, hit test); the caption ellipsis.

#include "controls/skin/SUITitleBar.h"

#include <algorithm>

#include "controls/skin/SUIForm.h"
#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIPublic.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/user/WinUser.h"

// Draws a skinned caption bar and turns mouse input on it into window commands. A look fills the
// bar's sections, button pictures, offsets and colours in SetUIStyle; changes to either collection
// invalidate the bar. Painting also does the hit testing: DrawButtons lays out the buttons, stores
// their rectangles and records the one under the pointer, and the mouse handlers act on that
// record instead of computing positions themselves. A click therefore depends on an up-to-date
// paint. Dispatch answers the sizing edge and passes non-client mouse messages on to the form.
BEGIN_PUBLISHED(TsuiTitleBarSection, TCollectionItem)
  PUBLISH_PROPERTY_DEFAULT(Width, 10)
  PUBLISH_PROPERTY_DEFAULT(Align, suiLeft)
  PUBLISH_PROPERTY(Picture)
  PUBLISH_PROPERTY_DEFAULT(Stretch, false)
  PUBLISH_PROPERTY_DEFAULT(AutoSize, false)
END_PUBLISHED(TsuiTitleBarSection, TCollectionItem)
IMPLEMENT_CLASS(TsuiTitleBarSections, TOwnedCollection)

BEGIN_PUBLISHED(TsuiTitleBarButton, TCollectionItem)
  PUBLISH_PROPERTY_DEFAULT(UIStyle, DeepBlue)
  PUBLISH_PROPERTY_DEFAULT(ButtonType, suiCustom)
  PUBLISH_PROPERTY_DEFAULT(Transparent, false)
  PUBLISH_PROPERTY_DEFAULT(Top, 2)
  PUBLISH_PROPERTY(ControlBoxMenu)
  PUBLISH_PROPERTY_DEFAULT(Visible, true)
  PUBLISH_PROPERTY(PicNormal)
  PUBLISH_PROPERTY(PicMouseOn)
  PUBLISH_PROPERTY(PicMouseDown)
END_PUBLISHED(TsuiTitleBarButton, TCollectionItem)
IMPLEMENT_CLASS(TsuiTitleBarButtons, TOwnedCollection)
IMPLEMENT_CLASS(TsuiTitleBarPopupMenu, TsuiPopupMenu)

BEGIN_PUBLISHED(TsuiTitleBar, TCustomPanel)
  PUBLISH_PROPERTY_DEFAULT(Align, alTop)
  PUBLISH_PROPERTY_DEFAULT(Anchors, (TAnchors{akLeft, akTop, akRight}))
  PUBLISH_PROPERTY_DEFAULT(ParentFont, false)
  PUBLISH_PROPERTY_DEFAULT(Custom, false)
  PUBLISH_PROPERTY(UIStyle)
  PUBLISH_PROPERTY(FileTheme)
  PUBLISH_PROPERTY(AutoSize)
  PUBLISH_PROPERTY(Height)
  PUBLISH_PROPERTY(Sections)
  PUBLISH_PROPERTY(Buttons)
  PUBLISH_PROPERTY_DEFAULT(ButtonInterval, 0)
  PUBLISH_PROPERTY(Caption)
  PUBLISH_PROPERTY(Font)
  PUBLISH_PROPERTY_DEFAULT(FormActive, true)
  PUBLISH_PROPERTY(LeftBtnXOffset)
  PUBLISH_PROPERTY(RightBtnXOffset)
  PUBLISH_PROPERTY_DEFAULT(DrawAppIcon, false)
  PUBLISH_PROPERTY(RoundCorner)
  PUBLISH_PROPERTY(OnCustomBtnsClick)
  PUBLISH_PROPERTY(OnHelpBtnClick)
END_PUBLISHED(TsuiTitleBar, TCustomPanel)

namespace {

// Look keys of the title bar.
constexpr int KeyButtons = 5;
constexpr int KeyButtonsTransparent = 6;
constexpr int KeyLeftOffset = 7;
constexpr int KeyRightOffset = 8;
constexpr int KeyButtonTop = 9;
constexpr int KeyLeft = 10;
constexpr int KeyClient = 11;
constexpr int KeyRight = 12;
constexpr int KeyFormMinWidth = 13;
constexpr int KeyRoundCorner = 14;
constexpr int KeyOutline = 16;
// The key-5 strip is cut into 18 equal pieces, six groups of three. FirstPicture and
// RestorePicture are 1-based piece numbers in it, so these constants must change together.
constexpr int ButtonPictures = 18;

// The first of the three pictures (normal, mouse over, pressed) of each button type in the
// key-5 strip; 0: the type has none of its own.
constexpr int FirstPicture[] = {7, 13, 16, 4, 1, 0}; // suiMax ... suiCustom
// Restore is a state of the suiMax button and not a type of its own, so its group (pieces 10 to
// 12) cannot be found through FirstPicture.
constexpr int RestorePicture = 10;

const char* const SectionClientError =
    "Sorry, only one section's Align property can be \"suiClient\"";
const char* const ControlBoxError =
    "Sorry, only one button's ButtonType property can be \"suiControlBox\"";
const char* const MinimizeCaption = "Mi&nimize";
const char* const MaximizeCaption = "Ma&ximize/Restore";
const char* const CloseCaption = "&Close";

// Tells whether there is something to draw or measure. A missing graphic and an empty one count
// the same, so callers skip drawing and keep their old width in both cases.
bool HasGraphic(const TPicture* P) { return P->Graphic() && !P->Graphic()->Empty(); }

// P's graphic drawn at (X, Y), at most W x H of it, see-through where it is magenta when
// Transparent.
void DrawPart(TCanvas* C, int X, int Y, int W, int H, TPicture* P, bool Transparent) {
  if (!HasGraphic(P) || W <= 0 || H <= 0) return;
  TBitmap part;
  // The size of the temporary bitmap does the clipping: a 30 pixel wide picture in a section of
  // width 10 gives a 10 pixel bitmap, while a picture narrower than W is not widened.
  part.SetSize(std::min(W, P->Width()), std::min(H, P->Height()));
  part.Canvas()->Draw(0, 0, P->Graphic());
  if (Transparent) {
    part.SetTransparentColor(SkinTransparentColor);
    part.SetTransparent(true);
  }
  C->Draw(X, Y, &part);
}

// Scales the whole picture into R, with magenta see-through in every case. The work is done on a
// copy so that the transparency settings do not reach the picture's own graphic. An empty or
// inverted R draws nothing, which DrawSections relies on when no middle space is left.
void StretchPart(TCanvas* C, const TRect& R, TPicture* P) {
  if (!HasGraphic(P) || R.Width() <= 0 || R.Height() <= 0) return;
  TBitmap whole;
  whole.Assign(P->Graphic());
  whole.SetTransparentColor(SkinTransparentColor);
  whole.SetTransparent(true);
  C->StretchDraw(R, &whole);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Sections

TsuiTitleBarSection::TsuiTitleBarSection(TCollection* Collection)
    : TCollectionItem(nullptr), FPicture(std::make_unique<TPicture>()) {
  // The base class was given no collection, so the section joins only here, after its picture and
  // change handler exist. A change notification caused by joining then meets a complete item.
  FPicture->SetOnChange(TNotifyEvent::Bind<&TsuiTitleBarSection::PictureChanged>(this));
  SetCollection(Collection);
}

TsuiTitleBarSection::~TsuiTitleBarSection() = default;

void TsuiTitleBarSection::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TsuiTitleBarSection*>(Source);
  if (!s) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The fields are copied directly instead of through the setters: SetAlign could refuse suiClient
  // with a dialog, and SetAutoSize would replace the copied width by the picture's width.
  FWidth = s->FWidth;
  FAlign = s->FAlign;
  FPicture->Assign(s->FPicture.get());
  FStretch = s->FStretch;
  FAutoSize = s->FAutoSize;
  Changed(false);
}

void TsuiTitleBarSection::SetWidth(int Value) {
  FWidth = Value;
  Changed(false);
}

void TsuiTitleBarSection::SetAlign(TsuiTitleBarAlign Value) {
  if (Value == suiClient && Collection()) {
    for (int i = 0; i < Collection()->Count(); ++i)
      if (static_cast<TsuiTitleBarSection*>(Collection()->Items(i))->FAlign == suiClient) {
        MessageDlg(SectionClientError, mtError, {mbOK});
        return;
      }
  }
  FAlign = Value;
  // The client section fills whatever the others leave over, so its picture has to stretch;
  // SetStretch keeps the flag set for as long as the alignment is suiClient.
  if (Value == suiClient) FStretch = true;
  Changed(false);
}

void TsuiTitleBarSection::SetPicture(TPicture* Value) {
  FPicture->Assign(Value);
  // Only this setter follows AutoSize. A graphic put straight into Picture() arrives through
  // PictureChanged, which repaints but leaves Width alone, so such callers must call SetAutoSize
  // afterwards.
  if (FAutoSize && HasGraphic(FPicture.get())) FWidth = FPicture->Width();
  Changed(false);
}

void TsuiTitleBarSection::SetStretch(bool Value) {
  FStretch = FAlign == suiClient ? true : Value;
  Changed(false);
}

void TsuiTitleBarSection::SetAutoSize(bool Value) {
  FAutoSize = Value;
  if (HasGraphic(FPicture.get())) FWidth = FPicture->Width();
  Changed(false);
}

void TsuiTitleBarSection::PictureChanged(TObject*) { Changed(false); }

TsuiTitleBarSections::TsuiTitleBarSections(TsuiTitleBar* TitleBar)
    : TOwnedCollection(TitleBar, TsuiTitleBarSection::StaticClass()), FTitleBar(TitleBar) {}

void TsuiTitleBarSections::Update(TCollectionItem*) { FTitleBar->Invalidate(); }

// ---------------------------------------------------------------------------------------------
// Buttons

TsuiTitleBarButton::TsuiTitleBarButton(TCollection* Collection)
    : TCollectionItem(nullptr), FPicNormal(std::make_unique<TPicture>()),
      FPicMouseOn(std::make_unique<TPicture>()), FPicMouseDown(std::make_unique<TPicture>()) {
  // Joining comes last, as for the sections, so that the three pictures exist before the
  // collection can report the new item.
  SetCollection(Collection);
}

TsuiTitleBarButton::~TsuiTitleBarButton() = default;

// Gives null for a button that is in no collection or in one of another type. Callers must allow
// for that; the picture loading then works without a file theme.
TsuiTitleBar* TsuiTitleBarButton::TitleBar() const {
  auto* c = dynamic_cast<TsuiTitleBarButtons*>(Collection());
  return c ? c->TitleBar() : nullptr;
}

void TsuiTitleBarButton::Changed() { TCollectionItem::Changed(false); }

void TsuiTitleBarButton::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TsuiTitleBarButton*>(Source);
  if (!s) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The order matters: SetButtonType and SetUIStyle both load pictures from the look, so the
  // source's own pictures have to be assigned after them or they would be overwritten.
  SetVisible(s->FVisible);
  SetButtonType(s->FButtonType);
  SetTransparent(s->FTransparent);
  SetTop(s->FTop);
  SetUIStyle(s->FUIStyle);
  SetPicNormal(s->FPicNormal.get());
  SetPicMouseOn(s->FPicMouseOn.get());
  SetPicMouseDown(s->FPicMouseDown.get());
  SetControlBoxMenu(s->FControlBoxMenu);
}

void TsuiTitleBarButton::SetUIStyle(TsuiUIStyle Value) {
  FUIStyle = Value;
  LoadLookPictures();
  Changed();
}

void TsuiTitleBarButton::SetButtonType(TsuiTitleBarBtnType Value) {
  if (Value == suiControlBox && Collection()) {
    for (int i = 0; i < Collection()->Count(); ++i)
      if (static_cast<TsuiTitleBarButton*>(Collection()->Items(i))->FButtonType == suiControlBox) {
        MessageDlg(ControlBoxError, mtError, {mbOK});
        return;
      }
  }
  FButtonType = Value;
  LoadLookPictures();
  Changed();
}

void TsuiTitleBarButton::SetTransparent(bool Value) {
  FTransparent = Value;
  Changed();
}
void TsuiTitleBarButton::SetTop(int Value) {
  FTop = Value;
  Changed();
}
void TsuiTitleBarButton::SetControlBoxMenu(TPopupMenu* Value) {
  FControlBoxMenu = Value;
  // own link: the button is no component: its title bar is told and clears the menu
  if (Value && TitleBar()) Value->FreeNotification(TitleBar());
}
void TsuiTitleBarButton::SetVisible(bool Value) {
  FVisible = Value;
  Changed();
}
void TsuiTitleBarButton::SetPicNormal(TPicture* Value) {
  FPicNormal->Assign(Value);
  Changed();
}
void TsuiTitleBarButton::SetPicMouseOn(TPicture* Value) {
  FPicMouseOn->Assign(Value);
  Changed();
}
void TsuiTitleBarButton::SetPicMouseDown(TPicture* Value) {
  FPicMouseDown->Assign(Value);
  Changed();
}

// Fills the normal, mouse-over and pressed pictures from three neighbouring pieces of the strip,
// starting at the 1-based First. For suiHelp, First is 4, so pieces 4, 5 and 6 are loaded.
void TsuiTitleBarButton::LoadPictures(int First) {
  TsuiTitleBar* bar = TitleBar();
  TsuiFileTheme* theme = bar ? bar->FileTheme() : nullptr;
  TPicture* pictures[] = {FPicNormal.get(), FPicMouseOn.get(), FPicMouseDown.get()};
  for (int i = 0; i < 3; ++i) {
    TBitmap b;
    ThemeBitmap(theme, FUIStyle, KeyButtons, &b, First + i, ButtonPictures);
    pictures[i]->SetGraphic(&b);
  }
}

void TsuiTitleBarButton::LoadLookPictures() {
  TsuiTitleBar* bar = TitleBar();
  TsuiFileTheme* theme = bar ? bar->FileTheme() : nullptr;
  // Read from a form, the Transparent and Top stored with the look stand: one equal to its
  // default is not stored, and the look must not overwrite it. A skinned form's own bar is read
  // with the form's description.
  const auto loading = [](const TComponent* C) {
    return C && C->ComponentState().Contains(csLoading);
  };
  const bool reading = bar && (loading(bar) || loading(bar->Owner()));
  if (!reading) FTransparent = ThemeBool(theme, FUIStyle, KeyButtonsTransparent);
  const int first = FirstPicture[FButtonType];
  // A type without strip pictures (suiCustom) keeps the pictures and Top it was given. Transparent
  // has already been taken from the look by then, unless the button is being read from a form.
  if (first == 0) return;
  LoadPictures(first);
  if (!reading) FTop = ThemeInt(theme, FUIStyle, KeyButtonTop);
  // The normal maximise pictures have just been loaded; this replaces them with the restore
  // pictures when the form is already maximised.
  if (FButtonType == suiMax) UpdateMaxPictures();
}

// The pictures depend on the form's window state, which is read at the moment of the call, so this
// has to run after each change of state made here. A bar without a parent form counts as not
// maximised.
void TsuiTitleBarButton::UpdateMaxPictures() {
  TsuiTitleBar* bar = TitleBar();
  if (FButtonType != suiMax || !bar || bar->Custom()) return;
  TCustomForm* form = bar->ParentForm();
  const bool maximised = form && form->WindowState() == wsMaximized;
  LoadPictures(maximised ? RestorePicture : FirstPicture[suiMax]);
  Changed();
}

TsuiTitleBarButtons::TsuiTitleBarButtons(TsuiTitleBar* TitleBar)
    : TOwnedCollection(TitleBar, TsuiTitleBarButton::StaticClass()), FTitleBar(TitleBar) {}

void TsuiTitleBarButtons::Update(TCollectionItem*) { FTitleBar->Invalidate(); }

// ---------------------------------------------------------------------------------------------
// System menu

TsuiTitleBarPopupMenu::TsuiTitleBarPopupMenu(TsuiTitleBar* TitleBar)
    : TsuiPopupMenu(TitleBar), FTitleBar(TitleBar) {
  // The positions are fixed: MinimizeItem, MaximizeItem and CloseItem look up items 0, 1 and 3,
  // with the separator at 2. Reordering or inserting entries means changing those accessors as
  // well.
  const struct {
    const char* Caption;
    TNotifyEvent Click;
  } items[] = {{MinimizeCaption, TNotifyEvent::Bind<&TsuiTitleBarPopupMenu::MinimizeClick>(this)},
               {MaximizeCaption, TNotifyEvent::Bind<&TsuiTitleBarPopupMenu::MaximizeClick>(this)},
               {"-", TNotifyEvent()},
               {CloseCaption, TNotifyEvent::Bind<&TsuiTitleBarPopupMenu::CloseClick>(this)}};
  for (const auto& i : items) {
    auto* item = new TMenuItem(this);
    item->SetCaption(i.Caption);
    item->SetOnClick(i.Click);
    Items()->Add(item);
  }
  HookItems();
}

void TsuiTitleBarPopupMenu::UpdateItems() {
  // Indexed by TsuiTitleBarBtnType, so it needs one slot for each of the six types. Visible is not
  // consulted: a hidden minimise button still enables the Minimize item.
  bool has[6] = {};
  for (int i = 0; i < FTitleBar->Buttons()->Count(); ++i)
    has[FTitleBar->Buttons()->Items(i)->ButtonType()] = true;
  MinimizeItem()->SetEnabled(has[suiMin]);
  MaximizeItem()->SetEnabled(has[suiMax]);
  CloseItem()->SetEnabled(has[suiClose]);
}

void TsuiTitleBarPopupMenu::Popup(int X, int Y) {
  UpdateItems();
  TsuiPopupMenu::Popup(X, Y);
}

void TsuiTitleBarPopupMenu::MinimizeClick(TObject*) { FTitleBar->Minimize(); }
void TsuiTitleBarPopupMenu::MaximizeClick(TObject*) { FTitleBar->MaximizeRestore(); }
void TsuiTitleBarPopupMenu::CloseClick(TObject*) {
  if (TCustomForm* f = FTitleBar->ParentForm()) f->Close();
}

// ---------------------------------------------------------------------------------------------
// The bar

TsuiTitleBar::TsuiTitleBar(TComponent* AOwner) : TCustomPanel(AOwner) {
  // The bar places its own content and should not become the parent of controls dropped on it at
  // design time.
  FControlStyle = FControlStyle - TControlStyle{csAcceptsControls};
  // The menu and both collections must exist before SetUIStyle at the end of the constructor,
  // which uses all three.
  FSystemMenu = new TsuiTitleBarPopupMenu(this);
  FSections = std::make_unique<TsuiTitleBarSections>(this);
  FButtons = std::make_unique<TsuiTitleBarButtons>(this);
  // Indexes run from right to left: Close ends up at the right edge, with Maximise and Minimise to
  // its left. The control box is index 0 but is placed separately at the left side.
  for (TsuiTitleBarBtnType t : {suiControlBox, suiClose, suiMax, suiMin})
    FButtons->Add()->SetButtonType(t);
  SetAlign(alTop);
  Font()->SetColor(clWhite);
  Font()->SetName("Tahoma");
  Font()->SetStyle(TFontStyles{fsBold});
  SetUIStyle(FormUIStyle(AOwner));
}

TsuiTitleBar::~TsuiTitleBar() {
  // The collections repaint the bar on changes: empty them while the bar is whole.
  FButtons.reset();
  FSections.reset();
}

TCustomForm* TsuiTitleBar::ParentForm() const { return GetParentForm(this); }

// Looks at the direct parent only. A bar on a panel inside a form skin has a ParentForm but is not
// in the skin, so it gets no region, outline or sizing edge.
bool TsuiTitleBar::InFormSkin() const { return dynamic_cast<TsuiForm*>(Parent()) != nullptr; }

void TsuiTitleBar::SetUIStyle(TsuiUIStyle Value) {
  FUIStyle = Value;
  // A custom bar only records the style; its sections, buttons, offsets and colours stay as they
  // were set by hand.
  if (FCustom) return;
  TsuiUIStyle look;
  // Yields the effective look, which the buttons and the system menu receive below. The bar's own
  // lookups pass the requested Value together with the theme.
  UseFileTheme(FFileTheme, Value, look);
  // The rebuild is bracketed so that clearing and adding sections is reported once at the end, not
  // for every intermediate state.
  FSections->BeginUpdate();
  FSections->Clear();
  struct {
    int Key;
    TsuiTitleBarAlign Align;
  } parts[] = {{KeyLeft, suiLeft}, {KeyRight, suiRight}, {KeyClient, suiClient}};
  for (const auto& p : parts) {
    TBitmap b;
    ThemeBitmap(FFileTheme, Value, p.Key, &b);
    TsuiTitleBarSection* s = FSections->Add();
    // The graphic must be in place before SetAutoSize, which takes the section's width from it.
    // The client section gets no such width, because DrawSections gives it the remaining space.
    s->Picture()->SetGraphic(&b);
    if (p.Align != suiClient) s->SetAutoSize(true);
    if (p.Align != suiLeft) s->SetAlign(p.Align);
  }
  FSections->EndUpdate();
  FLeftBtnXOffset = ThemeInt(FFileTheme, Value, KeyLeftOffset);
  FRightBtnXOffset = ThemeInt(FFileTheme, Value, KeyRightOffset);
  FOutlineColor = ThemeColor(FFileTheme, Value, KeyOutline);
  TBitmap strip;
  ThemeBitmap(FFileTheme, Value, KeyButtons, &strip);
  // The caption is centred on the height of the button strip, not on the bar's height, and then
  // moved down by the same offset as the buttons. This keeps text and buttons on one line when the
  // bar is taller than its buttons.
  FCaptionAreaHeight = strip.Height();
  FCaptionTop = ThemeInt(FFileTheme, Value, KeyButtonTop);
  if (TCustomForm* form = ParentForm())
    form->Constraints()->SetMinWidth(ThemeInt(FFileTheme, Value, KeyFormMinWidth));
  FRoundCorner = ThemeInt(FFileTheme, Value, KeyRoundCorner);
  for (int i = 0; i < FButtons->Count(); ++i) FButtons->Items(i)->SetUIStyle(look);
  FSystemMenu->SetFileTheme(FFileTheme);
  FSystemMenu->SetUIStyle(look);
  // Has to follow the assignment of FRoundCorner, from which the region is built.
  if (InFormSkin()) ApplyRegion();
  // A new look sets the font colour again, black for MacOS and white for the others. SetFileTheme
  // suppresses this so that changing the theme keeps the colour in use.
  if (!FKeepFontColor) Font()->SetColor(Value == MacOS ? clBlack : clWhite);
  // Takes the height from section 0, the left cap just loaded, so it can only run after the
  // sections are rebuilt.
  SetAutoSize(true);
  Invalidate();
}

void TsuiTitleBar::SetFileTheme(TsuiFileTheme* Value) {
  FFileTheme.Set(Value);
  FKeepFontColor = true;
  SetUIStyle(FUIStyle);
  FKeepFontColor = false;
}

void TsuiTitleBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomPanel::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Without its theme component the bar falls back to the built-in DeepBlue look, so that nothing
  // painted later depends on the removed theme.
  if (FFileTheme.Notification(AComponent, Operation)) SetUIStyle(DeepBlue);
  // Buttons hold their menu as a plain pointer, which must be cleared when the menu goes away.
  // FButtons itself is null until the constructor creates it and again once the destructor has
  // reset it.
  if (FButtons)
    for (int i = 0; i < FButtons->Count(); ++i)
      if (FButtons->Items(i)->ControlBoxMenu() == AComponent)
        FButtons->Items(i)->SetControlBoxMenu(nullptr);
}

void TsuiTitleBar::SetAutoSize(bool Value) {
  if (FSections->Count() == 0) {
    FAutoSize = false;
    return;
  }
  FAutoSize = Value;
  const int h = FSections->Items(0)->Picture()->Height();
  // A first section without a picture reports no height; the bar then keeps its present one
  // instead of collapsing to zero.
  if (h > 0) SetHeight(h);
}

void TsuiTitleBar::SetSections(TsuiTitleBarSections* Value) { FSections->Assign(Value); }
void TsuiTitleBar::SetButtons(TsuiTitleBarButtons* Value) { FButtons->Assign(Value); }

void TsuiTitleBar::SetButtonInterval(int Value) {
  FButtonInterval = Value;
  Invalidate();
}
void TsuiTitleBar::SetFormActive(bool Value) {
  FFormActive = Value;
  Invalidate();
}
void TsuiTitleBar::SetLeftBtnXOffset(int Value) {
  FLeftBtnXOffset = Value;
  Invalidate();
}
void TsuiTitleBar::SetRightBtnXOffset(int Value) {
  FRightBtnXOffset = Value;
  Invalidate();
}
void TsuiTitleBar::SetDrawAppIcon(bool Value) {
  FDrawAppIcon = Value;
  Invalidate();
}
void TsuiTitleBar::SetRoundCorner(int Value) {
  FRoundCorner = Value;
  if (InFormSkin()) ApplyRegion();
}

void TsuiTitleBar::FontChanged(TObject* Sender) {
  TCustomPanel::FontChanged(Sender);
  Invalidate();
}

TRect TsuiTitleBar::ButtonRect(int Index) const {
  // The list is filled by painting, so before the first paint, or for a button added since the
  // last one, the answer is an empty rectangle.
  if (Index < 0 || Index >= int(FButtonRects.size())) return TRect();
  return FButtonRects[size_t(Index)];
}

void TsuiTitleBar::ApplyRegion() {
  if (ComponentState().Contains(csDesigning) || !InFormSkin()) return;
  TCustomForm* form = ParentForm();
  if (!form || !form->HandleAllocated()) return;
  const TRect c = form->ClientRect();
  const int rc = FRoundCorner;
  // All four corners are rounded first, then a square of side 2 * rc is added over each bottom
  // corner to make it straight again. With a 300 x 200 client area and rc 8, the squares span x 0
  // to 16 and 284 to 300, both y 184 to 200.
  HRGN region = CreateRoundRectRgn(c.Left, c.Top, c.Right + 1, c.Bottom + 1, rc, rc);
  HRGN leftSquare = CreateRectRgn(c.Left, c.Bottom - 2 * rc, c.Left + 2 * rc, c.Bottom);
  HRGN rightSquare = CreateRectRgn(c.Right - 2 * rc, c.Bottom - 2 * rc, c.Right, c.Bottom);
  CombineRgn(region, region, leftSquare, RGN_OR);
  CombineRgn(region, region, rightSquare, RGN_OR);
  // CombineRgn copies the squares into region, so these two handles still belong to this method
  // and must be released here.
  DeleteObject(leftSquare);
  DeleteObject(rightSquare);
  SetWindowRgn(form->Handle(), region, true); // the window owns the region from here
}

void TsuiTitleBar::UpdateMaxButtons() {
  for (int i = 0; i < FButtons->Count(); ++i) FButtons->Items(i)->UpdateMaxPictures();
}

// ---------------------------------------------------------------------------------------------
// Painting

void TsuiTitleBar::Paint() {
  // Everything is composed in an off-screen bitmap and copied in one step, which avoids flicker,
  // as the bar is repainted on every mouse move.
  TBitmap buffer;
  buffer.SetSize(std::max(Width(), 0), std::max(Height(), 0));
  TCanvas* c = buffer.Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(TRect(0, 0, Width(), Height()));
  // Magenta corners of the pictures let the parent show through.
  if (Parent()) DrawParentBackground(c, this);
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  DrawSections(&buffer);
  DrawButtons(&buffer);
  if (FUIStyle != WinXP && FRoundCorner != 0 && InFormSkin()) {
    c->Pen()->SetColor(FOutlineColor);
    c->Brush()->SetStyle(bsClear);
    // The rectangle is deliberately larger than the buffer: its sides lie just outside and its
    // bottom 50 pixels below, so only the top line and the two upper arcs become visible.
    c->RoundRect(-1, 0, Width() + 1, Height() + 50, FRoundCorner + 1, FRoundCorner);
  }
  Canvas()->Draw(0, 0, &buffer);
}

void TsuiTitleBar::DrawSections(TBitmap* Buffer) {
  TCanvas* c = Buffer->Canvas();
  const int w = Buffer->Width(), h = Buffer->Height();
  // l is the last column used from the left and r the first one used from the right, both starting
  // outside the bar. With width 200, a left section of 10 covers 0 to 10 and sets l to 9; a right
  // section of 20 covers 180 to 200 and sets r to 181.
  int l = -1, r = w + 1;
  TsuiTitleBarSection* client = nullptr;
  for (int i = 0; i < FSections->Count(); ++i) {
    TsuiTitleBarSection* s = FSections->Items(i);
    switch (s->Align()) {
    case suiLeft:
      if (s->Stretch()) StretchPart(c, TRect(l + 1, 0, l + s->Width() + 1, h), s->Picture());
      else DrawPart(c, l + 1, 0, s->Width(), h, s->Picture(), true);
      l += s->Width();
      break;
    case suiRight:
      if (w - l < s->Width()) break; // no room left between the left sections and the edge
      if (s->Stretch()) StretchPart(c, TRect(r - s->Width() - 1, 0, r - 1, h), s->Picture());
      else DrawPart(c, r - s->Width() - 1, 0, s->Width(), h, s->Picture(), true);
      r -= s->Width();
      break;
    case suiClient: client = s; break;
    }
  }
  // Drawn after the loop because its space is known only when all left and right widths are taken
  // off, wherever it stands in the collection. In the example of width 200 it covers 10 to 180.
  if (client) StretchPart(c, TRect(l + 1, 0, r - 1, h), client->Picture());
}

void TsuiTitleBar::DrawButtons(TBitmap* Buffer) {
  TCanvas* c = Buffer->Canvas();
  TPoint cursor;
  GetCursorPos(&cursor);
  cursor = ScreenToClient(cursor);
  // The hover state is rebuilt from the real pointer position on each paint. Rectangles are reset
  // as well, so a hidden button keeps an empty one and cannot be hit.
  FMouseOverButton = -1;
  FButtonRects.assign(size_t(FButtons->Count()), TRect());
  auto pictureOf = [&](TsuiTitleBarButton* b, bool over) {
    if (!over) return b->PicNormal();
    return FPressed ? b->PicMouseDown() : b->PicMouseOn();
  };
  // Buttons are laid out leftwards with one pixel plus ButtonInterval between them. With width
  // 300, offset -4, interval 0 and 20 pixel pictures, x starts at 297; the first button covers 276
  // to 296, the next 255 to 275.
  int x = Buffer->Width() + FRightBtnXOffset + 1;
  int controlBox = -1;
  for (int i = 0; i < FButtons->Count(); ++i) {
    TsuiTitleBarButton* b = FButtons->Items(i);
    if (!b->Visible()) continue;
    if (b->ButtonType() == suiControlBox) {
      controlBox = i;
      continue;
    }
    // The hit rectangle comes from the normal picture even when another one is shown, so the
    // layout does not shift when hover or pressed pictures differ in size.
    const int pw = b->PicNormal()->Width(), ph = b->PicNormal()->Height();
    x -= pw + FButtonInterval + 1;
    const TRect r(x, b->Top(), x + pw, b->Top() + ph);
    FButtonRects[size_t(i)] = r;
    const bool over = InRect(cursor, r);
    if (over) FMouseOverButton = i;
    TPicture* p = pictureOf(b, over);
    DrawPart(c, x, b->Top(), p->Width(), p->Height(), p, b->Transparent());
  }
  int start = 0;
  if (controlBox >= 0) {
    TsuiTitleBarButton* b = FButtons->Items(controlBox);
    const int x0 = FLeftBtnXOffset;
    const int pw = b->PicNormal()->Width(), ph = b->PicNormal()->Height();
    const TRect r(x0, b->Top(), x0 + pw, b->Top() + ph);
    FButtonRects[size_t(controlBox)] = r;
    const bool over = InRect(cursor, r);
    if (over) FMouseOverButton = controlBox;
    if (FDrawAppIcon) {
      RegisterSkinBitmaps();
      TBitmap icon;
      icon.LoadFromResourceName(0, "MAINICON");
      icon.SetTransparentColor(SkinTransparentColor);
      icon.SetTransparent(true);
      c->Draw(x0 + 3, b->Top(), &icon);
      start = x0 + 21;
    } else {
      TPicture* p = pictureOf(b, over);
      DrawPart(c, x0, b->Top(), p->Width(), p->Height(), p, b->Transparent());
      start = x0 + pw + 5;
    }
  }
  // With no control box to start after, the caption begins 6 pixels from the left edge.
  if (start == 0) start = 6;
  c->Brush()->SetStyle(bsClear);
  // This changes only the buffer's copy of the font, so the bar's own colour is back as soon as
  // the form is active again.
  if (!FFormActive) c->Font()->SetColor(clInactiveCaption);
  // x now holds the left edge of the leftmost button, so x - start is the room between the control
  // box and the buttons.
  FShownCaption =
      EllipsisCaption(Caption(), x - start, [c](const AnsiString& s) { return c->TextWidth(s); });
  // With a strip 21 high, text 13 high and a top offset of 5, the text is written at (21 - 13) / 2
  // + 5 = 9.
  FCaptionPos = Point(start, (FCaptionAreaHeight - c->TextHeight(FShownCaption)) / 2 + FCaptionTop);
  c->TextOut(FCaptionPos.X, FCaptionPos.Y, FShownCaption);
}

// Measures the text together with the dots on every step. At 6 pixels a character and MaxWidth 40,
// "Document" (48) is cut until "Doc..." (36) fits, since "Docu..." would take 42.
AnsiString EllipsisCaption(const AnsiString& Text, int MaxWidth,
                           const std::function<int(const AnsiString&)>& Width) {
  if (Width(Text) <= MaxWidth) return Text;
  AnsiString s = Text;
  while (!s.empty() && Width(s + "...") > MaxWidth) s.pop_back();
  return s + "...";
}

// ---------------------------------------------------------------------------------------------
// Mouse and clicks

void TsuiTitleBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FPressed = true;
  // Repaints at once instead of invalidating: the test below needs the FMouseOverButton of this
  // very press, and the pressed picture should show immediately.
  Repaint();
  TCustomForm* form = ParentForm();
  if (FMouseOverButton == -1 && form && form->WindowState() != wsMaximized) {
    // The form moves with the pointer as if its own caption had been pressed.
    TPoint p;
    GetCursorPos(&p);
    // The press gave this control the mouse capture; it must be released before the form can
    // follow the pointer in its own move loop.
    ReleaseCapture();
    SendMessage(form->Handle(), WM_NCLBUTTONDOWN, HTCAPTION, MakeLParam(p.X, p.Y));
    // The move loop takes the button release for itself, so MouseUp may not arrive here and the
    // pressed state is cleared by hand.
    FPressed = false;
  }
}

void TsuiTitleBar::MouseMove(TShiftState Shift, int X, int Y) {
  // Hover is worked out only while painting, so each move has to request a paint for the pictures
  // to follow the pointer.
  Invalidate();
  TCustomPanel::MouseMove(Shift, X, Y);
}

void TsuiTitleBar::MouseLeave() {
  Invalidate();
  TCustomPanel::MouseLeave();
}

void TsuiTitleBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The index dates from the last paint; the comparison with Count guards against buttons removed
  // since then.
  if (Button == mbLeft && FMouseOverButton != -1 && FMouseOverButton < FButtons->Count()) {
    const int index = FMouseOverButton;
    TsuiTitleBarButton* b = FButtons->Items(index);
    if (b->ButtonType() != suiControlBox || b->ControlBoxMenu()) {
      // Read before the click runs, so the choice of event does not depend on what the click does
      // to the button.
      const TsuiTitleBarBtnType type = b->ButtonType();
      ButtonClick(index);
      if (type == suiCustom) {
        // The help and custom events are raised here only. ButtonClick does nothing for those
        // types, so calling it from code does not fire them.
        if (FOnCustomBtnsClick) FOnCustomBtnsClick(this, index);
      } else if (type == suiHelp) {
        if (FOnHelpBtnClick) FOnHelpBtnClick(this, index);
      }
    } else {
      const TPoint p = ClientToScreen(Point(0, Height()));
      FSystemMenu->Popup(p.X, p.Y);
    }
  }
  FPressed = false;
  Invalidate();
  TCustomPanel::MouseUp(Button, Shift, X, Y);
}

void TsuiTitleBar::DblClick() {
  TCustomPanel::DblClick();
  if (FMouseOverButton == -1) {
    for (int i = 0; i < FButtons->Count(); ++i)
      if (FButtons->Items(i)->ButtonType() == suiMax) {
        // Stops at the first maximise button, because a second click in the same pass would undo
        // the first.
        ButtonClick(i);
        break;
      }
  } else if (FMouseOverButton < FButtons->Count() &&
             FButtons->Items(FMouseOverButton)->ButtonType() == suiControlBox) {
    if (TCustomForm* f = ParentForm()) f->Close();
  }
}

void TsuiTitleBar::Minimize() {
  TCustomForm* form = ParentForm();
  if (!form) return;
  // The main form is minimised through the system command, so it passes through the normal command
  // handling; other forms are minimised directly as windows.
  if (form == Application->MainForm()) SendMessage(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  else ShowWindow(form->Handle(), SW_SHOWMINIMIZED);
}

void TsuiTitleBar::MaximizeRestore() {
  for (int i = 0; i < FButtons->Count(); ++i)
    if (FButtons->Items(i)->ButtonType() == suiMax) ButtonClick(i);
}

void TsuiTitleBar::ButtonClick(int Index) {
  TCustomForm* form = ParentForm();
  if (!form || Index < 0 || Index >= FButtons->Count()) return;
  TsuiTitleBarButton* b = FButtons->Items(Index);
  switch (b->ButtonType()) {
  case suiMax:
    if (form->WindowState() == wsMaximized) {
      form->SetWindowState(wsNormal);
    } else {
      form->SetWindowState(wsMaximized);
      // Outside a form skin the bounds are set explicitly to the work area after maximising.
      // Inside one, the bar leaves the size to the form.
      if (!InFormSkin()) {
        TRect work;
        GetWorkAreaRect(work);
        SetControlBounds(form, work);
      }
    }
    // Must follow the state change, since the pictures are chosen from the form's current
    // WindowState.
    UpdateMaxButtons();
    break;
  case suiMin: Minimize(); break;
  case suiClose: form->Close(); break;
  case suiControlBox:
    if (b->ControlBoxMenu()) {
      const TPoint p = ClientToScreen(Point(0, Height()));
      b->ControlBoxMenu()->Popup(p.X, p.Y);
    }
    break;
  case suiHelp:
  case suiCustom: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Messages

void TsuiTitleBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  // Painting covers the whole bar, so the background is reported as erased, which avoids a flash
  // before each paint.
  case WM_ERASEBKGND: Message.Result = 1; return;
  // The hit test below can report frame areas for this child window, so the matching non-client
  // mouse messages arrive here. The form has to receive them for sizing to work on the window
  // itself.
  case WM_NCMOUSEMOVE:
  case WM_NCLBUTTONDOWN:
  case WM_NCLBUTTONUP:
    if (TCustomForm* form = ParentForm()) {
      Message.Result = SendMessage(form->Handle(), Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    break;
  case WM_NCHITTEST: {
    // The inherited answer comes first; the code below only replaces it for particular cases, and
    // each early return leaves it standing.
    TCustomPanel::Dispatch(Message);
    TCustomForm* form = ParentForm();
    if (!form || form->WindowState() == wsMaximized) return;
    if (form->FormStyle() == fsMDIForm && Message.Result == HTCLIENT)
      Message.Result = HTTRANSPARENT;
    auto* skin = dynamic_cast<TsuiForm*>(Parent());
    if (!skin || !skin->CreatedSizeable()) return;
    const TPoint p =
        ScreenToClient(Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
    // Only the top five pixel rows act as the sizing edge. With a client width of 300, x up to 4
    // is the left corner, x from 296 the right corner, and the columns between size the top.
    if (p.Y > 4) return;
    if (p.X <= 4) Message.Result = HTTOPLEFT;
    else if (p.X > form->ClientWidth() - 5) Message.Result = HTTOPRIGHT;
    else Message.Result = HTTOP;
    return;
  }
  default: break;
  }
  TCustomPanel::Dispatch(Message);
}
