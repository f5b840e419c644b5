/*
 * Checks the shared paper table that GetPapers returns: lookups by id and by size, copying into a
 * second list, consistency of the rows, and agreement with libpaper's table. Sizes are width then
 * height in tenths of a millimetre, so A4 is 2100 x 2970. The shared table is read and left as it
 * is; emptying and refilling happen on a local copy. The last test runs the external paperconf
 * command and fails, rather than skips, where its output is empty.
 */
#include "printing/engine/dxPrnPg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/Xvfb.h"

namespace {

// Drops the space character alone; tabs and the like stay. Lower-cased afterwards, a label such as
// "Envelope #10" turns into the alias key "envelope#10".
AnsiString RemoveBlanks(const AnsiString& S) {
  AnsiString out;
  for (char c : S)
    if (c != ' ') out += c;
  return out;
}

TEST(dxPapersTest, LookupById) {
  TdxPapers* papers = GetPapers();
  // Must stop the test on -1, because the next line uses the result as an index.
  ASSERT_GE(papers->IndexOfDMPaper(9), 0);
  EXPECT_EQ(papers->Items(papers->IndexOfDMPaper(9))->ShortName(), "A4");
  EXPECT_EQ(papers->IndexOfDMPaper(48), -1);
  EXPECT_EQ(papers->IndexOfDMPaper(0), -1);
  // The table ends with the custom size.
  TdxPaper* last = papers->Items(papers->Count() - 1);
  EXPECT_EQ(last->DMPaper(), DMPAPER_USER);
  EXPECT_EQ(last->Size(), TPoint(0, 0));
  EXPECT_THROW(papers->Items(papers->Count()), EListError);
}

TEST(dxPapersTest, LookupBySizeTakesTheFirstRowWithinTwoTenths) {
  // One tenth of difference still matches and two do not: 2101 x 2969 is paper 9, 2102 x 2970 is
  // nothing. Width and height are not swapped to find a match, so 2970 x 2100 gives row 77 and not
  // 9. 0 x 0 finds the custom row, whose stored size is (0, 0).
  const struct {
    int Width, Height;
    int DMPaper; // -1: none
  } cases[] = {{2100, 2970, 9},  {2101, 2969, 9},      {2099, 2971, 9},
               {2102, 2970, -1}, {2100, 2972, -1},     {2159, 2794, 1},
               {2970, 2100, 77}, {0, 0, DMPAPER_USER}, {-2100, -2970, -1}};
  TdxPapers* papers = GetPapers();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    int index = papers->IndexOfSize(c.Width, c.Height);
    // IndexOfSize returns a row position, not an id, so a hit is translated through the row; a
    // miss stays -1 and never reaches Items.
    EXPECT_EQ(index < 0 ? -1 : papers->Items(index)->DMPaper(), c.DMPaper);
  }
}

TEST(dxPapersTest, AssignCopiesAndNilEmpties) {
  TdxPapers copy;
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Count(), 0);
  EXPECT_EQ(copy.IndexOfDMPaper(9), -1);
  EXPECT_EQ(copy.IndexOfSize(2100, 2970), -1);

  copy.Assign(GetPapers());
  ASSERT_EQ(copy.Count(), GetPapers()->Count());
  for (int i = 0; i < copy.Count(); ++i) {
    // Different pointers with equal fields show a deep copy: the two lists share no paper object.
    EXPECT_NE(copy.Items(i), GetPapers()->Items(i));
    EXPECT_EQ(copy.Items(i)->Name(), GetPapers()->Items(i)->Name());
    EXPECT_EQ(copy.Items(i)->DMPaper(), GetPapers()->Items(i)->DMPaper());
    EXPECT_EQ(copy.Items(i)->Size(), GetPapers()->Items(i)->Size());
  }
  TdxPaper paper;
  EXPECT_THROW(copy.Assign(&paper), EConvertError);
  // Fill replaces what the list holds. The copy is already full here, so appending would double
  // the count.
  copy.Fill();
  EXPECT_EQ(copy.Count(), GetPapers()->Count());
}

TEST(dxPapersTest, IdsAreUniqueAndSizesPortraitUnlessTurned) {
  TdxPapers* papers = GetPapers();
  std::map<int, int> seen;
  for (int i = 0; i < papers->Count(); ++i) {
    TdxPaper* p = papers->Items(i);
    SCOPED_TRACE(p->ShortName());
    // operator[] starts an unseen id at 0 and the post-increment yields the old count, so the
    // second row with the same id fails.
    EXPECT_EQ(seen[p->DMPaper()]++, 0);
    bool turned = p->Name().find("Rotated") != AnsiString::npos ||
                  p->Name().find("Transverse") != AnsiString::npos;
    // Landscape rows that are neither rotated nor transverse: the fanfolds and ledger-like
    // papers whose names give the width first, and the B6 envelope.
    static const std::set<int> wide = {4, 35, 39, 46, 69, 90};
    if (!turned && !wide.count(p->DMPaper())) {
      EXPECT_LE(p->Size().X, p->Size().Y);
    }
  }
}

// The system's paper table (libpaper's paperconf) names many of the same papers; every paper
// both tables name must agree within 1 mm.
TEST(dxPapersTest, AgreesWithTheSystemPaperTable) {
  std::string listing = RunCommand("paperconf -a -N -s -m 2>/dev/null");
  ASSERT_FALSE(listing.empty()) << "paperconf (libpaper-utils) is missing";
  std::map<std::string, std::pair<double, double>> system;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string name, unit1, unit2;
    double w = 0, h = 0;
    // A line like "a4 210 mm 297 mm" gives system["a4"] = {210, 297}; a line that does not parse
    // to the end is skipped.
    if (fields >> name >> w >> unit1 >> h >> unit2) system[LowerCase(name)] = {w, h};
  }
  // Our short label, blanks and case dropped, is libpaper's name; the envelopes go by their
  // bare size names there.
  const std::map<std::string, std::string> aliases = {
      {"11x17in", "11x17"},           {"10x14in", "10x14"}, {"b4(iso)", "b4"},
      {"envelopedl", "dl"},           {"envelopec3", "c3"}, {"envelopec4", "c4"},
      {"envelopec5", "c5"},           {"envelopec6", "c6"}, {"envelope#10", "comm10"},
      {"envelopemonarch", "monarch"}, {"envelopeb4", "b4"}, {"envelopeb5", "b5"}};
  int compared = 0;
  TdxPapers* papers = GetPapers();
  for (int i = 0; i < papers->Count(); ++i) {
    TdxPaper* p = papers->Items(i);
    std::string key = LowerCase(RemoveBlanks(p->ShortName()));
    if (auto a = aliases.find(key); a != aliases.end()) key = a->second;
    auto found = system.find(key);
    if (found == system.end()) continue;
    SCOPED_TRACE(p->ShortName());
    // Tenths of a millimetre become millimetres: 2100 / 10.0 = 210.
    EXPECT_NEAR(p->Size().X / 10.0, found->second.first, 1.0);
    EXPECT_NEAR(p->Size().Y / 10.0, found->second.second, 1.0);
    ++compared;
  }
  // Papers unknown to libpaper are passed over silently, so this floor keeps the test from
  // succeeding with next to nothing compared.
  EXPECT_GE(compared, 25);
}

} // namespace
