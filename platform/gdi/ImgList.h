#pragma once
// Image lists: images of one size with their masks, drawn normal, transparent, as a mask or in
// the disabled look, and the change links through which controls hear of changes.

#include <vector>

#include "platform/classes/Classes.h"
#include "platform/gdi/Graphics.h"

class TCustomImageList;

class TChangeLink : public TObject {
  DECLARE_CLASS(TChangeLink, TObject)
public:
  ~TChangeLink() override;
  TCustomImageList* Sender() const { return FSender; }
  void SetSender(TCustomImageList* Value) { FSender = Value; }
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  virtual void Change();

private:
  TCustomImageList* FSender = nullptr;
  TNotifyEvent FOnChange;
};

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
DECLARE_ENUM_TYPEINFO(TDrawingStyle, dsFocus, dsSelected, dsNormal, dsTransparent)
enum TImageType { itImage, itMask };
DECLARE_ENUM_TYPEINFO(TImageType, itImage, itMask)

// ImageList_Draw styles.
enum : UINT { ILD_NORMAL = 0, ILD_TRANSPARENT = 1, ILD_MASK = 0x10, ILD_IMAGE = 0x20 };

class TCustomImageList : public TComponent {
  DECLARE_CLASS(TCustomImageList, TComponent)
public:
  explicit TCustomImageList(TComponent* AOwner);
  TCustomImageList(int AWidth, int AHeight);
  ~TCustomImageList() override;
  void Assign(TPersistent* Source) override;

  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value); // clears the list
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value); // clears the list
  Integer Count() const { return Integer(FImages.size()); }
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value);
  TColor BlendColor() const { return FBlendColor; }
  void SetBlendColor(TColor Value) { FBlendColor = Value; }
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle Value);
  TImageType ImageType() const { return FImageType; }
  void SetImageType(TImageType Value);
  bool Masked() const { return FMasked; }
  void SetMasked(bool Value) { FMasked = Value; }
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

  // Bitmaps wider than Width add one image per Width pixels. The mask bitmap: white =
  // transparent. Return the index of the first image added.
  int Add(TBitmap* Image, TBitmap* Mask);
  int AddMasked(TBitmap* Image, TColor MaskColor); // MaskColor pixels become transparent
  int AddIcon(TIcon* Image);
  void Insert(int Index, TBitmap* Image, TBitmap* Mask);
  void InsertMasked(int Index, TBitmap* Image, TColor MaskColor);
  void Delete(int Index); // -1 deletes all
  void Clear();
  void Replace(int Index, TBitmap* Image, TBitmap* Mask);
  void ReplaceMasked(int Index, TBitmap* NewImage, TColor MaskColor);
  void Move(int CurIndex, int NewIndex);
  // Strips of a bitmap resource, MaskColor transparent; false when there is no such resource.
  bool ResourceLoad(const AnsiString& ResName, TColor MaskColor);
  bool GetResource(const AnsiString& ResName, int AWidth, TColor MaskColor);

  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);
  void Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle,
            TImageType AImageType, bool Enabled = true);
  // The image on the list's background colour (clBtnFace... as set; white when clNone).
  void GetBitmap(int Index, TBitmap* Image);
  void GetIcon(int Index, TIcon* Image);

  void RegisterChanges(TChangeLink* Value);
  void UnRegisterChanges(TChangeLink* Value);
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  // The ImageList_* drawing of an image: ILD_NORMAL fills transparent pixels with the
  // background colour unless it is clNone; ILD_TRANSPARENT leaves them; ILD_MASK draws the mask.
  void DrawImage(HDC DC, int X, int Y, int Index, UINT Style, bool Enabled);

  // Stored in form descriptions as "Bitmap": the 32-bit image count, then two BMP strips of the
  // images side by side, each after its 32-bit length: the colours, then the mask (white =
  // transparent). Reading replaces the images; unreadable data raises EInvalidGraphic and leaves
  // the list as it was.
  void DefineProperties(TFiler* Filer) override;

protected:
  virtual void Change();

private:
  struct TImage {
    std::vector<uint32_t> Pixels; // 0xFFRRGGBB
    std::vector<bool> Mask;       // true = transparent
  };
  void CheckIndex(int Index, const char* Call) const;
  std::vector<TImage> Split(TBitmap* Image, TBitmap* Mask, bool UseColor, TColor MaskColor);
  HBITMAP MakeBitmap(const std::vector<uint32_t>& Pixels) const;
  Integer FWidth = 16, FHeight = 16;
  TColor FBkColor = clNone, FBlendColor = clNone;
  TDrawingStyle FDrawingStyle = dsNormal;
  TImageType FImageType = itImage;
  bool FMasked = true;
  int FUpdateCount = 0;
  bool FChanged = false;
  std::vector<TImage> FImages;
  std::vector<TChangeLink*> FLinks;
  TNotifyEvent FOnChange;
};

class TImageList : public TCustomImageList {
  DECLARE_CLASS(TImageList, TCustomImageList)
public:
  using TCustomImageList::TCustomImageList;
};

// The flat API over an image list.
using HIMAGELIST = TCustomImageList*;
int ImageList_GetImageCount(HIMAGELIST List);
BOOL ImageList_Draw(HIMAGELIST List, int Index, HDC DC, int X, int Y, UINT Style);
BOOL ImageList_DrawEx(HIMAGELIST List, int Index, HDC DC, int X, int Y, int DX, int DY, COLORREF Bk,
                      COLORREF Fg, UINT Style);
BOOL ImageList_GetIconSize(HIMAGELIST List, int* CX, int* CY);
