#pragma once
// Fill patterns: the bit patterns report cells fill their backgrounds with, drawn as pattern
// brushes (black pixels take the text colour, white ones the background colour). The fill-
// pattern factory keeps the registered classes and per class a drawing item for the screen and
// one scaled for the printer. Solid and 50% gray are registered from the start.

#include <memory>
#include <vector>

#include "platform/gdi/Graphics.h"
#include "printing/engine/dxPSPatternList.h"
#include "printing/engine/dxPSSngltn.h"

class TdxPSFillPattern : public TPersistent {
  DECLARE_CLASS(TdxPSFillPattern, TPersistent)
public:
  TdxPSFillPattern() = default;
  // One word per row; bit j of row i set paints pixel (j, i) in the background colour.
  virtual std::vector<Word> Bits() const { return {}; }
  virtual void GetDimensions(TPoint& Size) const { Size = TPoint(8, 8); }
  virtual AnsiString Name() const { return AnsiString(); }
  // The renderer aligns the brush origin to each filled area.
  virtual bool IsPatterned() const { return true; }
  virtual bool RequiresScaling() const { return true; }
  virtual bool IsSolid() const { return false; }
};
using TdxPSFillPatternClass = TClassRef<TdxPSFillPattern>;

class TdxPSSolidFillPattern : public TdxPSFillPattern {
  DECLARE_CLASS(TdxPSSolidFillPattern, TdxPSFillPattern)
public:
  TdxPSSolidFillPattern() = default;
  std::vector<Word> Bits() const override { return std::vector<Word>(8, 0); }
  AnsiString Name() const override;
  bool IsPatterned() const override { return false; }
  bool RequiresScaling() const override { return false; }
  bool IsSolid() const override { return true; }
};

class TdxPSGray50FillPattern : public TdxPSFillPattern {
  DECLARE_CLASS(TdxPSGray50FillPattern, TdxPSFillPattern)
public:
  TdxPSGray50FillPattern() = default;
  std::vector<Word> Bits() const override;
  AnsiString Name() const override;
};

class TdxPSFillPatternItem : public TObject {
  DECLARE_CLASS(TdxPSFillPatternItem, TObject)
public:
  TdxPSFillPatternItem();
  ~TdxPSFillPatternItem() override;
  virtual void Initialize(const TdxPSFillPattern& Pattern, bool ForPrinter);
  TBitmap* Bitmap() const { return FBitmap.get(); }
  TBrush* Brush() const { return FBrush.get(); }

private:
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TBrush> FBrush;
};

class TdxPSFillPatternFactory : public TBasedxPSSingleton {
  DECLARE_PS_SINGLETON(TdxPSFillPatternFactory, TBasedxPSSingleton)
public:
  void Register(TdxPSFillPatternClass PatternClass) { FList.Register(PatternClass); }
  template <class T> void Register() { Register(TdxPSFillPatternClass::Of<T>()); }
  int IndexOf(TdxPSFillPatternClass PatternClass) const { return FList.IndexOf(PatternClass); }
  int Count() const { return FList.Count(); }
  TdxPSFillPatternClass Patterns(int Index) const { return FList.Patterns(Index); }
  const TdxPSFillPattern& Pattern(TdxPSFillPatternClass PatternClass) const {
    return FList.Pattern(PatternClass);
  }
  TdxPSFillPatternItem* GetItem(TdxPSFillPatternClass PatternClass, bool ForPrinter) {
    return FList.GetItem(PatternClass, ForPrinter);
  }
  void ResetPrintItems() { FList.ResetPrintItems(); }

protected:
  void InitializeInstance() override;

private:
  TdxPSPatternList<TdxPSFillPattern, TdxPSFillPatternItem> FList;
};

TdxPSFillPatternFactory* GetFillPatternFactory();
