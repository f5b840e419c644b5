#pragma once
// Edge patterns: the bit patterns report cells draw their borders with. A pattern is a class
// whose operations describe it; the edge-pattern factory keeps the registered classes and per
// class a drawing item for the screen and one scaled for the printer. The solid pattern is
// registered from the start; the renderer draws solid edges with plain brushes.

#include <memory>

#include "platform/gdi/Graphics.h"
#include "printing/engine/dxPSPatternList.h"
#include "printing/engine/dxPSSngltn.h"

class TdxPSEdgePattern : public TPersistent {
  DECLARE_CLASS(TdxPSEdgePattern, TPersistent)
public:
  TdxPSEdgePattern() = default;
  // The bit mask of the pattern's rows for even (0) and odd (1) columns: bit r set paints row r.
  virtual int Bits(int Index) const;
  virtual AnsiString Name() const { return AnsiString(); }
  virtual bool IsPatterned() const { return true; }
  virtual bool RequiresScaling() const { return true; }
  virtual int Size() const { return 0; } // width and height of the square pattern, pixels
  virtual bool IsSolid() const { return false; }
  // A report item draws Thickness div 2 + 1 pixels outside and (Thickness - 1) div 2 inside.
  virtual int Thickness() const { return 0; }
};
using TdxPSEdgePatternClass = TClassRef<TdxPSEdgePattern>;

class TdxPSSolidEdgePattern : public TdxPSEdgePattern {
  DECLARE_CLASS(TdxPSSolidEdgePattern, TdxPSEdgePattern)
public:
  TdxPSSolidEdgePattern() = default;
  int Bits(int Index) const override;
  AnsiString Name() const override;
  bool IsPatterned() const override { return false; }
  bool RequiresScaling() const override { return false; }
  int Size() const override { return 8; }
  bool IsSolid() const override { return true; }
  int Thickness() const override { return 1; }
};

// Orientation 0: horizontal edges; 1: vertical edges (the pattern transposed).
class TdxPSEdgePatternItem : public TObject {
  DECLARE_CLASS(TdxPSEdgePatternItem, TObject)
public:
  TdxPSEdgePatternItem();
  ~TdxPSEdgePatternItem() override;
  virtual void Initialize(const TdxPSEdgePattern& Pattern, bool ForPrinter);
  TBitmap* Bitmaps(int Orientation) const { return FBitmaps[Orientation & 1].get(); }
  TBrush* Brushes(int Orientation) const { return FBrushes[Orientation & 1].get(); }

private:
  std::unique_ptr<TBitmap> FBitmaps[2];
  std::unique_ptr<TBrush> FBrushes[2];
};

class TdxPSEdgePatternFactory : public TBasedxPSSingleton {
  DECLARE_PS_SINGLETON(TdxPSEdgePatternFactory, TBasedxPSSingleton)
public:
  void Register(TdxPSEdgePatternClass PatternClass) { FList.Register(PatternClass); }
  template <class T> void Register() { Register(TdxPSEdgePatternClass::Of<T>()); }
  int IndexOf(TdxPSEdgePatternClass PatternClass) const { return FList.IndexOf(PatternClass); }
  int Count() const { return FList.Count(); }
  TdxPSEdgePatternClass Patterns(int Index) const { return FList.Patterns(Index); }
  // The class's operations; "Pattern "%s" is not registered" for a class never registered.
  const TdxPSEdgePattern& Pattern(TdxPSEdgePatternClass PatternClass) const {
    return FList.Pattern(PatternClass);
  }
  // Null for null; raises for a class never registered; built on first use per device kind.
  TdxPSEdgePatternItem* GetItem(TdxPSEdgePatternClass PatternClass, bool ForPrinter) {
    return FList.GetItem(PatternClass, ForPrinter);
  }
  // Frees the printer items: the next ones take the current printer's resolution.
  void ResetPrintItems() { FList.ResetPrintItems(); }
  TBitmap* GetBitmap(TdxPSEdgePatternItem* Item, int Orientation) {
    return Item->Bitmaps(Orientation);
  }
  TBrush* GetBrush(TdxPSEdgePatternItem* Item, int Orientation) {
    return Item->Brushes(Orientation);
  }

protected:
  void InitializeInstance() override;

private:
  TdxPSPatternList<TdxPSEdgePattern, TdxPSEdgePatternItem> FList;
};

TdxPSEdgePatternFactory* GetEdgePatternFactory();
