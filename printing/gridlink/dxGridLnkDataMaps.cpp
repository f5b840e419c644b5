/*
 * Fills report cells from grid values, with the editor properties of the column and record
 * deciding how. A registry finds the map class for a properties class; the map names the report
 * item class, and an item of that class is then filled from the record, column, adapter and link
 * carried in the context. Several maps build on the text fill: they run it first and then
 * overwrite parts of its result, so that order matters. The blob map fills nothing itself but
 * forwards to one of three linked maps picked by paint style. Graphic cells are loaded through one
 * picture shared by the whole program.
 */
#include "printing/gridlink/dxGridLnkDataMaps.h"

#include <memory>

#include "grid/editors-advanced/cxBlobEdit.h"
#include "grid/editors-advanced/cxHyperLinkEdit.h"
#include "grid/editors-advanced/cxImage.h"
#include "grid/editors-advanced/cxImageComboBox.h"
#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxEdit.h"
#include "grid/editors/cxMemo.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridCellData.h"
#include "grid/views/cxGridCustomTableView.h"
#include "platform/rtl/Variants.h"
#include "printing/engine/dxPSReportCellData.h"
#include "printing/gridlink/dxGridLnk.h"
#include "printing/gridlink/dxGridLnkAdapters.h"

IMPLEMENT_CLASS(TdxPSCustomDataMap, TdxCustomClassMapItem)
IMPLEMENT_CLASS(TdxPSTextDataMap, TdxPSCustomDataMap)
IMPLEMENT_CLASS(TdxPSMemoDataMap, TdxPSTextDataMap)
IMPLEMENT_CLASS(TdxPSHyperLinkDataMap, TdxPSTextDataMap)
IMPLEMENT_CLASS(TdxPSCheckDataMap, TdxPSCustomDataMap)
IMPLEMENT_CLASS(TdxPSGraphicDataMap, TdxPSCustomDataMap)
IMPLEMENT_CLASS(TdxPSGraphicAsTextDataMap, TdxPSCustomDataMap)
IMPLEMENT_CLASS(TdxPSImageDataMap, TdxPSTextDataMap)
IMPLEMENT_CLASS(TdxPSBlobDefaultDataMap, TdxPSTextDataMap)
IMPLEMENT_CLASS(TdxPSBlobTextDataMap, TdxPSTextDataMap)
IMPLEMENT_CLASS(TdxPSBlobPictureDataMap, TdxPSCustomDataMap)
IMPLEMENT_CLASS(TdxPSBlobDataMap, TdxPSCustomDataMap)
IMPLEMENT_CLASS(TdxGridColumnTypeMaps, TdxCustomClassMaps)

TdxGridColumnTypeMaps::TdxGridColumnTypeMaps(TInstanceKey Key) : TdxCustomClassMaps(Key) {}

// Null properties give a nil class, so the result has to be tested before a map is called through
// it.
TdxPSDataMapClass TdxGridColumnTypeMaps::GetMapClass(TcxCustomEditProperties* AProperties) const {
  if (!AProperties) return nullptr;
  return TdxPSDataMapClass(GetMapItemClass(AProperties->ClassType()).Class());
}

// Made at the first call and owned by the static pointer, so callers must not delete it. Its
// content lasts only until the next graphic fill loads or clears it.
TPicture* dxGridLinkSharedPicture() {
  static const std::unique_ptr<TPicture> picture = std::make_unique<TPicture>();
  return picture.get();
}

// The three maps the blob map links to are left out because they name no properties class to be
// found by. The graphic-as-text map is left out too: it names the same properties class as the
// graphic map and would compete with it for image columns.
void dxGridLinkRegisterDataMaps() {
  TdxGridColumnTypeMaps* maps = TdxGridColumnTypeMaps::Instance();
  maps->RegisterMap(TdxPSDataMapClass::Of<TdxPSCustomDataMap>());
  maps->RegisterMap(TdxPSDataMapClass::Of<TdxPSTextDataMap>());
  maps->RegisterMap(TdxPSDataMapClass::Of<TdxPSMemoDataMap>());
  maps->RegisterMap(TdxPSDataMapClass::Of<TdxPSHyperLinkDataMap>());
  maps->RegisterMap(TdxPSDataMapClass::Of<TdxPSCheckDataMap>());
  maps->RegisterMap(TdxPSDataMapClass::Of<TdxPSGraphicDataMap>());
  maps->RegisterMap(TdxPSDataMapClass::Of<TdxPSImageDataMap>());
  maps->RegisterMap(TdxPSDataMapClass::Of<TdxPSBlobDataMap>());
}

// The record is passed along with the column, so the adapter can answer with different properties
// for different records of one column.
TcxCustomEditProperties* TdxPSDataMapContext::Properties() const {
  return Adapter->GetItemProperties(Column, Record);
}

namespace {

// Anything but right and centre becomes left.
TdxTextAlignX AlignX(TAlignment A) {
  switch (A) {
  case taRightJustify: return taRight;
  case taCenter: return taCenterX;
  default: return taLeft;
  }
}

// Anything but bottom and centre becomes top.
TdxTextAlignY AlignY(TcxEditVertAlignment A) {
  switch (A) {
  case taBottomJustify: return taBottom;
  case taVCenter: return taCenterY;
  default: return taTop;
  }
}

// The record's raw value, not its display text: the graphic map loads a picture from it and the
// image map looks up its combo box item by it.
Variant ValueOf(const TdxPSDataMapContext& C) { return C.Record->GetValue(C.Column->Index()); }

} // namespace

// ---------------------------------------------------------------------------------------------
TClass TdxPSCustomDataMap::PropertiesClass() { return TcxCustomEditProperties::StaticClass(); }
TdxReportItemClass TdxPSCustomDataMap::DataClass(TcxCustomEditProperties*) {
  return TdxReportItemClass::Of<TAbstractdxReportCellData>();
}

// ---------------------------------------------------------------------------------------------
TClass TdxPSTextDataMap::PropertiesClass() { return TcxCustomTextEditProperties::StaticClass(); }
TdxReportItemClass TdxPSTextDataMap::DataClass(TcxCustomEditProperties*) {
  return TdxReportItemClass::Of<TdxReportCellString>();
}

// An item that is not a string cell is left untouched. Descendants call this first and then change
// what differs, so whatever is set here acts as their default.
void TdxPSTextDataMap::FillData(const TdxPSDataMapContext& C, TAbstractdxReportCellData* AItem) {
  auto* item = dynamic_cast<TdxReportCellString*>(AItem);
  if (!item) return;
  const TcxGridCellData cell(C.Record, C.Column, C.Properties());
  item->SetText(cell.DisplayText());
  item->SetEndEllipsis(C.Adapter->CellEndEllipsis());
  // Auto height alone decides on wrapping here. With it off, a cell whose editor aligns to the
  // bottom still gets centred text; with it on, the same cell gets taBottom.
  const bool wrap = C.Adapter->CellAutoHeight();
  item->SetMultiline(wrap);
  item->SetTextAlignX(AlignX(cell.AlignmentHorz()));
  // A single line stands in the middle; wrapped text where the editor puts it.
  item->SetTextAlignY(wrap && cell.Properties() ? AlignY(cell.AlignmentVert()) : taCenterY);
}

// ---------------------------------------------------------------------------------------------
TClass TdxPSMemoDataMap::PropertiesClass() { return TcxCustomMemoProperties::StaticClass(); }

// Memo text wraps even when the adapter's cell auto height is off. The vertical alignment stays as
// the text fill chose it, so in that case the wrapped text is centred. AItem must not be null, as
// it is used here without a cast.
void TdxPSMemoDataMap::FillData(const TdxPSDataMapContext& C, TAbstractdxReportCellData* AItem) {
  TdxPSTextDataMap::FillData(C, AItem);
  AItem->SetMultiline(true);
  if (auto* memo = dynamic_cast<TcxCustomMemoProperties*>(C.Properties()))
    AItem->SetTextAlignX(AlignX(memo->MemoAlignment()));
}

// ---------------------------------------------------------------------------------------------
TClass TdxPSHyperLinkDataMap::PropertiesClass() {
  return TcxCustomHyperLinkEditProperties::StaticClass();
}

void TdxPSHyperLinkDataMap::FillData(const TdxPSDataMapContext& C,
                                     TAbstractdxReportCellData* AItem) {
  TdxPSTextDataMap::FillData(C, AItem);
  // The look goes into the caller's style parameters, not into the item, so it shows only if the
  // caller applies Params after this fill.
  C.Params->FontStyle.Include(fsUnderline);
  if (auto* link = dynamic_cast<TcxCustomHyperLinkEditProperties*>(C.Properties()))
    C.Params->TextColor = link->LinkColor();
}

// ---------------------------------------------------------------------------------------------
TClass TdxPSCheckDataMap::PropertiesClass() { return TcxCustomCheckBoxProperties::StaticClass(); }
TdxReportItemClass TdxPSCheckDataMap::DataClass(TcxCustomEditProperties*) {
  return TdxReportItemClass::Of<TdxReportCellCheckImage>();
}

// Both the item and the properties must be of the check box kind; otherwise the item keeps the
// state it came with.
void TdxPSCheckDataMap::FillData(const TdxPSDataMapContext& C, TAbstractdxReportCellData* AItem) {
  auto* item = dynamic_cast<TdxReportCellCheckImage*>(AItem);
  auto* props = dynamic_cast<TcxCustomCheckBoxProperties*>(C.Properties());
  if (!item || !props) return;
  const TcxCheckBoxState state =
      TcxCheckBoxState(int(TcxGridCellData(C.Record, C.Column, props).DrawnValue()));
  // The null style matters only for a grayed state. Grayed with nssGrayedChecked prints disabled
  // and checked, with nssInactive disabled and unchecked, and with another style enabled and
  // unchecked. A checked state is enabled and checked under each style.
  const TcxCheckBoxNullValueShowingStyle nullStyle = props->NullStyle();
  const bool grayed = state == cbsGrayed;
  item->SetEnabled(!(grayed && (nullStyle == nssInactive || nullStyle == nssGrayedChecked)));
  item->SetChecked(state == cbsChecked || (grayed && nullStyle == nssGrayedChecked));
  item->SetFlatBorder(C.ReportLink->OptionsRefinements()->FlatCheckMarks());
  // A missing or empty glyph leaves the item's own check mark in place.
  TBitmap* glyph = props->GlyphIfAny();
  if (glyph && !glyph->Empty()) {
    item->SetGlyphCount(props->GlyphCount());
    item->SetGlyph(glyph);
  }
  item->SetMultiline(props->MultiLine());
  item->SetTextAlignX(AlignX(props->Alignment()->Horz()));
  item->SetTextAlignY(taCenterY);
}

// ---------------------------------------------------------------------------------------------
TClass TdxPSGraphicDataMap::PropertiesClass() { return TcxCustomImageProperties::StaticClass(); }
TdxReportItemClass TdxPSGraphicDataMap::DataClass(TcxCustomEditProperties*) {
  return TdxReportItemClass::Of<TdxReportCellGraphic>();
}
TGraphicClass TdxPSGraphicDataMap::GraphicClass() { return TGraphicClass::Of<TBitmap>(); }
// The class named by the image properties wins; TBitmap serves when they name none or the
// properties are of another kind.
TGraphicClass TdxPSGraphicDataMap::GetGraphicClass(TcxCustomEditProperties* AProperties) {
  auto* image = dynamic_cast<TcxCustomImageProperties*>(AProperties);
  return image && image->GraphicClass() ? image->GraphicClass() : GraphicClass();
}

void TdxPSGraphicDataMap::FillData(const TdxPSDataMapContext& C, TAbstractdxReportCellData* AItem) {
  auto* item = dynamic_cast<TdxReportCellGraphic*>(AItem);
  if (!item) return;
  TcxCustomEditProperties* props = C.Properties();
  auto* image = dynamic_cast<TcxCustomImageProperties*>(props);
  const Variant value = ValueOf(C);
  TPicture* picture = dxGridLinkSharedPicture();
  TGraphicClass graphicClass;
  // Only a string value is taken as picture data. For null or any other type the shared picture is
  // cleared, or this cell would show the image of the one filled before it.
  if (VarIsNull(value) || !VarIsStr(value)) {
    picture->SetGraphic(nullptr);
  } else {
    graphicClass = GetGraphicClass(props);
    LoadPictureFromValue(picture, graphicClass, value);
  }
  item->SetImage(picture->Graphic());
  // graphicClass is still nil when nothing was loaded, so an empty cell counts neither as an icon
  // nor as stretched.
  const bool icon = graphicClass && graphicClass.InheritsFrom<TIcon>();
  item->SetTransparent(icon || C.ReportLink->OptionsRefinements()->TransparentGraphics());
  // Icons are never stretched. Stretch with Center gives gdmCenterAndStretchProportional, Stretch
  // alone gdmStretch, Center alone gdmCenter. An icon with both set therefore gets gdmCenter, and
  // with neither set the item keeps its own draw mode.
  const bool stretch = graphicClass && !icon && image && image->Stretch();
  const bool centre = image && image->Center();
  if (stretch) item->SetDrawMode(centre ? gdmCenterAndStretchProportional : gdmStretch);
  else if (centre) item->SetDrawMode(gdmCenter);
}

// ---------------------------------------------------------------------------------------------
TClass TdxPSGraphicAsTextDataMap::PropertiesClass() {
  return TcxCustomImageProperties::StaticClass();
}
TdxReportItemClass TdxPSGraphicAsTextDataMap::DataClass(TcxCustomEditProperties*) {
  return TdxReportItemClass::Of<TdxReportCellString>();
}

// The link's fixed text stands in for the picture; the record's value is not read, so an empty
// image prints the same text.
void TdxPSGraphicAsTextDataMap::FillData(const TdxPSDataMapContext& C,
                                         TAbstractdxReportCellData* AItem) {
  auto* item = dynamic_cast<TdxReportCellString*>(AItem);
  if (!item) return;
  item->SetText(C.ReportLink->OptionsRefinements()->GraphicsText());
  item->SetTextAlignX(taLeft);
  item->SetTextAlignY(taTop);
}

// ---------------------------------------------------------------------------------------------
TClass TdxPSImageDataMap::PropertiesClass() {
  return TcxCustomImageComboBoxProperties::StaticClass();
}
TdxReportItemClass TdxPSImageDataMap::DataClass(TcxCustomEditProperties*) {
  return TdxReportItemClass::Of<TdxReportCellImage>();
}

// The text fill comes first for its alignment and ellipsis; the text and the wrapping it set are
// then replaced from the combo box properties.
void TdxPSImageDataMap::FillData(const TdxPSDataMapContext& C, TAbstractdxReportCellData* AItem) {
  TdxPSTextDataMap::FillData(C, AItem);
  auto* item = dynamic_cast<TdxReportCellImage*>(AItem);
  auto* props = dynamic_cast<TcxCustomImageComboBoxProperties*>(C.Properties());
  if (!item || !props) return;
  item->SetImageList(props->Images());
  // A found item with descriptions switched off gets an empty text, which removes the display text
  // set by the text fill and leaves the image alone.
  if (TcxImageComboBoxItem* found = props->FindItemByValue(ValueOf(C))) {
    item->SetImageIndex(found->ImageIndex());
    item->SetText(props->ShowDescriptions() ? AnsiString(found->Description()) : AnsiString());
  } else {
    item->SetImageIndex(props->DefaultImageIndex());
    if (props->ShowDescriptions()) item->SetText(props->DefaultDescription());
  }
  item->SetImageLayout(props->ImageAlign() == iaRight ? ilImageRight : ilImageLeft);
  item->SetMultiline(props->MultiLineText());
}

// ---------------------------------------------------------------------------------------------
TClass TdxPSBlobDefaultDataMap::PropertiesClass() { return nullptr; }
// Keeps the text fill's layout but takes the text from the record's own display text rather than
// from the cell data built with the blob properties.
void TdxPSBlobDefaultDataMap::FillData(const TdxPSDataMapContext& C,
                                       TAbstractdxReportCellData* AItem) {
  TdxPSTextDataMap::FillData(C, AItem);
  if (auto* item = dynamic_cast<TdxReportCellString*>(AItem))
    item->SetText(C.Record->GetDisplayText(C.Column->Index()));
}

TClass TdxPSBlobTextDataMap::PropertiesClass() { return nullptr; }
// Blob text prints as one line cut with an ellipsis, whatever the adapter says. Both settings must
// follow the text fill, which sets them from the adapter.
void TdxPSBlobTextDataMap::FillData(const TdxPSDataMapContext& C,
                                    TAbstractdxReportCellData* AItem) {
  TdxPSTextDataMap::FillData(C, AItem);
  AItem->SetMultiline(false);
  AItem->SetEndEllipsis(true);
}

TClass TdxPSBlobPictureDataMap::PropertiesClass() { return nullptr; }
TdxReportItemClass TdxPSBlobPictureDataMap::DataClass(TcxCustomEditProperties*) {
  return TdxReportItemClass::Of<TdxReportCellGraphic>();
}
void TdxPSBlobPictureDataMap::FillData(const TdxPSDataMapContext& C,
                                       TAbstractdxReportCellData* AItem) {
  auto* item = dynamic_cast<TdxReportCellGraphic*>(AItem);
  auto* props = dynamic_cast<TcxCustomBlobEditProperties*>(C.Properties());
  if (!item || !props) return;
  // The glyph list holds a closed and an open glyph per kind.
  static constexpr int KindEntry[] = {0, 2, 4, 6, 0}; // bekAuto, bekMemo, bekPict, bekOle, bekBlob
  item->SetImageList(GetBlobEditImages());
  // KindEntry gives the first glyph of a pair and the 1 steps to the second: bekMemo gives 1 + 2 =
  // 3, bekAuto and bekBlob give 1. The table is indexed by the enum's value, so a new or reordered
  // kind needs its entry changed here too.
  item->SetImageIndex(1 + KindEntry[props->BlobEditKind()]);
  item->SetCenter(true);
}

TClass TdxPSBlobDataMap::PropertiesClass() { return TcxCustomBlobEditProperties::StaticClass(); }
// Properties that are null or not of the blob kind fall to the default map, so the result is never
// nil.
TdxPSDataMapClass TdxPSBlobDataMap::GetLinkedMapClass(TcxCustomEditProperties* AProperties) {
  auto* blob = dynamic_cast<TcxCustomBlobEditProperties*>(AProperties);
  switch (blob ? blob->BlobPaintStyle() : bpsDefault) {
  case bpsIcon: return TdxPSDataMapClass::Of<TdxPSBlobPictureDataMap>();
  case bpsText: return TdxPSDataMapClass::Of<TdxPSBlobTextDataMap>();
  default: return TdxPSDataMapClass::Of<TdxPSBlobDefaultDataMap>();
  }
}
bool TdxPSBlobDataMap::CanMeasureWidth(TcxCustomEditProperties* AProperties) {
  return GetLinkedMapClass(AProperties)->CanMeasureWidth(AProperties);
}
// The properties must lead to the same linked map as when DataClass chose the item. If the paint
// style went from bpsIcon to the default in between, the default map would get a graphic item, its
// string casts would fail and the cell would stay unfilled.
void TdxPSBlobDataMap::FillData(const TdxPSDataMapContext& C, TAbstractdxReportCellData* AItem) {
  GetLinkedMapClass(C.Properties())->FillData(C, AItem);
}
TdxReportItemClass TdxPSBlobDataMap::DataClass(TcxCustomEditProperties* AProperties) {
  return GetLinkedMapClass(AProperties)->DataClass(AProperties);
}
