// Sections: the page objects (background, header and footer); the printer page: construction and
// defaults, writers, the wrappers' notifications and the fixes, geometry, assignment and
// comparison, the stream form; process-wide functions.
#include "printing/engine/dxPrnPage.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSUtl.h"
#include "printing/engine/dxPrnPg.h"

// Keeps the settings of a printed page: paper, size, orientation, margins, header and footer
// distances, scaling and units, along with the background, titles and fonts of its page objects.
// Lengths are held in thousandths of an inch or of a millimetre, depending on the effective units,
// and the page size stays in portrait form. A write to a margin or size wrapper first passes a
// changing handler that limits the proposal, then a changed handler that pulls dependent values
// along and notifies. An update bracket silences most of these handlers, so steps that replace
// several values run inside one and restore the limits themselves where needed. ApplyToPrintDevice
// finally carries the settings over to the process-wide print device.
IMPLEMENT_CLASS_FACTORY(TdxPageBackground, TdxBackground)
BEGIN_PUBLISHED(TdxPrinterPageObject, TdxBaseObject)
  PUBLISH_PROPERTY(Background)
END_PUBLISHED(TdxPrinterPageObject, TdxBaseObject)

BEGIN_PUBLISHED(TCustomdxPageObject, TdxPrinterPageObject)
  PUBLISH_PROPERTY_DEFAULT(CenterTextAlignY, taCenterY)
  PUBLISH_PROPERTY(CenterTitle)
  PUBLISH_PROPERTY(Font)
  PUBLISH_PROPERTY_DEFAULT(LeftTextAlignY, taCenterY)
  PUBLISH_PROPERTY(LeftTitle)
  PUBLISH_PROPERTY_DEFAULT(RightTextAlignY, taCenterY)
  PUBLISH_PROPERTY(RightTitle)
END_PUBLISHED(TCustomdxPageObject, TdxPrinterPageObject)
IMPLEMENT_CLASS_FACTORY(TdxPageHeader, TCustomdxPageObject)
IMPLEMENT_CLASS_FACTORY(TdxPageFooter, TCustomdxPageObject)

BEGIN_PUBLISHED(TdxPrinterPage, TdxPrinterPageObject)
  PUBLISH_PROPERTY_DEFAULT(CenterOnPageH, false)
  PUBLISH_PROPERTY_DEFAULT(CenterOnPageV, false)
  PUBLISH_PROPERTY(DMPaper)
  PUBLISH_PROPERTY(FitToPagesByTall)
  PUBLISH_PROPERTY(FitToPagesByWide)
  PUBLISH_PROPERTY(Footer)
  PUBLISH_PROPERTY_DEFAULT(GrayShading, false)
  PUBLISH_PROPERTY(Header)
  PUBLISH_PROPERTY(Margins)
  PUBLISH_PROPERTY(MinMargins)
  PUBLISH_PROPERTY(Orientation)
  PUBLISH_PROPERTY(PageFooter)
  PUBLISH_PROPERTY(PageHeader)
  PUBLISH_PROPERTY(PageOrder)
  PUBLISH_PROPERTY(PageSize)
  PUBLISH_PROPERTY(PaperSource)
  PUBLISH_PROPERTY_DEFAULT(ReverseTitlesOnEvenPages, false)
  PUBLISH_PROPERTY(ScaleFactor)
  PUBLISH_PROPERTY(ScaleMode)
END_PUBLISHED(TdxPrinterPage, TdxPrinterPageObject)

namespace {

// Thousandths of a millimetre to thousandths of an inch: 12700 (12.7 mm) gives 500 (half an inch).
// MulDiv rounds to the nearest, so a round trip can lose a little: 12345 becomes 486, which
// converts back to 12344.
int ToInches(int Value) { return MulDiv(Value, 10, 254); }
int ToMillimeters(int Value) { return MulDiv(Value, 254, 10); }

constexpr int LetterPaper = 1; // DMPAPER_LETTER
constexpr int AutoBin = 7;     // DMBIN_AUTO, the default paper source

// Holds a page's update bracket for a scope.
class TPageUpdate {
public:
  // The object is not owned and must outlive the bracket.
  explicit TPageUpdate(TdxBaseObject* Object) : FObject(Object) { FObject->BeginUpdate(); }
  // Runs on early returns and exceptions too, so no path leaves the object locked. The closing
  // EndUpdate is where the held-back notifications can go out, so the values should be consistent
  // by the end of the scope.
  ~TPageUpdate() { FObject->EndUpdate(); }
  TPageUpdate(const TPageUpdate&) = delete;
  TPageUpdate& operator=(const TPageUpdate&) = delete;

private:
  TdxBaseObject* FObject;
};

// A wrapper's proposal holds only the changing sides: the others are the current ones.
TRect Merged(const TRect& Current, const TRect& Proposed, int Flags) {
  // Flag bits are 1 left, 2 top, 4 right and 8 bottom. With Flags 1, current sides of 500 each and
  // a proposed left of 900, the result is 900, 500, 500, 500, whatever the other proposed sides
  // contain.
  return TRect(Flags & 1 ? Proposed.Left : Current.Left, Flags & 2 ? Proposed.Top : Current.Top,
               Flags & 4 ? Proposed.Right : Current.Right,
               Flags & 8 ? Proposed.Bottom : Current.Bottom);
}

// Set while the default page is made, so that it does not copy itself.
bool GCreatingDefaultPage = false;

} // namespace

// ---------------------------------------------------------------------------------------------
// Page objects

void TdxPageBackground::DoChange(int Flags) {
  // The background reports to the page object that holds it, which passes the change on to its
  // page. The owner pointer is null while the owner is being destroyed.
  inherited::DoChange(Flags);
  if (FOwner) FOwner->DoChange();
}

// The background exists before its owner link is set, so nothing it does while being constructed
// reaches this object.
TdxPrinterPageObject::TdxPrinterPageObject() : FBackground(std::make_unique<TdxPageBackground>()) {
  FBackground->FOwner = this;
}

// Cuts the link before the background member is destroyed, so a late change from it cannot call
// into an owner that is already partly gone.
TdxPrinterPageObject::~TdxPrinterPageObject() { FBackground->FOwner = nullptr; }

// A source of another class passes through the inherited assignment only; the background is copied
// just from another page object.
void TdxPrinterPageObject::DoAssign(TdxBaseObject* Source) {
  inherited::DoAssign(Source);
  if (auto* source = dynamic_cast<TdxPrinterPageObject*>(Source))
    FBackground->Assign(source->Background());
}

// Releasing the lock reports one change, whether or not a value was altered in between. DoChange
// tests the lock itself.
void TdxPrinterPageObject::LockUpdate(bool Locked) {
  inherited::LockUpdate(Locked);
  if (!Locked) DoChange();
}

// The printer page registers itself as its own page, so the comparison with this is what keeps the
// forwarding from calling itself endlessly. Without a page the change goes nowhere.
void TdxPrinterPageObject::DoChange() {
  if (!IsUpdateLocked() && FPage && FPage != this) FPage->DoChange();
}

TCustomdxPageObject::TCustomdxPageObject() : FFont(std::make_unique<TFont>()) {
  // The name is set before the handler is hooked, so the initial font does not count as a change.
  FFont->SetName("Tahoma");
  FFont->SetOnChange(MakeEvent<&TCustomdxPageObject::PartChanged>(this));
  for (auto& title : FTitles) {
    title = std::make_unique<TStringList>();
    title->SetOnChange(MakeEvent<&TCustomdxPageObject::PartChanged>(this));
  }
}

TCustomdxPageObject::~TCustomdxPageObject() = default;

// Shared by the font and the three title lists; which of them changed does not matter to the page,
// so the sender is ignored.
void TCustomdxPageObject::PartChanged(TObject*) { DoChange(); }

// Copies the contents and keeps the object's own font, so the handler hooked in the constructor
// stays in place and reports the change. Assigning the font to itself is skipped.
void TCustomdxPageObject::SetFont(TFont* Value) {
  if (Value != FFont.get()) FFont->Assign(Value);
}

TStrings* TCustomdxPageObject::GetTitle(int Index) const { return FTitles[Index].get(); }

// Index must be 0 to 2, as it is not checked. The lines are copied into the existing list, whose
// change handler does the notifying.
void TCustomdxPageObject::SetTitle(int Index, TStrings* Value) { FTitles[Index]->Assign(Value); }

// A plain value has no change event of its own, so the change is reported here, and only for a
// real difference.
void TCustomdxPageObject::SetTextAlignY(int Index, TdxTextAlignY Value) {
  if (FTextAlignY[Index] == Value) return;
  FTextAlignY[Index] = Value;
  DoChange();
}

void TCustomdxPageObject::DoAssign(TdxBaseObject* Source) {
  inherited::DoAssign(Source);
  if (auto* source = dynamic_cast<TCustomdxPageObject*>(Source)) {
    for (int i = 0; i < 3; ++i) {
      SetTitle(i, source->GetTitle(i));
      SetTextAlignY(i, source->GetTextAlignY(i));
    }
    SetFont(source->Font());
  }
}

// ---------------------------------------------------------------------------------------------
// The printer page: construction and defaults

TdxPrinterPage::TdxPrinterPage()
    : FMargins(std::make_unique<TdxRectWrapper>()), FMinMargins(std::make_unique<TdxRectWrapper>()),
      FHeaderFooter(std::make_unique<TdxRectWrapper>()),
      FPageHeader(std::make_unique<TdxPageHeader>()),
      FPageFooter(std::make_unique<TdxPageFooter>()),
      FPageSize(std::make_unique<TdxPointWrapper>()) {
  // The page is its own page, and the header and footer objects point to it as well; that is how
  // their changes arrive at its OnChange.
  SetPage(this);
  FPageHeader->SetPage(this);
  FPageFooter->SetPage(this);
  // Must be known before lengths are stored, as it records the units they are in.
  FLastMeasurementUnits = GetEffectiveUnits();
  SetDMPaper(LetterPaper); // the paper's size, before the wrappers are hooked
  // The default page is built by this same constructor. Copying from it at that moment would
  // re-enter the initialisation of the static page in GetDefaultPrinterPage, so the flag skips the
  // step.
  if (!GCreatingDefaultPage) AssignFromDefaultPage();
  // The handlers are hooked last: the paper size and the values of the default page go in
  // unclamped and without notifications, while margins and sizes are still incomplete relative to
  // each other.
  FMinMargins->OnChanging = MakeEvent<&TdxPrinterPage::MinMarginsChanging>(this);
  FMinMargins->OnChange = MakeEvent<&TdxPrinterPage::MinMarginsChanged>(this);
  FMargins->OnChanging = MakeEvent<&TdxPrinterPage::MarginsChanging>(this);
  FMargins->OnChange = MakeEvent<&TdxPrinterPage::MarginsChanged>(this);
  FHeaderFooter->OnChanging = MakeEvent<&TdxPrinterPage::HeaderFooterChanging>(this);
  FHeaderFooter->OnChange = MakeEvent<&TdxPrinterPage::HeaderFooterChanged>(this);
  FPageSize->OnChanging = MakeEvent<&TdxPrinterPage::PageSizeChanging>(this);
  FPageSize->OnChange = MakeEvent<&TdxPrinterPage::PageSizeChanged>(this);
}

TdxPrinterPage::~TdxPrinterPage() = default;

void TdxPrinterPage::AssignFromDefaultPage() { Assign(GetDefaultPrinterPage()); }

// Converts the lengths when the page follows the locale and the locale's system differs from the
// one the lengths are in. The new units are recorded first, so a second call finds nothing to do
// and cannot convert twice.
void TdxPrinterPage::UpdateDefaultUnits() {
  TdxMeasurementUnits locale = GetDefaultMeasurementUnits();
  if (FMeasurementUnits == muDefault && FLastMeasurementUnits != locale) {
    FLastMeasurementUnits = locale;
    ConvertUnits(locale);
  }
}

// Resets units, paper, orientation, margins, header and footer distances and page size; scaling,
// titles and background keep their values. The bracket holds back the handlers that would
// otherwise clamp against half-replaced values or look up the paper again.
void TdxPrinterPage::RestoreDefaultSettings() {
  TPageUpdate update(this);
  bool inches = GetDefaultMeasurementUnits() == muInches;
  // The units come before the lengths because the minimum page size, which applies even inside a
  // bracket, is expressed in the effective units.
  FMeasurementUnits = muDefault;
  FLastMeasurementUnits = GetEffectiveUnits();
  FDMPaper = LetterPaper;
  FOrientation = poPortrait;
  // Letter in tenths of a millimetre, used when the paper table has no such row. In inches, 2159
  // gives MulDiv(2159, 1000, 254) = 8500; in millimetres, 215900.
  TPoint letter(2159, 2794);
  TdxPapers* papers = ::GetPapers();
  if (int row = papers->IndexOfDMPaper(LetterPaper); row >= 0) letter = papers->Items(row)->Size();
  FMinMargins->SetRect(TRect(0, 0, 0, 0));
  // Both columns are the same lengths: 500 thousandths of an inch equal 12700 thousandths of a
  // millimetre, and 250 equal 6350.
  int margin = inches ? 500 : 12700, distance = inches ? 250 : 6350;
  FMargins->SetRect(TRect(margin, margin, margin, margin));
  FHeaderFooter->SetRect(TRect(0, distance, 0, distance));
  FPageSize->SetPoint(inches ? TPoint(MulDiv(letter.X, 1000, 254), MulDiv(letter.Y, 1000, 254))
                             : TPoint(letter.X * 100, letter.Y * 100));
}

// The locale's measure setting is "0" for metric. Another answer, including the empty buffer left
// by a failed call, means inches.
TdxMeasurementUnits TdxPrinterPage::GetDefaultMeasurementUnits() {
  char value[4] = {};
  GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, value, sizeof value);
  return value[0] == '0' ? muMillimeters : muInches;
}

TdxMeasurementUnits TdxPrinterPage::GetEffectiveUnits() const {
  return FMeasurementUnits == muDefault ? GetDefaultMeasurementUnits() : FMeasurementUnits;
}

// The least page side is 50 mm: 50000 in metric units or, rounded, 1969 in thousandths of an inch.
int TdxPrinterPage::GetMinPageSize() const {
  return GetEffectiveUnits() == muInches ? ToInches(50000) : 50000;
}

// ---------------------------------------------------------------------------------------------
// Writers

void TdxPrinterPage::SetDMPaper(int Value) {
  // Choosing the current id again leaves the page size alone, even if it was altered since;
  // DoAssign therefore copies custom sizes separately.
  if (FDMPaper == Value) return;
  FDMPaper = Value;
  TPoint size; // tenths of a millimetre
  TdxPapers* papers = ::GetPapers();
  // The general paper table is asked first, so the printer is touched only for ids the table
  // lacks.
  if (int row = papers->IndexOfDMPaper(Value); row >= 0) {
    size = papers->Items(row)->Size();
  } else {
    // A printer's own paper; without a usable printer there is none to look in.
    try {
      TdxPrintDevice* device = GetPrintDevice();
      if (int index = device->IndexOfPaper(Value); index >= 0)
        size = static_cast<TdxPaperInfo*>(device->GetPapers()->Objects(index))->Size();
    } catch (const Exception&) {
      size = TPoint();
    }
  }
  // A paper of unknown size keeps its id, while the page size stays as it was.
  if (size.X <= 0 || size.Y <= 0) return;
  TPoint value(size.X * 100, size.Y * 100);
  if (GetEffectiveUnits() == muInches) value = TPoint(ToInches(value.X), ToInches(value.Y));
  // The flag stops PageSizeChanged from looking the paper up by size, which could replace the id
  // just chosen with another of the same size or with the user-defined one. The former value
  // returns on every way out.
  TRestoreOnExit<bool> restore(FSettingPaperSize);
  FSettingPaperSize = true;
  FPageSize->SetPoint(value);
}

// Writing the count also selects the fit mode, even when the count is unchanged; DoAssign relies
// on this by ordering its writes.
void TdxPrinterPage::SetFitToPagesByTall(int Value) {
  bool changed = FFitToPagesByTall != Value;
  FFitToPagesByTall = Value;
  FScaleMode = smFit;
  if (changed) PageParamsChanged(ucScale);
}

void TdxPrinterPage::SetFitToPagesByWide(int Value) {
  bool changed = FFitToPagesByWide != Value;
  FFitToPagesByWide = Value;
  FScaleMode = smFit;
  if (changed) PageParamsChanged(ucScale);
}

// Limited to 10 to 500 before the comparison, so 5 is stored as 10 and does not notify if 10 was
// already set. Writing it always selects the adjust mode.
void TdxPrinterPage::SetScaleFactor(int Value) {
  Value = std::clamp(Value, 10, 500);
  bool changed = FScaleFactor != Value;
  FScaleFactor = Value;
  FScaleMode = smAdjust;
  if (changed) PageParamsChanged(ucScale);
}

// Zero and negative ids become 1, and 16 to 255 become 15. Ids from 256 up are stored unchanged.
void TdxPrinterPage::SetPaperSource(int Value) {
  if (Value <= 0) Value = 1;
  else if (Value >= 16 && Value <= 255) Value = 15;
  FPaperSource = Value;
}

int TdxPrinterPage::GetHeaderFooterDistance(int Index) const { return FHeaderFooter->Items(Index); }

// Negative distances are raised to 0 here; the upper limit comes from HeaderFooterChanging.
void TdxPrinterPage::SetHeaderFooterDistance(int Index, int Value) {
  FHeaderFooter->SetSide(Index, std::max(Value, 0));
}

// Only the margins are turned, since the page size stays in portrait form and is swapped on
// reading. While loading or assigning, the incoming margins already belong to the new orientation,
// and turning them again would misplace them.
void TdxPrinterPage::SetOrientation(TdxPrinterOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  if (IsOwnerLoading() || FAssigning) return;
  TPageUpdate update(this);
  // A quarter turn and its inverse. Left, top, right, bottom of 1, 2, 3, 4 become 4, 1, 2, 3 in
  // landscape, and turning those back gives 1, 2, 3, 4 again.
  auto turn = [Value](const TRect& R) {
    return Value == poLandscape ? TRect(R.Bottom, R.Left, R.Top, R.Right)
                                : TRect(R.Top, R.Right, R.Bottom, R.Left);
  };
  FMinMargins->SetRect(turn(FMinMargins->Rect()));
  FMargins->SetRect(turn(FMargins->Rect()));
  // The limits along each axis change with the orientation, so margins that fitted before may need
  // shortening.
  FixMargins();
}

// The effective units decide: going from the default to the system the locale already uses only
// records the choice and converts nothing.
void TdxPrinterPage::SetMeasurementUnits(TdxMeasurementUnits Value) {
  TdxMeasurementUnits before = GetEffectiveUnits();
  // Stored before converting, because PageSizeChanging reads the minimum in the effective units.
  // Under the old metric minimum of 50000, a converted width of 8500 would be raised to 50000.
  FMeasurementUnits = Value;
  TdxMeasurementUnits after = GetEffectiveUnits();
  if (after == before) return;
  FLastMeasurementUnits = after;
  ConvertUnits(after);
}

// Expects the lengths to be in the other system; it does not check, so each caller compares the
// units first. The bracket keeps margins already converted from being clamped against a page size
// that is not.
void TdxPrinterPage::ConvertUnits(TdxMeasurementUnits To) {
  TPageUpdate update(this);
  auto convert = [To](int V) { return To == muInches ? ToInches(V) : ToMillimeters(V); };
  auto rect = [&](const TRect& R) {
    return TRect(convert(R.Left), convert(R.Top), convert(R.Right), convert(R.Bottom));
  };
  FMinMargins->SetRect(rect(FMinMargins->Rect()));
  FHeaderFooter->SetRect(rect(FHeaderFooter->Rect()));
  FMargins->SetRect(rect(FMargins->Rect()));
  TPoint size = FPageSize->Point();
  FPageSize->SetPoint(TPoint(convert(size.X), convert(size.Y)));
}

// ---------------------------------------------------------------------------------------------
// The wrappers' notifications

void TdxPrinterPage::MinMarginsChanging(TObject*, int Flags, TRect& Proposed) {
  if (IsOwnerLoading() || IsUpdateLocked()) return;
  int maxH = GetMaxHorzMargins(), maxV = GetMaxVertMargins();
  TRect p = Merged(FMinMargins->Rect(), Proposed, Flags);
  if (Flags & 1) Proposed.Left = MinMax(p.Left, 0, maxH - p.Right);
  if (Flags & 2) Proposed.Top = MinMax(p.Top, 0, maxV - p.Bottom);
  if (Flags & 4) Proposed.Right = MinMax(p.Right, 0, maxH - p.Left);
  if (Flags & 8) Proposed.Bottom = MinMax(p.Bottom, 0, maxV - p.Top);
}

// The lower bounds are the minimum margins at the sides but the header and footer distances at top
// and bottom, so the header and footer areas cannot get a negative height.
void TdxPrinterPage::MarginsChanging(TObject*, int Flags, TRect& Proposed) {
  if (IsOwnerLoading() || IsUpdateLocked()) return;
  int maxH = GetMaxHorzMargins(), maxV = GetMaxVertMargins();
  TRect m = FMinMargins->Rect();
  TRect p = Merged(FMargins->Rect(), Proposed, Flags);
  if (Flags & 1) Proposed.Left = MinMax(p.Left, m.Left, maxH - p.Right);
  if (Flags & 2) Proposed.Top = MinMax(p.Top, Header(), maxV - p.Bottom);
  if (Flags & 4) Proposed.Right = MinMax(p.Right, m.Right, maxH - p.Left);
  if (Flags & 8) Proposed.Bottom = MinMax(p.Bottom, Footer(), maxV - p.Top);
}

// The header may be moved past the present top margin, up to what the bottom margin leaves;
// HeaderFooterChanged then pushes the top margin down to it. The footer mirrors this.
void TdxPrinterPage::HeaderFooterChanging(TObject*, int Flags, TRect& P) {
  if (IsUpdateLocked()) return;
  int maxV = GetMaxVertMargins();
  if (Flags & 2) P.Top = MinMax(P.Top, FMinMargins->Top(), maxV - FMargins->Bottom());
  if (Flags & 8) P.Bottom = MinMax(P.Bottom, FMinMargins->Bottom(), maxV - FMargins->Top());
}

// Unlike the margin handlers, this one also works inside an update bracket, so code that sets the
// size there must have the right units in place.
void TdxPrinterPage::PageSizeChanging(TObject*, int Flags, TPoint& P) {
  if (IsOwnerLoading()) return;
  if (Flags & 1) P.X = std::max(P.X, GetMinPageSize());
  if (Flags & 2) P.Y = std::max(P.Y, GetMinPageSize());
}

void TdxPrinterPage::MarginsChanged(TObject*, int Flags) {
  if (IsOwnerLoading() || IsUpdateLocked()) return;
  // The side flags pass through as update codes.
  PageParamsChanged(Flags);
}

// Brings the margins back above the new minimums. The side whose minimum changed is settled first
// and its opposite gets the rest: with a maximum of 8000, a minimum left raised to 5000 and
// margins of 500 and 4000, left becomes 5000 and right 3000.
void TdxPrinterPage::MinMarginsChanged(TObject*, int Flags) {
  if (IsOwnerLoading() || IsUpdateLocked()) return;
  // Keeps the writes below from running the margin and header handlers again; the end of the
  // bracket reports them together.
  TPageUpdate update(this);
  int maxH = GetMaxHorzMargins(), maxV = GetMaxVertMargins();
  TdxRectWrapper& m = *FMargins;
  TRect mm = FMinMargins->Rect();
  if (Flags & 1) {
    m.SetLeft(MinMax(m.Left(), mm.Left, maxH));
    m.SetRight(MinMax(m.Right(), mm.Right, maxH - m.Left()));
  }
  // Vertically the header and footer distances are settled before the margins, because they are
  // the margins' lower bounds. TopFirst says which end has precedence when space is short.
  auto vertical = [&](bool TopFirst) {
    if (TopFirst) {
      SetHeader(MinMax(Header(), mm.Top, maxV));
      SetFooter(MinMax(Footer(), mm.Bottom, maxV - Header()));
      m.SetTop(MinMax(m.Top(), Header(), maxV - Footer()));
      m.SetBottom(MinMax(m.Bottom(), Footer(), maxV - Header()));
    } else {
      SetFooter(MinMax(Footer(), mm.Bottom, maxV));
      SetHeader(MinMax(Header(), mm.Top, maxV - Footer()));
      m.SetBottom(MinMax(m.Bottom(), Footer(), maxV - Header()));
      m.SetTop(MinMax(m.Top(), Header(), maxV - Footer()));
    }
  };
  if (Flags & 2) vertical(true);
  if (Flags & 4) {
    m.SetRight(MinMax(m.Right(), mm.Right, maxH));
    m.SetLeft(MinMax(m.Left(), mm.Left, maxH - m.Right()));
  }
  if (Flags & 8) vertical(false);
}

// A header or footer distance beyond its margin moves that margin: a header of 700 with a top
// margin of 500 raises the margin to 700 if the page has room.
void TdxPrinterPage::HeaderFooterChanged(TObject*, int) {
  if (IsUpdateLocked()) return;
  TPageUpdate update(this);
  FixMargins();
}

// The minimum margins are fixed first, since FixMargins takes them as its lower bounds. A size set
// freely is then matched to a paper, whereas one that came from a paper keeps that paper's id.
void TdxPrinterPage::PageSizeChanged(TObject*, int) {
  if (IsOwnerLoading() || IsUpdateLocked()) return;
  TPageUpdate update(this);
  FixMinMargins();
  FixMargins();
  if (!FSettingPaperSize) FindDMPaperBySize();
}

// Left and top take precedence. With a maximum of 8000, a left of 9000 becomes 8000 and a right of
// 300 is left with 0.
void TdxPrinterPage::FixMinMargins() {
  int maxH = GetMaxHorzMargins(), maxV = GetMaxVertMargins();
  TdxRectWrapper& mm = *FMinMargins;
  mm.SetLeft(MinMax(mm.Left(), 0, maxH));
  mm.SetRight(maxH == 0 ? 0 : MinMax(mm.Right(), 0, maxH - mm.Left()));
  mm.SetTop(MinMax(mm.Top(), 0, maxV));
  mm.SetBottom(maxV == 0 ? 0 : MinMax(mm.Bottom(), 0, maxV - mm.Top()));
}

// Call it inside an update bracket: a header write outside one would come back here through
// HeaderFooterChanged. The header and footer are settled before the vertical margins that depend
// on them, and left is limited so that the minimum right margin still fits.
void TdxPrinterPage::FixMargins() {
  int maxH = GetMaxHorzMargins(), maxV = GetMaxVertMargins();
  TRect mm = FMinMargins->Rect();
  TdxRectWrapper& m = *FMargins;
  SetHeader(MinMax(Header(), mm.Top, maxV - mm.Bottom));
  SetFooter(MinMax(Footer(), mm.Bottom, maxV - Header()));
  m.SetLeft(MinMax(m.Left(), mm.Left, maxH - mm.Right));
  m.SetRight(MinMax(m.Right(), mm.Right, maxH - m.Left()));
  m.SetTop(MinMax(m.Top(), Header(), maxV - Footer()));
  m.SetBottom(MinMax(m.Bottom(), Footer(), maxV - Header()));
}

// Compares the stored portrait size in tenths of a millimetre, so turning the page does not change
// the paper. 8500 by 11000 in inches becomes 2159 by 2794; a size without a row gets the
// user-defined id.
void TdxPrinterPage::FindDMPaperBySize() {
  TPoint size = GetPageSizeLoMetric();
  int row = ::GetPapers()->IndexOfSize(size.X, size.Y);
  FDMPaper = row >= 0 ? ::GetPapers()->Items(row)->DMPaper() : DMPAPER_USER;
}

// Codes outside the low six bits do not raise the event, nor does a locked page.
void TdxPrinterPage::PageParamsChanged(int UpdateCodes) {
  if (!IsUpdateLocked() && (UpdateCodes & 0x3F)) DoPageParamsChanged();
}

void TdxPrinterPage::DoPageParamsChanged() {
  if (OnPageParamsChanged) OnPageParamsChanged(this);
}

// The end of the chain for changes of the page and its objects: the event is raised here instead
// of being passed on.
void TdxPrinterPage::DoChange() {
  if (!IsUpdateLocked() && OnChange) OnChange(this);
}

// On release the page parameters are reported before the inherited call reports the general
// change.
void TdxPrinterPage::LockUpdate(bool Locked) {
  if (!Locked) PageParamsChanged(ucAll);
  inherited::LockUpdate(Locked);
}

// ---------------------------------------------------------------------------------------------
// Geometry

TPoint TdxPrinterPage::GetOrientedPageSize() const {
  TPoint s = FPageSize->Point();
  return FOrientation == poLandscape ? TPoint(s.Y, s.X) : s;
}

void TdxPrinterPage::SetOrientedPageSize(TPoint Size) {
  FPageSize->SetPoint(FOrientation == poLandscape ? TPoint(Size.Y, Size.X) : Size);
}

// To tenths of a millimetre by way of thousandths: 500 in inches becomes 12700, then 127.
int TdxPrinterPage::ToLoMetric(int Value) const {
  if (GetEffectiveUnits() == muInches) Value = ToMillimeters(Value);
  return MulDiv(Value, 1, 100);
}

TPoint TdxPrinterPage::GetPageSizeLoMetric() const {
  TPoint s = FPageSize->Point();
  return TPoint(ToLoMetric(s.X), ToLoMetric(s.Y));
}

TPoint TdxPrinterPage::GetOrientedPageSizeLoMetric() const {
  TPoint s = GetOrientedPageSize();
  return TPoint(ToLoMetric(s.X), ToLoMetric(s.Y));
}

TRect TdxPrinterPage::GetMarginsLoMetric() const {
  TRect m = FMargins->Rect();
  return TRect(ToLoMetric(m.Left), ToLoMetric(m.Top), ToLoMetric(m.Right), ToLoMetric(m.Bottom));
}

TRect TdxPrinterPage::GetMinMarginsLoMetric() const {
  TRect m = FMinMargins->Rect();
  return TRect(ToLoMetric(m.Left), ToLoMetric(m.Top), ToLoMetric(m.Right), ToLoMetric(m.Bottom));
}

// The strip between the header distance and the top margin. On a portrait Letter page with default
// settings in inches it is 500, 250, 8000, 500.
TRect TdxPrinterPage::GetHeaderRect() const {
  TPoint s = GetOrientedPageSize();
  return TRect(FMargins->Left(), Header(), s.X - FMargins->Right(), FMargins->Top());
}

// Both edges are measured from the bottom: with the same defaults, 11000 - 500 = 10500 and 11000 -
// 250 = 10750.
TRect TdxPrinterPage::GetFooterRect() const {
  TPoint s = GetOrientedPageSize();
  return TRect(FMargins->Left(), s.Y - FMargins->Bottom(), s.X - FMargins->Right(), s.Y - Footer());
}

namespace {
// Converts each edge by itself, so widths and heights follow from the rounded edges.
TRect LoMetricRect(const TdxPrinterPage* Page, const TRect& R) {
  return TRect(Page->ToLoMetric(R.Left), Page->ToLoMetric(R.Top), Page->ToLoMetric(R.Right),
               Page->ToLoMetric(R.Bottom));
}
} // namespace

TRect TdxPrinterPage::GetHeaderRectLoMetric() const { return LoMetricRect(this, GetHeaderRect()); }
TRect TdxPrinterPage::GetFooterRectLoMetric() const { return LoMetricRect(this, GetFooterRect()); }

TRect TdxPrinterPage::GetContentRectLoMetric() const {
  TPoint s = GetOrientedPageSize();
  return LoMetricRect(this, TRect(FMargins->Left(), FMargins->Top(), s.X - FMargins->Right(),
                                  s.Y - FMargins->Bottom()));
}

// Uses the screen's vertical resolution on both axes, or 96 when no screen context can be had. At
// 96, a default Letter page with edges 127, 127, 2032, 2667 gives 48, 48, 768, 1008.
TRect TdxPrinterPage::GetContentRectPixels() const {
  HDC dc = GetDC(nullptr);
  int ppi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  TRect r = GetContentRectLoMetric();
  return TRect(MulDiv(r.Left, ppi, 254), MulDiv(r.Top, ppi, 254), MulDiv(r.Right, ppi, 254),
               MulDiv(r.Bottom, ppi, 254));
}

// Without a usable printer there is nothing to compare with, and the answer is true. Otherwise the
// left and top unprintable offsets also stand for the right and bottom edges.
bool TdxPrinterPage::MarginsInPrintableArea() const {
  if (!IsPrinterAvailable(false)) return true;
  TdxPrintDevice* device = GetPrintDevice();
  HDC dc = device->GetHandle();
  // Device pixels to tenths of a millimetre: 100 pixels at 600 per inch give 42.
  int offX = MulDiv(device->GetPhysicalOffset(0), 254, GetDeviceCaps(dc, LOGPIXELSX));
  int offY = MulDiv(device->GetPhysicalOffset(1), 254, GetDeviceCaps(dc, LOGPIXELSY));
  TRect m = GetMarginsLoMetric();
  return m.Left >= offX && m.Right >= offX && m.Top >= offY && m.Bottom >= offY;
}

void TdxPrinterPage::ApplyToPrintDevice() const {
  TdxPrintDevice* device = GetPrintDevice();
  // Grey shading prints in black and white; without it the colour the printer is set to (in its
  // properties dialog, say) stands.
  if (FGrayShading) device->SetColor(false);
  device->SetOrientation(FOrientation);
  device->SetPaper(FDMPaper);
  if (FDMPaper > 255) {
    if (TStringList* papers = device->GetPapers()) {
      // Asked after SetPaper, so this is the entry the device settled on; the index is checked
      // because it may be missing from the list.
      int index = device->GetPaperIndex();
      if (index >= 0 && index < papers->Count()) {
        // A local copy, because SetCustomPaperSize writes the limited dimensions back into its
        // arguments.
        TPoint size = static_cast<TdxPaperInfo*>(papers->Objects(index))->Size();
        device->SetCustomPaperSize(size.X, size.Y);
      }
    }
  }
  // A tray the page names; on automatic selection the tray the printer is set to stands.
  if (FPaperSource != AutoBin) device->SetBin(FPaperSource);
}

// ---------------------------------------------------------------------------------------------
// Assignment, comparison, stream form

void TdxPrinterPage::DoAssign(TdxBaseObject* Source) {
  // Lets SetOrientation store the value without turning margins, which arrive already turned. The
  // flag returns to its former value even if a copy step raises.
  TRestoreOnExit<bool> restore(FAssigning);
  FAssigning = true;
  inherited::DoAssign(Source);
  auto* source = dynamic_cast<TdxPrinterPage*>(Source);
  if (!source) return;
  FCenterOnPageH = source->FCenterOnPageH;
  FCenterOnPageV = source->FCenterOnPageV;
  // The units first: the paper's size then comes in them, not rounded through the others.
  SetMeasurementUnits(source->FMeasurementUnits);
  SetDMPaper(source->FDMPaper);
  FGrayShading = source->FGrayShading;
  // The source's lengths are in the units it last took; a page of the locale's units made since
  // the locale changed (the default page is made once) takes them converted to its own.
  const TdxMeasurementUnits theirs = source->FLastMeasurementUnits, ours = GetEffectiveUnits();
  auto length = [theirs, ours](int V) {
    return theirs == ours ? V : ours == muInches ? ToInches(V) : ToMillimeters(V);
  };
  auto rect = [&](const TRect& R) {
    return TRect(length(R.Left), length(R.Top), length(R.Right), length(R.Bottom));
  };
  // The minimums go first because they are the lower bounds of the margins that follow.
  FMinMargins->SetRect(rect(source->FMinMargins->Rect()));
  FMargins->SetRect(rect(source->FMargins->Rect()));
  SetHeader(length(source->Header()));
  SetFooter(length(source->Footer()));
  // Ids from DMPAPER_USER up have no fixed size to look up, so the source's page size is taken
  // over, converted if necessary. Smaller ids rely on the size SetDMPaper found.
  if (FDMPaper >= DMPAPER_USER) {
    const TPoint size = source->FPageSize->Point();
    FPageSize->SetPoint(TPoint(length(size.X), length(size.Y)));
  }
  SetOrientation(source->FOrientation);
  FPageHeader->Assign(source->FPageHeader.get());
  FPageFooter->Assign(source->FPageFooter.get());
  FPageOrder = source->FPageOrder;
  SetPaperSource(source->FPaperSource);
  FReverseTitlesOnEvenPages = source->FReverseTitlesOnEvenPages;
  FScaleMode = source->FScaleMode;
  // Each writer also sets the scale mode, so the one belonging to the source's mode must come
  // last. In fit mode the factor is written first and the two page counts end on fit; otherwise
  // the factor ends on adjust.
  if (source->FScaleMode == smFit) {
    SetScaleFactor(source->FScaleFactor);
    SetFitToPagesByWide(source->FFitToPagesByWide);
    SetFitToPagesByTall(source->FFitToPagesByTall);
  } else {
    SetFitToPagesByWide(source->FFitToPagesByWide);
    SetFitToPagesByTall(source->FFitToPagesByTall);
    SetScaleFactor(source->FScaleFactor);
  }
}

// A null or non-page argument, or a page of a different class, is unequal. Lengths are compared as
// stored, without converting units.
bool TdxPrinterPage::IsEqual(const TdxBaseObject* Other) const {
  auto* o = dynamic_cast<const TdxPrinterPage*>(Other);
  return o && o->ClassType() == ClassType() && Background()->IsEqual(o->Background()) &&
         FCenterOnPageH == o->FCenterOnPageH && FCenterOnPageV == o->FCenterOnPageV &&
         FPageOrder == o->FPageOrder && FGrayShading == o->FGrayShading &&
         FScaleFactor == o->FScaleFactor &&
         FReverseTitlesOnEvenPages == o->FReverseTitlesOnEvenPages &&
         FMargins->Rect() == o->FMargins->Rect() && FMinMargins->Rect() == o->FMinMargins->Rect() &&
         FPageSize->Point() == o->FPageSize->Point() && FMeasurementUnits == o->FMeasurementUnits &&
         FOrientation == o->FOrientation && FDMPaper == o->FDMPaper &&
         FPaperSource == o->FPaperSource &&
         FPageHeader->ClassType() == o->FPageHeader->ClassType() &&
         FPageFooter->ClassType() == o->FPageFooter->ClassType() &&
         FHeaderFooter->Rect() == o->FHeaderFooter->Rect();
}

// Both unit values are stored as extra properties. Each reader ends with UpdateDefaultUnits, which
// converts once the two together show default units with lengths in the other system.
void TdxPrinterPage::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // A page saved with default units on a machine of the other measurement system.
  auto afterRead = [this] { UpdateDefaultUnits(); };
  Filer->DefineProperty(
      "_dxMeasurementUnits_",
      [this, afterRead](TReader* R) {
        int v = R->ReadInteger();
        // A number outside the enumeration falls back to the default units.
        FMeasurementUnits =
            v >= muDefault && v <= muMillimeters ? TdxMeasurementUnits(v) : muDefault;
        afterRead();
      },
      [this](TWriter* W) { W->WriteInteger(FMeasurementUnits); }, true);
  Filer->DefineProperty(
      "_dxLastMU_",
      [this, afterRead](TReader* R) {
        int v = R->ReadInteger();
        // An unknown number counts as the present units, so no conversion follows from it.
        FLastMeasurementUnits =
            v == muInches || v == muMillimeters ? TdxMeasurementUnits(v) : GetEffectiveUnits();
        afterRead();
      },
      [this](TWriter* W) { W->WriteInteger(FLastMeasurementUnits); }, true);
}

void TdxPrinterPage::LoadFromStream(TStream* Stream) {
  {
    // Outside data is read into a scratch page of this class first: a stream that cannot be
    // read (a damaged background picture, say) raises and leaves this page as it was.
    Int64 start = Stream->Position();
    std::unique_ptr<TdxBaseObject> scratch = TClassRef<TdxBaseObject>(ClassType()).Create();
    // The qualified call bypasses this override, which would otherwise create another scratch
    // page, and so on without end.
    scratch->TdxBaseObject::LoadFromStream(Stream);
    Stream->SetPosition(start);
  }
  {
    TPageUpdate update(this);
    // Declared after the bracket and so destroyed before it: the loading flag is already back when
    // the bracket ends and notifications can go out.
    TRestoreOnExit<bool> restore(FLoading);
    FLoading = true;
    inherited::LoadFromStream(Stream);
  }
  // The limits that loading bypasses are applied afterwards, when all values are present and can
  // be checked against each other.
  Validate();
}

void TdxPrinterPage::Validate() {
  TPageUpdate update(this);
  TPoint s = FPageSize->Point();
  // The size comes first, as in PageSizeChanged, and the margins are fitted to it below.
  FPageSize->SetPoint(TPoint(std::max(s.X, GetMinPageSize()), std::max(s.Y, GetMinPageSize())));
  TRect mm = FMinMargins->Rect();
  FMinMargins->SetRect(TRect(std::max(mm.Left, 0), std::max(mm.Top, 0), std::max(mm.Right, 0),
                             std::max(mm.Bottom, 0)));
  // Not a no-op: writing the value back through the writer raises a negative distance to 0.
  SetHeader(Header());
  SetFooter(Footer());
  FixMinMargins();
  FixMargins();
  SetScaleFactor(FScaleFactor);
  SetPaperSource(FPaperSource);
}

// ---------------------------------------------------------------------------------------------

TdxPrinterPage* GetDefaultPrinterPage() {
  // Made on the first call and kept until the process ends; callers get a pointer they do not own.
  // The flag is raised only while the constructor and the default settings run, so later pages
  // copy this one.
  static std::unique_ptr<TdxPrinterPage> page = [] {
    TRestoreOnExit<bool> restore(GCreatingDefaultPage);
    GCreatingDefaultPage = true;
    auto p = std::make_unique<TdxPrinterPage>();
    p->RestoreDefaultSettings();
    return p;
  }();
  return page.get();
}

// Resets the existing page in place, so pointers to it stay valid.
void ResetDefaultPrinterPage() { GetDefaultPrinterPage()->RestoreDefaultSettings(); }

// The larger of the printer's unprintable offset and the page's own minimum, per side and in the
// page's units. Without a usable printer the page's minimums are the answer. Note the argument
// order: left, right, top, bottom.
void GetPrinterMinMargins(const TdxPrinterPage* Page, int& Left, int& Right, int& Top,
                          int& Bottom) {
  Left = Right = Top = Bottom = 0;
  if (IsPrinterAvailable(false)) {
    TdxPrintDevice* device = GetPrintDevice();
    HDC dc = device->GetHandle();
    // Pixels to thousandths of an inch: 150 pixels at 600 per inch give 250, which becomes 6350 on
    // a metric page.
    Left = MulDiv(device->GetPhysicalOffset(0), 1000, GetDeviceCaps(dc, LOGPIXELSX));
    Top = MulDiv(device->GetPhysicalOffset(1), 1000, GetDeviceCaps(dc, LOGPIXELSY));
    if (Page->GetEffectiveUnits() == muMillimeters) {
      Left = ToMillimeters(Left);
      Top = ToMillimeters(Top);
    }
    Right = Left;
    Bottom = Top;
  }
  TRect mm = Page->MinMargins()->Rect();
  Left = std::max(Left, mm.Left);
  Top = std::max(Top, mm.Top);
  Right = std::max(Right, mm.Right);
  Bottom = std::max(Bottom, mm.Bottom);
}
