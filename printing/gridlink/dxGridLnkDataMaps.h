#pragma once
// The data maps: for each family of editor properties, the report data item a grid value prints
// as, and how it is filled from a record so that it prints the way the editor paints (a string,
// a check mark, a picture, an image with a description). Maps are classes only; their operations
// are class methods on the class side. TdxGridColumnTypeMaps finds the map of a column's
// properties by the properties' class (nearest ancestor, the later registration among equal
// ones).

#include "grid/foundation/cxStyles.h"
#include "platform/gdi/Graphics.h"
#include "printing/engine/dxBase.h"
#include "printing/engine/dxPSReportCells.h"

class TcxCustomEditProperties;
class TcxCustomGridRecord;
class TcxCustomGridTableItem;
class TAbstractdxReportCellData;
class TdxGridReportLink;
class TdxCustomGridTableViewAdapter;
class TPicture;

// What the formatters apply to a report item: sides (1 left, 2 top, 4 right, 8 bottom), the font
// styles added to the style's font, transparency, and the style's drawing values.
struct TdxGridItemParams {
  int CellSides = 0;
  TFontStyles FontStyle;
  bool Transparent = false;
  TBitmap* Bitmap = nullptr;
  TColor Color = clDefault;
  TFont* Font = nullptr;
  TColor TextColor = clDefault;
  void SetViewParams(const TcxViewStyleParams& AParams) {
    Bitmap = AParams.Bitmap;
    Color = AParams.Color;
    Font = AParams.Font;
    TextColor = AParams.TextColor;
  }
};

// Everything a map fills an item from.
struct TdxPSDataMapContext {
  TdxGridReportLink* ReportLink = nullptr;
  TdxCustomGridTableViewAdapter* Adapter = nullptr;
  HDC DC = 0;
  TdxGridItemParams* Params = nullptr; // applied by the formatter right after; a map may change it
  TcxCustomGridRecord* Record = nullptr;
  TcxCustomGridTableItem* Column = nullptr;
  // The column's editor properties for the record, through the adapter.
  TcxCustomEditProperties* Properties() const;
};

// The class side of the maps.
struct TdxPSDataMapSide : TdxClassMapItemSide {
  virtual bool CanMeasureWidth(TcxCustomEditProperties* AProperties) const = 0;
  virtual void FillData(const TdxPSDataMapContext& AContext,
                        TAbstractdxReportCellData* AItem) const = 0;
  virtual TdxReportItemClass DataClass(TcxCustomEditProperties* AProperties) const = 0;
  virtual TClass PropertiesClass() const = 0;
};
template <class C> struct TdxPSDataMapSideFor : TdxPSDataMapSide {
  TClass PairClass() const override { return C::PairClass(); }
  bool CanMeasureWidth(TcxCustomEditProperties* AProperties) const override {
    return C::CanMeasureWidth(AProperties);
  }
  void FillData(const TdxPSDataMapContext& AContext,
                TAbstractdxReportCellData* AItem) const override {
    C::FillData(AContext, AItem);
  }
  TdxReportItemClass DataClass(TcxCustomEditProperties* AProperties) const override {
    return C::DataClass(AProperties);
  }
  TClass PropertiesClass() const override { return C::PropertiesClass(); }
};

// Every map class declares its own PairClass (its PropertiesClass) and what it changes.
#define DX_DATA_MAP(Name, Parent)                                                                  \
  class Name : public Parent {                                                                     \
    DECLARE_CLASS(Name, Parent)                                                                    \
  public:                                                                                          \
    static TClass PairClass() { return PropertiesClass(); }                                        \
    static TClass PropertiesClass();

class TdxPSCustomDataMap : public TdxCustomClassMapItem {
  DECLARE_CLASS(TdxPSCustomDataMap, TdxCustomClassMapItem)
public:
  using ClassSide = TdxPSDataMapSide;
  template <class C> using ClassSideFor = TdxPSDataMapSideFor<C>;
  static TClass PairClass() { return PropertiesClass(); }
  static TClass PropertiesClass();
  static bool CanMeasureWidth(TcxCustomEditProperties*) { return true; }
  static void FillData(const TdxPSDataMapContext&, TAbstractdxReportCellData*) {}
  static TdxReportItemClass DataClass(TcxCustomEditProperties*);
};
using TdxPSDataMapClass = TClassRef<TdxPSCustomDataMap>;

DX_DATA_MAP(TdxPSTextDataMap, TdxPSCustomDataMap)
static void FillData(const TdxPSDataMapContext& AContext, TAbstractdxReportCellData* AItem);
static TdxReportItemClass DataClass(TcxCustomEditProperties*);
}
;

DX_DATA_MAP(TdxPSMemoDataMap, TdxPSTextDataMap)
static bool CanMeasureWidth(TcxCustomEditProperties*) { return false; }
static void FillData(const TdxPSDataMapContext& AContext, TAbstractdxReportCellData* AItem);
}
;

DX_DATA_MAP(TdxPSHyperLinkDataMap, TdxPSTextDataMap)
static void FillData(const TdxPSDataMapContext& AContext, TAbstractdxReportCellData* AItem);
}
;

DX_DATA_MAP(TdxPSCheckDataMap, TdxPSCustomDataMap)
static void FillData(const TdxPSDataMapContext& AContext, TAbstractdxReportCellData* AItem);
static TdxReportItemClass DataClass(TcxCustomEditProperties*);
}
;

DX_DATA_MAP(TdxPSGraphicDataMap, TdxPSCustomDataMap)
static void FillData(const TdxPSDataMapContext& AContext, TAbstractdxReportCellData* AItem);
static TdxReportItemClass DataClass(TcxCustomEditProperties*);
static TGraphicClass GraphicClass();
// The class the image properties name, else GraphicClass.
static TGraphicClass GetGraphicClass(TcxCustomEditProperties* AProperties);
}
;

// Registered only during a build that prints graphics as text.
DX_DATA_MAP(TdxPSGraphicAsTextDataMap, TdxPSCustomDataMap)
static void FillData(const TdxPSDataMapContext& AContext, TAbstractdxReportCellData* AItem);
static TdxReportItemClass DataClass(TcxCustomEditProperties*);
}
;

DX_DATA_MAP(TdxPSImageDataMap, TdxPSTextDataMap)
static void FillData(const TdxPSDataMapContext& AContext, TAbstractdxReportCellData* AItem);
static TdxReportItemClass DataClass(TcxCustomEditProperties*);
}
;

// The blob maps: the blob map answers with the map its paint style links to.
DX_DATA_MAP(TdxPSBlobDefaultDataMap, TdxPSTextDataMap)
static void FillData(const TdxPSDataMapContext& AContext, TAbstractdxReportCellData* AItem);
}
;

DX_DATA_MAP(TdxPSBlobTextDataMap, TdxPSTextDataMap)
static bool CanMeasureWidth(TcxCustomEditProperties*) { return false; }
static void FillData(const TdxPSDataMapContext& AContext, TAbstractdxReportCellData* AItem);
}
;

DX_DATA_MAP(TdxPSBlobPictureDataMap, TdxPSCustomDataMap)
static void FillData(const TdxPSDataMapContext& AContext, TAbstractdxReportCellData* AItem);
static TdxReportItemClass DataClass(TcxCustomEditProperties*);
}
;

DX_DATA_MAP(TdxPSBlobDataMap, TdxPSCustomDataMap)
static TdxPSDataMapClass GetLinkedMapClass(TcxCustomEditProperties* AProperties);
static bool CanMeasureWidth(TcxCustomEditProperties* AProperties);
static void FillData(const TdxPSDataMapContext& AContext, TAbstractdxReportCellData* AItem);
static TdxReportItemClass DataClass(TcxCustomEditProperties* AProperties);
}
;
#undef DX_DATA_MAP

// The maps by editor properties class.
class TdxGridColumnTypeMaps : public TdxCustomClassMaps {
  DECLARE_PS_SINGLETON(TdxGridColumnTypeMaps, TdxCustomClassMaps)
public:
  static TdxGridColumnTypeMaps* Instance() {
    return TBasedxPSSingleton::Instance<TdxGridColumnTypeMaps>();
  }
  // Nil for nil properties.
  TdxPSDataMapClass GetMapClass(TcxCustomEditProperties* AProperties) const;
  void RegisterMap(TdxPSDataMapClass AClass) { Register(AClass); }
  void UnregisterMap(TdxPSDataMapClass AClass) { Unregister(AClass); }
};

// The one picture every graphic value of a build is loaded into.
TPicture* dxGridLinkSharedPicture();

void dxGridLinkRegisterDataMaps();
