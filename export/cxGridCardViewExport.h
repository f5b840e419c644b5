#pragma once
// The card view walker: a card view becomes a sheet of cards. Each card is a block of two
// table columns (row caption, value) with one output row per visible card row; the cards flow
// as on screen (down the card columns for the horizontal layout, along the card rows for the
// vertical one), with two separator columns (or rows) between neighbouring card columns (rows)
// that carry the separator line split in two halves, card borders in the card border style's
// colour, and the background around them. Column 0 and row 0 stay a background margin.
//
// The shape comes from the view's calculated card layout: the horizontal layout keeps as many
// cards per output column as the first card column on screen holds, the vertical one as many
// cards per output row as there are card columns on screen.

#include <vector>

#include "export/cxGridExport.h"

class TcxGridCardView;
class TcxGridCardViewRow;
class Variant;

class TcxGridCardViewExport : public TcxGridCustomExport {
  DECLARE_CLASS(TcxGridCardViewExport, TcxGridCustomExport)
public:
  TcxGridCardViewExport(const AnsiString& AFileName, Integer AExportType,
                        TcxCustomGridView* AGridView, TcxCustomGridViewInfo* AViewInfo);
  ~TcxGridCardViewExport() override;

  // ExportToProvider, then Commit.
  void DoExport() override;
  // The base step, then the cells; rows are never expanded.
  void ExportToProvider() override;
  // Card rows x (visible card rows + 2); 0 without cards.
  Integer GetRowCount() override;
  // Horizontal layout 4 per card column, vertical 3 per card + 1; 0 without cards.
  Integer GetColumnCount();

  // A card view's selected cards; card views are laid out as cards when they are details.
  static bool HasSelectedRecords(TcxCustomGridView* AView);
  static bool WalksCards() { return true; }

  TcxGridCardView* CardView() const;
  // The cards of the output: the view's cards, or in selected-rows mode the records chosen.
  Integer CardCount() const;
  TcxCustomGridRecord* Card(Integer AIndex) const;

protected:
  void RegisterStyles() override;
  void ExportCells() override;

private:
  void CalculateSize();
  void WriteCards();
  void WriteCard(Integer X, Integer Y, TcxCustomGridRecord* ACard);
  // The separator line between columns A and A + 1 (rows A and A + 1).
  void WriteVerticalSeparator(Integer A);
  void WriteHorizontalSeparator(Integer A);
  void AddCardBorders();
  AnsiString GetCellText(TcxCustomGridRecord* ACard, TcxGridCardViewRow* ARow);
  Variant GetCellValue(TcxCustomGridRecord* ACard, TcxGridCardViewRow* ARow);

  Integer FCardColumns = 0;
  Integer FCardRows = 0;
  Integer FColumnCountCache = -1;
  Integer FRowCountCache = -1;
  // By visible card row.
  std::vector<Integer> FValueEvenStyles, FValueOddStyles;
  std::vector<Integer> FCaptionEvenStyles, FCaptionOddStyles;
  std::vector<Integer> FCaptionRowValueStyles, FCaptionRowCaptionStyles;
  Integer FBackgroundStyle = 0;
  Integer FSeparatorLeftStyle = 0, FSeparatorTopStyle = 0, FSeparatorRightStyle = 0,
          FSeparatorBottomStyle = 0;
};

// The card view walker, for card views.
void cxGridRegisterCardViewExport();
