// Field texts through the locale's formats, parsing of typed texts, and value kinds.

#include <gtest/gtest.h>

#include "platform/db/DBClient.h"
#include "platform/rtl/MaskUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Turkish-style settings in force for one test, restored afterwards.
class FieldsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // FormatSettings is global, so the whole record is saved here and put back in TearDown;
    // otherwise the separators would carry over into other tests of the same program.
    FSaved = FormatSettings;
    FormatSettings.DecimalSeparator = ',';
    FormatSettings.ThousandSeparator = '.';
    FormatSettings.CurrencyString = "TL";
    // With this format the symbol follows the amount after a space, as in "1.234,50 TL".
    FormatSettings.CurrencyFormat = 3;
    FormatSettings.NegCurrFormat = 8;
    FormatSettings.CurrencyDecimals = 2;
    FormatSettings.DateSeparator = '.';
    FormatSettings.TimeSeparator = ':';
    FormatSettings.ShortDateFormat = "dd.MM.yyyy";
    FormatSettings.LongTimeFormat = "HH:mm:ss";
    DS.FieldDefs()->Add("f", ftFloat);
    DS.FieldDefs()->Add("c", ftCurrency);
    DS.FieldDefs()->Add("i", ftInteger);
    DS.FieldDefs()->Add("b", ftBCD, 4);
    DS.FieldDefs()->Add("m", ftFMTBcd, 4);
    DS.FieldDefs()->Add("ok", ftBoolean);
    DS.FieldDefs()->Add("d", ftDate);
    DS.FieldDefs()->Add("dt", ftDateTime);
    DS.FieldDefs()->Add("memo", ftMemo);
    DS.FieldDefs()->Add("s", ftString, 5);
    DS.FieldDefs()->Add("w", ftWideString, 10);
    DS.CreateDataSet();
    // Leaves the dataset in insert mode, since fields refuse values in browse mode. The tests read
    // the open record's buffer and need not post it.
    DS.Append();
  }
  void TearDown() override { FormatSettings = FSaved; }
  TField* F(const char* Name) { return DS.FieldByName(Name); }

  TFormatSettings FSaved;
  TClientDataSet DS{nullptr};
};

TEST_F(FieldsTest, DisplayAndEditTextsFollowTheLocale) {
  struct Case {
    const char* Field;
    Variant Value;
    const char* DisplayFormat; // "" keeps the default
    const char* EditFormat;
    AnsiString Display, Edit;
  };
  // A numeric field without an edit format uses its display format for editing too, so 42 with
  // "000" is "042" in both. A date field's display format does not reach the edit text, and a
  // currency field's edit text drops the symbol and the thousand separators.
  const Case cases[] = {
      {"f", 1234.5, "", "", "1234,5", "1234,5"},
      {"f", 1234.5, "#,##0.00", "", "1.234,50", "1.234,50"},
      {"f", 1234.5, "#,##0.00", "0.000", "1.234,50", "1234,500"},
      {"c", 1234.5, "", "", "1.234,50 TL", "1234,50"},
      {"i", 42, "", "", "42", "42"},
      {"i", 42, "000", "", "042", "042"},
      {"b", 12.3456, "", "", "12,3456", "12,3456"},
      {"m", VarFMTBcdCreate(StrToBcd("12345678901234.5678")), "", "", "12345678901234,5678",
       "12345678901234,5678"},
      {"d", Variant::FromDateTime(EncodeDate(2024, 3, 5)), "", "", "05.03.2024", "05.03.2024"},
      {"dt", Variant::FromDateTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0)),
       "yyyy-mm-dd hh:nn", "", "2024-03-05 14:07", "05.03.2024 14:07:09"},
      {"memo", "abc", "", "", "(MEMO)", "abc"},
      {"memo", Null(), "", "", "(Memo)", ""},
      {"f", Null(), "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + " " + c.Display);
    TField* f = F(c.Field);
    if (auto* n = dynamic_cast<TNumericField*>(f)) {
      // Set for each numeric case, also when the case names no format, because the field is shared
      // and would otherwise keep the format of an earlier case.
      n->SetDisplayFormat(c.DisplayFormat);
      n->SetEditFormat(c.EditFormat);
    }
    if (auto* d = dynamic_cast<TDateTimeField*>(f)) d->SetDisplayFormat(c.DisplayFormat);
    f->SetValue(c.Value);
    EXPECT_EQ(f->DisplayText(), c.Display);
    EXPECT_EQ(f->Text(), c.Edit);
  }
  auto* ok = static_cast<TBooleanField*>(F("ok"));
  // The text for true comes first and the one for false second, so false shows as "Hayır".
  ok->SetDisplayValues("Evet;Hayır"_a);
  ok->SetAsBoolean(false);
  EXPECT_EQ(ok->DisplayText(), "Hayır"_a);
}

TEST_F(FieldsTest, AStringFieldShowsItsTextThroughTheEditMask) {
  DS.FieldDefs()->Clear();
  DS.Close();
  DS.FieldDefs()->Add("plate", ftString, 10);
  DS.FieldDefs()->Add("day", ftString, 10);
  DS.CreateDataSet();
  DS.Append();
  // Fetched only after CreateDataSet, since the fields of the fixture's first layout are replaced
  // by these two.
  TField* plate = F("plate");
  TField* day = F("day");
  plate->SetEditMask(">LL-0000;0;_");
  // The stored text includes the separators, so each part fits its own section of the mask and a
  // one-digit day or month is padded on the left: "1.2.2024" shows as " 1. 2.2024".
  day->SetEditMask("!90/90/0000;1;_");
  plate->SetAsString("ab1234");
  day->SetAsString("1.2.2024");
  // Shown through the mask (the locale's date separator for /); edited and stored as it is.
  EXPECT_EQ(plate->DisplayText(), "AB-1234");
  EXPECT_EQ(plate->Text(), "ab1234");
  EXPECT_EQ(day->DisplayText(), " 1. 2.2024");
  EXPECT_EQ(plate->AsString(), "ab1234");
  // A mask that cannot be read is refused and the one before stays.
  EXPECT_THROW(plate->SetEditMask("00\\"), EDBEditError);
  EXPECT_EQ(plate->EditMask(), ">LL-0000;0;_");
}

TEST_F(FieldsTest, TypedTextsParseThroughTheLocale) {
  F("f")->SetText("1.234,5");
  EXPECT_DOUBLE_EQ(F("f")->AsFloat(), 1234.5);
  // The currency symbol may be typed along with the amount and is dropped in parsing.
  F("c")->SetText("12,75 TL");
  EXPECT_DOUBLE_EQ(F("c")->AsFloat(), 12.75);
  F("b")->SetText("0,1234");
  EXPECT_EQ(F("b")->AsCurrency(), Currency::FromDouble(0.1234));
  F("m")->SetText("98765432109876,0001");
  // Eighteen digits are more than a double can hold exactly, so the value is compared as BCD text.
  // BcdToStr writes a point here whatever the locale's separator.
  EXPECT_EQ(BcdToStr(F("m")->AsBCD()), "98765432109876.0001");
  F("d")->SetText("29.02.2024");
  EXPECT_EQ(F("d")->AsDateTime(), EncodeDate(2024, 2, 29));
  auto* ok = static_cast<TBooleanField*>(F("ok"));
  ok->SetDisplayValues("Evet;Hayır"_a);
  // The beginning of a display text is enough and case does not matter: "h" selects "Hayır", as
  // "EVET" below selects "Evet".
  ok->SetText("h");
  // Checked apart from the value, to show that false was stored and the field was not merely left
  // empty.
  EXPECT_FALSE(ok->IsNull());
  EXPECT_FALSE(ok->AsBoolean());
  ok->SetText("EVET");
  EXPECT_TRUE(ok->AsBoolean());
  F("i")->SetText("");
  EXPECT_TRUE(F("i")->IsNull());

  struct Bad {
    const char* Field;
    const char* Text;
    const char* Message;
  };
  // 99999999999 is a well-formed number but exceeds 32 bits, so it gets the range message instead
  // of the "not a valid" one.
  const Bad bad[] = {
      {"f", "1,2,3", "'1,2,3' is not a valid floating point value for field 'f'"},
      {"i", "99999999999",
       "99999999999 is not a valid value for field 'i'. The allowed range "
       "is -2147483648 to 2147483647"},
      {"ok", "maybe", "'maybe' is not a valid boolean value for field 'ok'"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.Field);
    // Gives the field a known value first. 1 reads as true in the float, the integer and the
    // boolean field, so one check after the refused text serves all three.
    F(b.Field)->SetValue(1);
    try {
      F(b.Field)->SetText(b.Text);
      ADD_FAILURE();
    } catch (const EDatabaseError& E) {
      EXPECT_STREQ(E.what(), b.Message);
    }
    EXPECT_TRUE(F(b.Field)->AsBoolean()); // the old value (1) stays
  }
}

TEST_F(FieldsTest, ValuesTakeTheFieldsKind) {
  F("i")->SetValue("17");
  // The text "17" is converted on the way in, so the stored value has the field's kind and not
  // that of the assigned value.
  EXPECT_EQ(VarType(F("i")->Value()), varInteger);
  F("s")->SetValue("abcdefgh"); // cut to Size
  EXPECT_EQ(F("s")->AsString(), "abcde");
  F("w")->SetAsString("ğüş"_a);
  EXPECT_EQ(VarType(F("w")->Value()), varOleStr);
  EXPECT_EQ(F("w")->AsString(), "ğüş"_a);
  try {
    F("f")->SetValue("abc");
    FAIL();
  } catch (const EDatabaseError& E) {
    // rfind with position 0 tests only whether the message starts with this text; what follows it
    // is left open.
    EXPECT_EQ(std::string(E.what()).rfind("Type mismatch for field 'f', expecting: Float", 0), 0u)
        << E.what();
  }
  EXPECT_TRUE(F("f")->IsNull()); // the refused value left nothing behind
  F("s")->SetAsString("x1");
  // Reading can fail too: "x1" is not a number, so AsInteger raises instead of returning 0.
  try {
    (void)F("s")->AsInteger();
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_STREQ(E.what(), "Cannot access field 's' as type Integer");
  }
  EXPECT_TRUE(F("i")->IsValidChar('7'));
  // The comma is the decimal separator set in SetUp, so a float field takes it and an integer
  // field does not.
  EXPECT_FALSE(F("i")->IsValidChar(','));
  EXPECT_TRUE(F("f")->IsValidChar(','));
  EXPECT_FALSE(F("f")->IsValidChar('x'));
  EXPECT_EQ(F("i")->Alignment(), taRightJustify);
  EXPECT_TRUE(F("memo")->IsBlob());
}

// Aggregate results and time stamps take their display format; an aggregate without one shows
// currency only when asked to.
TEST_F(FieldsTest, AggregateAndTimeStampFieldsFormatTheirDisplayText) {
  // Belongs to no dataset, so the values go straight to FormatValue instead of through a record.
  TAggregateField agg(nullptr);
  EXPECT_EQ(agg.FieldKind(), fkAggregate);
  EXPECT_FALSE(agg.Visible());
  EXPECT_EQ(agg.FormatValue(Variant(1234.5), true), "1234,5");
  agg.SetCurrency(true);
  EXPECT_EQ(agg.FormatValue(Variant(1234.5), true), "1.234,50 TL");
  agg.SetDisplayFormat("0.000");
  // The display format wins over the currency setting, which is still on: no symbol and three
  // decimals.
  EXPECT_EQ(agg.FormatValue(Variant(1234.5), true), "1234,500");
  EXPECT_EQ(agg.FormatValue(Null(), true), "");

  TSQLTimeStampField ts(nullptr);
  Variant when = Variant::FromDateTime(EncodeDate(2024, 3, 9) + EncodeTime(7, 5, 0, 0));
  EXPECT_EQ(ts.FormatValue(when, true), "09.03.2024 07:05:00");
  ts.SetDisplayFormat("yyyy-mm-dd");
  EXPECT_EQ(ts.FormatValue(when, true), "2024-03-09");
  // With false FormatValue gives the text for editing, which ignores the display format and keeps
  // the locale's date and time.
  EXPECT_EQ(ts.FormatValue(when, false), "09.03.2024 07:05:00");
}

TEST(FieldTypesTest, OrdinalsAndClassesOfTheStandardTypes) {
  // Pins the numeric values, so a type inserted in the middle of the enum is noticed here.
  EXPECT_EQ(int(ftFMTBcd), 37);
  EXPECT_EQ(int(ftWideString), 24);
  EXPECT_EQ(int(ftTimeStamp), 36);
  EXPECT_STREQ(FieldTypeNames[ftAutoInc], "AutoInc");
  struct Case {
    TFieldType Type;
    TClass Class;
  };
  const Case cases[] = {
      {ftString, TStringField::StaticClass()},     {ftWideString, TWideStringField::StaticClass()},
      {ftSmallint, TSmallintField::StaticClass()}, {ftLargeint, TLargeintField::StaticClass()},
      {ftAutoInc, TAutoIncField::StaticClass()},   {ftCurrency, TCurrencyField::StaticClass()},
      {ftBCD, TBCDField::StaticClass()},           {ftFMTBcd, TFMTBCDField::StaticClass()},
      {ftTime, TTimeField::StaticClass()},         {ftTimeStamp, TSQLTimeStampField::StaticClass()},
      {ftBlob, TBlobField::StaticClass()},         {ftMemo, TMemoField::StaticClass()},
      {ftFmtMemo, TMemoField::StaticClass()},      {ftGraphic, TGraphicField::StaticClass()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FieldTypeNames[c.Type]);
    // A definition made without a dataset is enough, since the field class follows from the type.
    // Two types may share one class, as ftMemo and ftFmtMemo do.
    TFieldDef d("x", c.Type, 0, false, 1);
    EXPECT_EQ(d.FieldClass(), c.Class);
  }
}

} // namespace
