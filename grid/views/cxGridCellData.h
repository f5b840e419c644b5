#pragma once
// What a cell of a table item shows and holds: its display text, the value its editor draws,
// its typed value, its alignment and its content style. The view's cells on screen, the report
// link's cells on paper and the export's cells in a file all ask here; each keeps only its own part
// (drawing, report items, writer calls).
//
// A cell is a record and an item (a column, a banded column, a card row) with the editor
// properties its caller takes for it: the item's for that record (its OnGetProperties), or the
// item's actual ones.

#include "grid/editors/cxEdit.h"
#include "grid/foundation/cxStyles.h"
#include "platform/rtl/Variants.h"

class TcxCustomGridRecord;
class TcxCustomGridTableItem;

class TcxGridCellData {
public:
  TcxGridCellData(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                  TcxCustomEditProperties* AProperties)
      : FRecord(ARecord), FItem(AItem), FProperties(AProperties) {}
  // With the properties the item has for the record.
  TcxGridCellData(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem);

  TcxCustomEditProperties* Properties() const { return FProperties; }
  // The record's value of the item.
  Variant Value() const;
  // The text: a text editor's cell (and one without an editor) shows the record's display text
  // (the controller's text, changed by the item's OnGetDisplayText); any other editor what it
  // makes of the value.
  AnsiString DisplayText() const;
  // What the editor is given to draw: the record's display text for an editor that takes texts
  // (value source evsText), the value otherwise.
  Variant DisplayValue() const;
  // What the editor's view data draws: the display value, made into what the properties draw
  // from when they ask for it (a check box: its state).
  Variant DrawnValue() const;
  // The value a typed file holds: an editor whose properties say so (HasNativeValue: numbers,
  // currencies, dates, times) keeps the value; every other cell holds its display text.
  Variant TypedValue() const;
  TAlignment AlignmentHorz() const { return AlignmentHorz(FProperties); }
  TcxEditVertAlignment AlignmentVert() const { return AlignmentVert(FProperties); }
  // The cell's content style as the record shows it unselected: the item's OnGetContentStyle
  // and Content, over the band's (banded columns), over the view's event, parity and Content
  // styles. Selection is the screen's own layer on top.
  void GetContentParams(TcxViewStyleParams& AParams) const;

  // The rules by the properties alone, for callers that settle a column once for its records.
  static bool ShowsRecordText(TcxCustomEditProperties* AProperties);
  // The properties' own answer; false without an editor.
  static bool HasNativeValue(TcxCustomEditProperties* AProperties);
  // DrawnValue of a display value the caller already has (the screen's just formatted text).
  static Variant DrawnValue(TcxCustomEditProperties* AProperties, const Variant& ADisplayValue);
  // The editor's alignment; left and top without an editor.
  static TAlignment AlignmentHorz(TcxCustomEditProperties* AProperties);
  static TcxEditVertAlignment AlignmentVert(TcxCustomEditProperties* AProperties);

private:
  TcxCustomGridRecord* FRecord;
  TcxCustomGridTableItem* FItem;
  TcxCustomEditProperties* FProperties;
};
