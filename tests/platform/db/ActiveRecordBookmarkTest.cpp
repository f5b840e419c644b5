// A dataset's bookmark is its active record's: a link that makes another slot of its window
// active reads that record's bookmark, as it reads that record's fields.

#include <gtest/gtest.h>

#include "platform/db/DBClient.h"

namespace {

class TWindowLink : public TDataLink {};

TEST(ActiveRecordBookmark, FollowsTheActiveSlotOfTheWindow) {
  TClientDataSet d(nullptr);
  d.FieldDefs()->Add("id", ftInteger);
  d.CreateDataSet();
  for (int i = 1; i <= 6; ++i) d.AppendRecord({i});
  d.First();
  TDataSource source(nullptr);
  source.SetDataSet(&d);
  TWindowLink link;
  link.SetDataSource(&source);
  link.SetBufferCount(4);
  ASSERT_EQ(link.RecordCount(), 4);
  const TBookmark cursor = d.Bookmark();
  link.SetActiveRecord(2);
  EXPECT_EQ(d.FieldByName("id")->AsInteger(), 3);
  const TBookmark third = d.Bookmark();
  EXPECT_NE(third, cursor);
  link.SetActiveRecord(0);
  EXPECT_EQ(d.Bookmark(), cursor);
  d.GotoBookmark(third);
  EXPECT_EQ(d.FieldByName("id")->AsInteger(), 3);
}

} // namespace
