#pragma once
// The paper table: the process-wide list of standard paper sizes keyed by the Windows DMPAPER
// paper ids. The printer page sets its page size from it when its paper id changes and finds
// the id of a size the user typed; the printer's own paper list serves only ids the table does
// not hold. Sizes are portrait (width, height) in tenths of a millimetre unless the label says
// "Rotated" or "Transverse"; the last row, "Custom" (id 256, 0 x 0), stands for every custom
// size (the printer page treats any id of 256 or more as custom).

#include <memory>
#include <vector>

#include "platform/gdi/GdiTypes.h"

constexpr int DMPAPER_USER = 256;

class TdxPaper : public TPersistent {
  DECLARE_CLASS(TdxPaper, TPersistent)
public:
  TdxPaper() = default;
  TdxPaper(int DMPaper, const AnsiString& ShortName, const AnsiString& Name, TPoint Size);

  // From another paper: all values; any other source: the inherited assignment.
  void Assign(TPersistent* Source) override;

  const AnsiString& Name() const { return FName; } // the long label
  void SetName(const AnsiString& Value) { FName = Value; }
  const AnsiString& ShortName() const { return FShortName; }
  void SetShortName(const AnsiString& Value) { FShortName = Value; }
  TPoint Size() const { return FSize; } // X width, Y height, tenths of a millimetre
  void SetSize(TPoint Value) { FSize = Value; }
  int DMPaper() const { return FDMPaper; }
  void SetDMPaper(int Value) { FDMPaper = Value; }

private:
  AnsiString FName;
  AnsiString FShortName;
  TPoint FSize;
  int FDMPaper = 0;
};

class TdxPapers : public TPersistent {
  DECLARE_CLASS(TdxPapers, TPersistent)
public:
  // Filled with the standard rows.
  TdxPapers();
  ~TdxPapers() override;

  // nil empties the table; another table: a copy of each of its rows, in order.
  void Assign(TPersistent* Source) override;

  int Count() const { return int(FItems.size()); }
  TdxPaper* Items(int Index) const; // EListError out of range
  // Index of the first row of that id; -1 when none.
  int IndexOfDMPaper(int Id) const;
  // Index of the first row whose width and height each differ from the given ones (tenths of
  // a millimetre) by less than 2; -1 when none.
  int IndexOfSize(int Width, int Height) const;
  void Clear(); // from the last row to the first
  // Clears the table and appends the standard rows.
  void Fill();

private:
  std::vector<std::unique_ptr<TdxPaper>> FItems;
};

// The one table, created and filled on first use, freed at exit.
TdxPapers* GetPapers();
