/*
 * Holds the standard paper sizes as a list of paper objects and finds entries by id or by size.
 * Fill turns a constant array of rows into owned TdxPaper objects, and the constructor runs it, so
 * a new table is ready for lookups at once. Both searches scan from the front and return an index
 * that Items turns into a pointer, with -1 standing for no match. GetPapers hands the same table
 * to all its callers, so a change made through it is seen by the others too. Clear, Fill and a
 * copying Assign destroy the paper objects, which ends the life of pointers taken from Items
 * earlier.
 */
#include "printing/engine/dxPrnPg.h"

#include <cstdlib>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS_FACTORY(TdxPaper, TPersistent)
IMPLEMENT_CLASS_FACTORY(TdxPapers, TPersistent)

TdxPaper::TdxPaper(int DMPaper, const AnsiString& ShortName, const AnsiString& Name, TPoint Size)
    : FName(Name), FShortName(ShortName), FSize(Size), FDMPaper(DMPaper) {}

// A null source also fails the cast and goes to the inherited assignment. This differs from
// TdxPapers::Assign, where null is a valid source that empties the table.
void TdxPaper::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TdxPaper*>(Source)) {
    FName = source->FName;
    FShortName = source->FShortName;
    FSize = source->FSize;
    FDMPaper = source->FDMPaper;
    return;
  }
  inherited::Assign(Source);
}

namespace {

// Plain integers and C strings let the whole array be constexpr. The AnsiString and TPoint values
// come into being when Fill builds a TdxPaper from a row, so editing a paper never touches this
// data.
struct TPaperRow {
  int DMPaper;
  const char* ShortName;
  const char* Name;
  // For example, 7 1/4 in is 1841.5 and becomes 1842 (Executive), while 4 3/4 in is 1206.5 and
  // becomes 1206 (Envelope #12). A new inch row has to be rounded the same way, although
  // IndexOfSize would still accept a difference of one unit.
  int Width, Height; // tenths of a millimetre; inch sizes are inch x 254, rounded half to even
};

// "\275" is the Windows-1254 byte of the one-half sign. Every row after id 68 exists only on
// Windows 2000 and later, which is what this program presents itself as.
constexpr TPaperRow PaperRows[] = {
    {1, "Letter", "Letter 8 1/2 x 11 in", 2159, 2794},
    {2, "Letter Small", "Letter Small 8 1/2 x 11 in ", 2159, 2794},
    {3, "Tabloid", "Tabloid 11 x 17 in", 2794, 4318},
    {4, "Ledger", "Ledger 17 x 11 in", 4318, 2794},
    {5, "Legal", "Legal 8 1/2 x 14 in", 2159, 3556},
    {6, "Statement", "Statement 5 1/2 x 8 1/2 in", 1397, 2159},
    {7, "Executive", "Executive 7 1/4 x 10 1/2 in", 1842, 2667},
    {8, "A3", "A3 297 x 420 mm", 2970, 4200},
    {9, "A4", "A4 210 x 297 mm", 2100, 2970},
    {10, "A4 Small", "A4 Small 210 x 297 mm", 2100, 2970},
    {11, "A5", "A5 148 x 210 mm", 1480, 2100},
    {12, "B4 (JIS)", "B4 (JIS) 250 x 354", 2500, 3540},
    {13, "B5 (JIS)", "B5 (JIS) 182 x 257 mm", 1820, 2570},
    {14, "Folio", "Folio 8 1/2 x 13 in", 2159, 3302},
    {15, "Quarto", "Quarto 215 x 275 mm", 2150, 2750},
    {16, "10x14 in", "10x14 in", 2540, 3556},
    {17, "11x17 in", "11x17 in", 2794, 4318},
    {18, "Note", "Note 8 1/2 x 11 in", 2159, 2794},
    {19, "Envelope #9", "Envelope #9 3 7/8 x 8 7/8", 984, 2254},
    {20, "Envelope #10", "Envelope #10 4 1/8 x 9 1/2", 1048, 2413},
    {21, "Envelope #11", "Envelope #11 4 1/2 x 10 3/8", 1143, 2635},
    {22, "Envelope #12", "Envelope #12 4 3/4 x 11", 1206, 2794},
    {23, "Envelope #14", "Envelope #14 5 x 11 1/2", 1270, 2921},
    {24, "C sheet", "C sheet 17 x 22 in", 4318, 5588},
    {25, "D sheet", "D sheet 22 x 34 in", 5588, 8636},
    {26, "E sheet", "E sheet 34 x 44 in", 8636, 11176},
    {27, "Envelope DL", "Envelope DL 110 x 220mm", 1100, 2200},
    {28, "Envelope C5", "Envelope C5 162 x 229 mm", 1620, 2290},
    {29, "Envelope C3", "Envelope C3 324 x 458 mm", 3240, 4580},
    {30, "Envelope C4", "Envelope C4 229 x 324 mm", 2290, 3240},
    {31, "Envelope C6", "Envelope C6 114 x 162 mm", 1140, 1620},
    {32, "Envelope 65", "Envelope C65 114 x 229 mm", 1140, 2290},
    {33, "Envelope B4", "Envelope B4 250 x 353 mm", 2500, 3530},
    {34, "Envelope B5", "Envelope B5 176 x 250 mm", 1760, 2500},
    {35, "Envelope B6", "Envelope B6 176 x 125 mm", 1760, 1250},
    {36, "Envelope 110", "Envelope 110 x 230 mm", 1100, 2300},
    {37, "Envelope Monarch", "Envelope Monarch 3 7/8 x 7 1/2 in", 984, 1905},
    {38, "6 3/4 Envelope", "6 3/4 Envelope 3 5/8 x 6 1/2 in", 921, 1651},
    {39, "US Std Fanfold", "US Std Fanfold 14 7/8 x 11 in", 3778, 2794},
    {40, "German Std Fanfold", "German Std Fanfold 8 1/2 x 12 in", 2159, 3048},
    {41, "German Legal Fanfold", "German Legal Fanfold 8 1/2 x 13 in", 2159, 3302},
    {42, "B4 (ISO)", "B4 (ISO) 250 x 353 mm", 2500, 3530},
    {43, "Japanese Postcard", "Japanese Postcard 100 x 148 mm", 1000, 1480},
    {44, "9 x 11 in", "9 x 11 in", 2286, 2794},
    {45, "10 x 11 in", "10 x 11 in", 2540, 2794},
    {46, "15 x 11 in", "15 x 11 in", 3810, 2794},
    {47, "Envelope Invite", "Envelope Invite 220 x 220 mm", 2200, 2200},
    {50, "Letter Extra", "Letter Extra 9 \275 x 12 in", 2413, 3048},
    {51, "Legal Extra", "Legal Extra 9 \275 x 15 in", 2413, 3810},
    {52, "Tabloid Extra", "Tabloid Extra 11.69 x 18 in", 2969, 4572},
    {53, "A4 Extra", "A4 Extra 9.27 x 12.69 in", 2355, 3223},
    {54, "Letter Transverse", "Letter Transverse 8 \275 x 11 in", 2159, 2794},
    {55, "A4 Transverse", "A4 Transverse 210 x 297 mm", 2100, 2970},
    {56, "Letter Extra Transverse", "Letter Extra Transverse 9\275 x 12 in", 2413, 3048},
    {57, "SuperASuperAA4", "SuperASuperAA4 227 x 356 mm", 2270, 3560},
    {58, "SuperBSuperBA3", "SuperBSuperBA3 305 x 487 mm", 3050, 4870},
    {59, "Letter Plus", "Letter Plus 8.5 x 12.69 in", 2159, 3223},
    {60, "A4 Plus", "A4 Plus 210 x 330 mm", 2100, 3300},
    {61, "A5 Transverse", "A5 Transverse 148 x 210 mm", 1480, 2100},
    {62, "B5 (JIS) Transverse", "B5 (JIS) Transverse 182 x 257 mm", 1820, 2570},
    {63, "A3 Extra", "A3 Extra 322 x 445 mm", 3220, 4450},
    {64, "A5 Extra", "A5 Extra 174 x 235 mm", 1740, 2350},
    {65, "B5 (ISO) Extra", "B5 (ISO) Extra 201 x 276 mm", 2010, 2760},
    {66, "A2", "A2 420 x 594 mm", 4200, 5940},
    {67, "A3 Transverse", "A3 Transverse 297 x 420 mm", 2970, 4200},
    {68, "A3 Extra Transverse", "A3 Extra Transverse 322 x 445 mm", 3220, 4450},
    {69, "Japanese Double Postcard", "Japanese Double Postcard 200 x 148 mm", 2000, 1480},
    {70, "A6", "A6 105 x 148 mm", 1050, 1480},
    {75, "Letter Rotated", "Letter Rotated 11 x 8 1/2 11 in", 2794, 2159},
    {76, "A3 Rotated", "A3 Rotated 420 x 297 mm", 4200, 2970},
    {77, "A4 Rotated", "A4 Rotated 297 x 210 mm", 2970, 2100},
    {78, "A5 Rotated", "A5 Rotated 210 x 148 mm", 2100, 1480},
    {79, "B4 (JIS) Rotated", "B4 (JIS) Rotated 364 x 257 mm", 3640, 2570},
    {80, "B5 (JIS) Rotated", "B5 (JIS) Rotated 257 x 182 mm", 2570, 1820},
    {81, "Japanese Postcard Rotated", "Japanese Postcard Rotated 148 x 100 mm", 1480, 1000},
    {83, "A6 Rotated", "A6 Rotated 148 x 105 mm", 1480, 1050},
    {88, "B6 (JIS)", "B6 (JIS) 128 x 182 mm", 1280, 1820},
    {89, "B6 (JIS) Rotated", "B6 (JIS) Rotated 182 x 128 mm", 1820, 1280},
    {90, "12X11", "12X11 12 x 11 in", 3048, 2794},
    {93, "PRC 16K", "PRC 16K 146 x 215 mm", 1460, 2150},
    {94, "PRC 32K", "PRC 32K 97 x 151 mm", 970, 1510},
    {95, "PRC 32K(Big)", "PRC 32K(Big) 97 x 151 mm", 970, 1510},
    {96, "PRC Envelope #1", "PRC Envelope #1 102 x 165 mm", 1020, 1650},
    {97, "PRC Envelope #2", "PRC Envelope #2 102 x 176 mm", 1020, 1760},
    {98, "PRC Envelope #3", "PRC Envelope #3 125 x 176 mm", 1250, 1760},
    {99, "PRC Envelope #4", "PRC Envelope #4 110 x 208 mm", 1100, 2080},
    {100, "PRC Envelope #5", "PRC Envelope #5 110 x 220 mm", 1100, 2200},
    {101, "PRC Envelope #6", "PRC Envelope #6 120 x 230 mm", 1200, 2300},
    {102, "PRC Envelope #7", "PRC Envelope #7 160 x 230 mm", 1600, 2300},
    {103, "PRC Envelope #8", "PRC Envelope #8 120 x 309 mm", 1200, 3090},
    {104, "PRC Envelope #9", "PRC Envelope #9 229 x 324 mm", 2290, 3240},
    {105, "PRC Envelope #10", "PRC Envelope #10 324 x 458 mm", 3240, 4580},
    {106, "PRC 16K Rotated", "PRC 16K Rotated 146 x 215 mm", 2150, 1460},
    {107, "PRC 32K Rotated", "PRC 32K Rotated 97 x 151 mm", 1510, 970},
    {108, "PRC 32K(Big) Rotated", "PRC 32K(Big) Rotated 97 x 151 mm", 1510, 970},
    {109, "PRC Envelope #1 Rotated", "PRC Envelope #1 Rotated 165 x 102 mm", 1650, 1020},
    {110, "PRC Envelope #2 Rotated", "PRC Envelope #2 Rotated 176 x 102 mm", 1760, 1020},
    {111, "PRC Envelope #3 Rotated", "PRC Envelope #3 Rotated 176 x 125 mm", 1760, 1250},
    {112, "PRC Envelope #4 Rotated", "PRC Envelope #4 Rotated 208 x 110 mm", 2080, 1100},
    {113, "PRC Envelope #5 Rotated", "PRC Envelope #5 Rotated 220 x 110 mm", 2200, 1100},
    {114, "PRC Envelope #6 Rotated", "PRC Envelope #6 Rotated 230 x 120 mm", 2300, 1200},
    {115, "PRC Envelope #7 Rotated", "PRC Envelope #7 Rotated 230 x 160 mm", 2300, 1600},
    {116, "PRC Envelope #8 Rotated", "PRC Envelope #8 Rotated 309 x 120 mm", 3090, 1200},
    {117, "PRC Envelope #9 Rotated", "PRC Envelope #9 Rotated 324 x 229 mm", 3240, 2290},
    {118, "PRC Envelope #10 Rotated", "PRC Envelope #10 Rotated 458 x 324 mm", 4580, 3240},
    {DMPAPER_USER, "Custom", "Custom", 0, 0},
};

} // namespace

TdxPapers::TdxPapers() { Fill(); }

// Clear runs here so that the papers go from last to first at destruction too, an order the
// vector's own destructor does not promise.
TdxPapers::~TdxPapers() { Clear(); }

void TdxPapers::Assign(TPersistent* Source) {
  // Null has to be handled before the cast. The cast of a null pointer gives null as well, and the
  // call would end in the inherited assignment instead of emptying the table.
  if (!Source) {
    Clear();
    return;
  }
  if (auto* source = dynamic_cast<TdxPapers*>(Source)) {
    // Assigning a table to itself must leave before Clear, which would otherwise destroy the very
    // rows that are about to be copied.
    if (source == this) return;
    Clear();
    for (const auto& row : source->FItems) {
      // Each row gets a new paper filled through TdxPaper::Assign, so the two tables share no
      // objects and a later edit in one does not show in the other.
      auto copy = std::make_unique<TdxPaper>();
      copy->Assign(row.get());
      FItems.push_back(std::move(copy));
    }
    return;
  }
  inherited::Assign(Source);
}

// The table keeps ownership of the returned paper, so the caller must not delete it or hold it
// across a Clear or Fill.
TdxPaper* TdxPapers::Items(int Index) const {
  // The test for a negative index must come before the cast to size_t, which would turn -1 into a
  // huge position. A -1 from a failed search therefore ends in EListError when it is passed on
  // unchecked.
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FItems[size_t(Index)].get();
}

// An index cannot be computed from the id, because the standard ids have gaps. Ids 48 and 49 are
// absent, so id 47 sits at index 46 and id 50 at index 47.
int TdxPapers::IndexOfDMPaper(int Id) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)]->DMPaper() == Id) return i;
  return -1;
}

// The order of the rows decides between equal sizes: 2159 x 2794 gives Letter at index 0, never
// Letter Small or Note. Width and height are not swapped, so in the standard table 2794 x 2159
// finds Letter Rotated instead, and 0 x 0 finds Custom.
int TdxPapers::IndexOfSize(int Width, int Height) const {
  for (int i = 0; i < Count(); ++i) {
    // The subtraction is done in Int64, so extreme arguments cannot overflow. For example, 2101 x
    // 2969 is one unit off A4 in both directions and matches, while 2102 x 2970 is two units off
    // in width and does not.
    TPoint size = FItems[size_t(i)]->Size();
    if (std::abs(Int64(size.X) - Width) < 2 && std::abs(Int64(size.Y) - Height) < 2) return i;
  }
  return -1;
}

// The rows are popped one at a time because vector::clear does not promise an order of
// destruction. An empty table is left as it is.
void TdxPapers::Clear() {
  while (!FItems.empty()) FItems.pop_back();
}

void TdxPapers::Fill() {
  // Without this, a second Fill would append all ids again. With it, Fill also serves as a reset
  // that drops edits, added copies and removed rows alike.
  Clear();
  for (const TPaperRow& row : PaperRows)
    FItems.push_back(std::make_unique<TdxPaper>(row.DMPaper, row.ShortName, row.Name,
                                                TPoint(row.Width, row.Height)));
}

// The static pointer owns the table and callers borrow it, so they must not delete the result.
// Code that runs during the destruction of static objects cannot count on the table still being
// there.
TdxPapers* GetPapers() {
  static std::unique_ptr<TdxPapers> papers;
  if (!papers) papers = std::make_unique<TdxPapers>();
  return papers.get();
}
