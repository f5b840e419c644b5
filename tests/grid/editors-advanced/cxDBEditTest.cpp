// The dataset default values provider over real fields of an open dataset: one row of answers
// per kind of field, the neutral answers without data, and a field freed while watched.

#include <gtest/gtest.h>

#include "grid/editors-advanced/cxDBEdit.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/LookupField.h"

namespace {

// Binds one default values provider to fields of many kinds and checks what it tells an editor
// about each: alignment, limits, formats, mask and whether it can be changed. This helper creates
// a named field and attaches it to a dataset, which the fixture does for a whole set of fields
// before opening the dataset, since the provider has answers only while its field's dataset is
// open. The tests then move the provider from field to field, close and reopen the dataset under
// it, and free a field it watches.
template <class F> F* Add(TDataSet* D, const char* Name) {
  auto* f = new F(D);
  f->SetFieldName(Name);
  f->SetDataSet(D);
  return f;
}

class DBEditProviderTest : public ::testing::Test {
protected:
  // Supplies the "texts" field with a text handler. Members are destroyed in reverse order, so the
  // provider goes first, then the dataset with its fields, and the lookup dataset and this handler
  // outlive the fields that refer to them.
  struct TTexts : TObject {
    void GetText(TField*, AnsiString& Text, bool) { Text = "x"; }
  } Texts;
  TClientDataSet Groups{nullptr};
  TClientDataSet DS{nullptr};
  TcxCustomDBEditDefaultValuesProvider P{nullptr};
  void SetUp() override {
    // The lookup dataset stays without records: the provider's answers come from the fields'
    // settings, not from row values.
    Groups.FieldDefs()->Add("gid", ftInteger);
    Groups.FieldDefs()->Add("title", ftString, 20);
    Groups.CreateDataSet();

    auto* i = Add<TIntegerField>(&DS, "i");
    i->SetMinValue(-5);
    i->SetMaxValue(90);
    i->SetRequired(true);
    auto* f = Add<TFloatField>(&DS, "f");
    // The precision also shapes the limits the provider reports: 1234.5678 comes back as 1230 and
    // -0.012345 as -0.0123.
    f->SetPrecision(3);
    f->SetMaxValue(1234.5678);
    f->SetMinValue(-0.012345);
    f->SetDisplayFormat("0.00");
    auto* cur = Add<TFloatField>(&DS, "cur");
    // Currency without a display format, so the field counts as formatted only when the caller
    // asks for currency to be included.
    cur->SetCurrency(true);
    auto* b = Add<TBCDField>(&DS, "b");
    b->SetMaxValue(Currency::FromDouble(99.5));
    b->SetCurrency(true);
    auto* dt = Add<TDateTimeField>(&DS, "dt");
    dt->SetDisplayFormat("dd.mm.yyyy");
    auto* s = Add<TStringField>(&DS, "s");
    s->SetSize(30);
    s->SetEditMask("000;1;_");
    s->SetReadOnly(true);
    auto* w = Add<TWideStringField>(&DS, "w");
    w->SetSize(12);
    Add<TMemoField>(&DS, "memo");
    Add<TGraphicField>(&DS, "pic");
    Add<TIntegerField>(&DS, "grp");
    // "title" finds its value by matching "grp" with "gid" in Groups, so whether it can be
    // modified depends on "grp".
    AddLookupField(&DS, "title", &Groups, "grp", "gid", "title");
    auto* texts = Add<TIntegerField>(&DS, "texts");
    texts->OnGetText = MakeEvent<&TTexts::GetText>(&Texts);
    // Opened last, when all the fields are in place and configured.
    DS.CreateDataSet();
  }
};

TEST_F(DBEditProviderTest, EachKindOfFieldAnswersFromItsSettings) {
  // One expected answer per provider method. Min and Max of 0 stand for a field with no limit set,
  // and BlobKind is 0 for fields that are not blobs.
  struct Row {
    const char* Field;
    TAlignment Alignment;
    int BlobKind;
    bool CanModify;
    const char* DisplayFormat;
    const char* EditMask;
    bool IsFloat;
    int MaxLength;
    double Min, Max;
    bool ReadOnly, Required, IsBlob;
    bool FormatDefined, FormatDefinedWithCurrency;
    bool AcceptsLetter;
  };
  const Row rows[] = {
      {"i", taRightJustify, 0, true, "", "", false, 0, -5, 90, false, true, false, false, false,
       false},
      // MaxValue and MinValue to three significant digits.
      {"f", taRightJustify, 0, true, "0.00", "", true, 0, -0.0123, 1230, false, false, false, true,
       true, false},
      {"cur", taRightJustify, 0, true, "", "", true, 0, 0, 0, false, false, false, false, true,
       false},
      {"b", taRightJustify, 0, true, "", "", true, 0, 0, 99.5, false, false, false, false, true,
       false},
      {"dt", taLeftJustify, 0, true, "", "", false, 0, 0, 0, false, false, false, true, true, true},
      {"s", taLeftJustify, 0, false, "", "000;1;_", false, 30, 0, 0, true, false, false, false,
       false, true},
      {"w", taLeftJustify, 0, true, "", "", false, 12, 0, 0, false, false, false, false, false,
       true},
      {"memo", taLeftJustify, 3, true, "", "", false, 0, 0, 0, false, false, true, false, false,
       true},
      {"pic", taLeftJustify, 2, true, "", "", false, 0, 0, 0, false, false, true, false, false,
       true},
      // Not itself modifiable, but its key field is.
      {"title", taLeftJustify, 0, true, "", "", false, 20, 0, 0, false, false, false, false, false,
       true},
      // A field with its own texts takes any character and counts as formatted.
      {"texts", taRightJustify, 0, true, "", "", false, 0, 0, 0, false, false, false, true, true,
       true},
  };
  // The same provider is rebound for each row, so an answer kept from the previous field would
  // show up as a mismatch.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Field);
    TField* field = DS.FieldByName(r.Field);
    P.SetProviderField(field);
    // Without data the provider gives neutral answers, which would only bury the cause under
    // further failures, so the test stops here.
    ASSERT_TRUE(P.IsDataAvailable());
    EXPECT_EQ(P.DefaultAlignment(), r.Alignment);
    EXPECT_EQ(P.DefaultBlobKind(), r.BlobKind);
    EXPECT_EQ(P.DefaultCanModify(), r.CanModify);
    EXPECT_EQ(P.DefaultDisplayFormat(), r.DisplayFormat);
    EXPECT_EQ(P.DefaultEditMask(), r.EditMask);
    EXPECT_EQ(P.DefaultIsFloatValue(), r.IsFloat);
    EXPECT_EQ(P.DefaultMaxLength(), r.MaxLength);
    EXPECT_DOUBLE_EQ(P.DefaultMinValue(), r.Min);
    EXPECT_DOUBLE_EQ(P.DefaultMaxValue(), r.Max);
    EXPECT_EQ(P.DefaultReadOnly(), r.ReadOnly);
    EXPECT_EQ(P.DefaultRequired(), r.Required);
    EXPECT_EQ(P.IsBlob(), r.IsBlob);
    // The argument says whether a currency setting counts as a format: "cur" and "b" answer false
    // here and true on the next line, while "f" has a display format and answers true to both.
    EXPECT_EQ(P.IsDisplayFormatDefined(false), r.FormatDefined);
    EXPECT_EQ(P.IsDisplayFormatDefined(true), r.FormatDefinedWithCurrency);
    EXPECT_EQ(P.IsValidChar('a'), r.AcceptsLetter);
    EXPECT_TRUE(P.IsDataAware());
  }
  // A lookup field whose key field is read-only cannot be modified.
  DS.FieldByName("grp")->SetReadOnly(true);
  // The loop left the provider on "texts". "title" itself is unchanged since its row expected
  // true, so the read-only key alone turns the answer to false.
  P.SetProviderField(DS.FieldByName("title"));
  EXPECT_FALSE(P.DefaultCanModify());
}

TEST_F(DBEditProviderTest, AggregateAndTimeStampFormatsCountInTheirTurn) {
  // Fields standing alone in a second open dataset, so that the data is available.
  TClientDataSet other(nullptr);
  auto* agg = Add<TAggregateField>(&other, "sum");
  auto* ts = Add<TSQLTimeStampField>(&other, "ts");
  other.CreateDataSet();
  struct Case {
    const char* Name;
    std::function<void()> Set;
    TField* Field;
    bool Plain, WithCurrency;
  };
  // The settings add up from case to case, so the order matters: the aggregate still has its
  // currency when the display format is set, and it is the format that turns the plain answer to
  // true.
  const Case cases[] = {
      {"aggregate, nothing set", [] {}, agg, false, false},
      {"aggregate, currency", [&] { agg->SetCurrency(true); }, agg, false, true},
      {"aggregate, display format", [&] { agg->SetDisplayFormat("0.0"); }, agg, true, true},
      {"time stamp, nothing set", [] {}, ts, false, false},
      {"time stamp, display format", [&] { ts->SetDisplayFormat("yyyy"); }, ts, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Set();
    // The provider is still bound to the time stamp field when the local dataset is destroyed at
    // the end of the test, which relies on it forgetting a freed field.
    P.SetProviderField(c.Field);
    ASSERT_TRUE(P.IsDataAvailable());
    EXPECT_EQ(P.IsDisplayFormatDefined(false), c.Plain);
    EXPECT_EQ(P.IsDisplayFormatDefined(true), c.WithCurrency);
  }
}

TEST_F(DBEditProviderTest, WithoutDataTheAnswersAreNeutralAndReadOnly) {
  // Shared by the three ways of having no data: no field, a closed dataset and a freed field. Even
  // a digit is refused as input.
  auto expectNeutral = [&] {
    EXPECT_FALSE(P.IsDataAvailable());
    EXPECT_TRUE(P.DefaultReadOnly());
    EXPECT_FALSE(P.DefaultCanModify());
    EXPECT_EQ(P.DefaultAlignment(), taLeftJustify);
    EXPECT_EQ(P.DefaultEditMask(), "");
    EXPECT_EQ(P.DefaultDisplayFormat(), "");
    EXPECT_EQ(P.DefaultBlobKind(), 0);
    EXPECT_EQ(P.DefaultMaxLength(), 0);
    EXPECT_FALSE(P.IsDisplayFormatDefined(true));
    EXPECT_FALSE(P.IsValidChar('1'));
  };
  {
    SCOPED_TRACE("no field");
    expectNeutral();
  }
  // The float field differs from the neutral answers while open, with right alignment and the
  // format "0.00", so leftovers from it would be seen after closing.
  P.SetProviderField(DS.FieldByName("f"));
  DS.Close();
  {
    SCOPED_TRACE("closed dataset");
    expectNeutral();
  }
  DS.Open();
  // Reopening is enough: the provider kept its field through the close and needs no new binding.
  EXPECT_TRUE(P.IsDataAvailable());

  // A field freed while watched is forgotten.
  TClientDataSet temp(nullptr);
  auto* gone = Add<TStringField>(&temp, "gone");
  temp.CreateDataSet();
  P.SetProviderField(gone);
  EXPECT_EQ(P.Field(), gone);
  // The dataset is closed before its field is deleted, so the field is not taken from an open
  // dataset.
  temp.Close();
  delete gone;
  EXPECT_EQ(P.Field(), nullptr);
  {
    SCOPED_TRACE("freed field");
    expectNeutral();
  }
  // The provider can be rebound and freed with its field alive.
  {
    TcxCustomDBEditDefaultValuesProvider second(nullptr);
    second.SetProviderField(DS.FieldByName("i"));
  }
  // Reading the name after the second provider is gone shows that it neither freed nor damaged the
  // field it was bound to.
  EXPECT_EQ(DS.FieldByName("i")->FieldName(), "i");
}

} // namespace
