// The report query as a dataset card view on the private X server: the cards in columns, a card
// focused by a click, a separator dragged with the button held (every card follows the mouse
// while it moves) and the cards in rows. Each step's screen equals the headless capture and its
// golden picture (UPDATE_GOLDEN=1 writes them anew), and every value of every visible card
// equals what the sqlite3 program prints for the same installation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridCardViewController.h"
#include "grid/views/cxGridDBCardView.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridReportFixture.h"
#include "tests/grid/views/GridScreenSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

class GridCardScreenTest : public GridXTest {};

} // namespace

TEST_F(GridCardScreenTest, TheReportCardsShowWhatTheDatabaseHoldsInBothFlows) {
  SKIP_WITHOUT_SCREEN(WithSqlite);

  TSqliteQueryFile report(ReportFixture());
  ASSERT_TRUE(report.Open()) << report.Said;
  report.FormatRatios();
  const std::string& file = report.File;
  TADOQuery& query = report.Query;

  Form->SetBounds(0, 0, 720, 420);
  Grid->SetBounds(4, 4, 704, 384);
  auto* view = NewViewOnLevel<TcxGridDBCardView>("ReportCards");
  // The firm titles the card; the installation, its last reading and the consumption follow.
  const std::vector<std::string> shown = {"firma",    "id",        "t",       "ak",
                                          "induktif", "kapasitif", "indoran", "kaporan"};
  std::vector<int> fieldOf;
  for (const std::string& name : shown) {
    if (report.FieldIndex(name) >= 0) fieldOf.push_back(report.FieldIndex(name));
    TcxGridDBCardViewRow* row = view->CreateRow();
    row->DataBinding()->SetFieldName(name.c_str());
    if (name == "firma") row->SetKind(rkCaption);
  }
  ASSERT_EQ(fieldOf.size(), shown.size());
  view->DataController()->SetDataSource(&report.Source);
  TScopeExit headless([&] {
    view->DataController()->SetDataSource(nullptr);
    LeaveScreen();
  });
  ShowForm();
  PumpPending();
  TcxGridCardViewViewInfo* layout = view->GetViewInfo();
  TcxGridCardViewController* c = view->GetController();
  ASSERT_EQ(view->GetViewData()->GetCardCount(), 12);

  // Every row of every visible card against sqlite3's row of the same installation.
  const std::string sql = ReportQueryText();
  auto judge = [&](const char* AStep) {
    SCOPED_TRACE(AStep);
    TcxGridCardsViewInfo* cards = layout->GetCardsViewInfo();
    ASSERT_GE(cards->VisibleCount, 4);
    for (int p = 0; p < cards->VisibleCount; ++p) {
      auto* card = static_cast<TcxGridCardViewInfo*>(cards->Items(p));
      const std::string id = card->GridRecord()->GetDisplayText(1).c_str();
      const std::vector<std::string> said =
          SplitSqliteRow(Sqlite(file, sql + " WHERE cihazlar.id = " + id), '|');
      ASSERT_EQ(said.size(), size_t(query.FieldCount())) << id;
      ASSERT_EQ(card->GetRowCount(), int(shown.size()));
      for (int i = 0; i < card->GetRowCount(); ++i) {
        const std::string& value = said[size_t(fieldOf[size_t(i)])];
        auto* edit = dynamic_cast<TcxCustomTextEditViewInfo*>(
            card->GetRow(i)->DataViewInfo()->EditViewInfo());
        ASSERT_NE(edit, nullptr);
        const bool ratio = dynamic_cast<TFloatField*>(query.Fields(fieldOf[size_t(i)])) != nullptr;
        EXPECT_EQ(std::string(edit->Text.c_str()), ratio ? FormatReportRatio(value) : value)
            << "card of " << id << ", " << shown[size_t(i)];
      }
    }
  };

  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "report_cards_horizontal.png", 200);
  judge("cards in columns");

  // A click on the second card's "ak" value focuses that card and row.
  TcxGridCardViewInfo* second =
      static_cast<TcxGridCardViewInfo*>(layout->GetCardsViewInfo()->Items(1));
  ClickAt(view->GetSite(), Centre(second->GetRow(3)->DataViewInfo()->Bounds));
  ASSERT_TRUE(PumpUntil([&] { return c->FocusedRowIndex() == 1; }, nullptr, 10000));
  PumpPending();
  EXPECT_EQ(c->FocusedItem(), view->GetRow(3));
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "report_cards_focused.png", 200);
  judge("a focused card");

  // The second separator dragged 40 pixels right: the cards widen by 20 while the button is
  // held, so that separator stays under the mouse.
  const TRect separator = layout->SeparatorsViewInfo()->GetRect(1);
  const TPoint grip(separator.Left, separator.Top + 30);
  MoveTo(view->GetSite(), grip);
  ASSERT_TRUE(LeftButton(true));
  MoveTo(view->GetSite(), TPoint(grip.X + 20, grip.Y));
  MoveTo(view->GetSite(), TPoint(grip.X + 40, grip.Y));
  ASSERT_TRUE(PumpUntil([&] { return view->OptionsView()->CardWidth() == 220; }, nullptr, 10000));
  PumpPending();
  EXPECT_EQ(layout->SeparatorsViewInfo()->GetRect(1).Left, grip.X + 40);
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "report_cards_sizing.png", 200);
  judge("cards being sized");
  ASSERT_TRUE(LeftButton(false));
  PumpPending();
  EXPECT_EQ(view->OptionsView()->CardWidth(), 220);

  // The cards in rows, the focused one still drawn focused.
  view->SetLayoutDirection(ldVertical);
  PumpPending();
  ASSERT_TRUE(dynamic_cast<TcxGridCardsVerticalViewInfo*>(layout->GetCardsViewInfo()));
  EXPECT_EQ(c->FocusedRowIndex(), 1);
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "report_cards_vertical.png", 200);
  judge("cards in rows");
}
