// Loading a dataset into the controller through typed reads (TField::Data copied into the record
// buffers) against loading every value as a Variant: the same table of columns and rows (NULLs,
// integers at and beyond 32 bits, floats, dates, currency and decimals, Windows-1254 and empty
// texts, and the kinds that keep the Variant road: memos, wide texts, FMT BCD, calculated and
// lookup fields) in the in-memory dataset and in SQLite through the query dataset, natively and
// through ODBC. Every stored value, its type and its kept text must be the same on both roads,
// and equal to the dataset's own value.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "grid/data/cxDBData.h"
#include "grid/data/cxVariants.h"
#include "platform/db/ADODB.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/data/DBControllerTestSupport.h"
#include "tests/support/LookupField.h"

namespace {

// A column of the table: its field type in the in-memory dataset and its declared type in
// SQLite (null: in-memory only, as SQLite has no such column type).
struct TColumnCase {
  const char* Name;
  TFieldType Type;
  int Size;
  const char* SqlType;
};
const TColumnCase Columns[] = {
    {"id", ftInteger, 0, "INTEGER"},
    {"small", ftSmallint, 0, "SMALLINT"},
    {"big", ftLargeint, 0, "BIGINT"},
    {"flag", ftBoolean, 0, "BIT"},
    {"real", ftFloat, 0, "REAL"},
    {"money", ftCurrency, 0, "MONEY"},
    {"dec", ftBCD, 4, "NUMERIC(10,2)"},
    {"day", ftDate, 0, "DATE"},
    {"moment", ftDateTime, 0, "TIMESTAMP"},
    {"name", ftString, 40, "VARCHAR(40)"},
    {"note", ftMemo, 0, "TEXT"},
    {"word", ftWord, 0, nullptr},
    {"clock", ftTime, 0, nullptr},
    {"wide", ftWideString, 10, nullptr},
    {"exact", ftFMTBcd, 8, "NUMERIC(30,8)"},
};
constexpr size_t ColumnCount = std::size(Columns);

TDateTime At(Word Y, Word M, Word D, Word H = 0, Word N = 0, Word S = 0, Word Ms = 0) {
  TDateTime d = EncodeDate(Y, M, D), t = EncodeTime(H, N, S, Ms);
  return d < 0 ? d - t : d + t;
}

// The rows, in the columns' order.
std::vector<std::vector<Variant>> Rows() {
  const Variant null = Null();
  return {
      {1, int16_t(1), 9000000000LL, true, 0.1, 12.3456, Currency::FromRaw(12345678),
       Variant::FromDateTime(At(2024, 3, 5)), Variant::FromDateTime(At(2024, 3, 5, 14, 7, 9, 500)),
       "Işık Güneş çağrı"_a, "uzun bir not"_a, uint16_t(65535),
       Variant::FromDateTime(At(1899, 12, 30, 9, 30)), WideString(u"çay"), 1.5},
      {2, null, null, null, null, null, null, null, null, null, null, null, null, null, null},
      {INT32_MIN, int16_t(-32768), -9223372036854775807LL - 1, false, -0.0, -0.0001,
       Currency::FromRaw(-999999999999999999LL), Variant::FromDateTime(At(1899, 12, 30)),
       Variant::FromDateTime(At(1850, 1, 1, 10)), "", "", uint16_t(0),
       Variant::FromDateTime(At(1899, 12, 30, 23, 59, 59, 999)), WideString(), 0.0},
      {INT32_MAX, int16_t(32767), 9223372036854775807LL, true, 1e300, 10000000000.25,
       Currency::FromRaw(999999999999999999LL), Variant::FromDateTime(At(2100, 12, 31)),
       Variant::FromDateTime(At(2024, 2, 29, 23, 59, 59, 999)), "ŞİĞÜÖÇ şığüöç"_a, null,
       uint16_t(7), null, WideString(u"ğ"), -2.25},
      {42, int16_t(7), -9000000000LL, false, 2.5e-310, 3.3333, Currency::FromRaw(5000),
       Variant::FromDateTime(At(1, 1, 1)), null, " boşluk "_a, "Işık"_a, uint16_t(300), null, null,
       123456.125},
  };
}

// A row's value as an SQLite literal: texts in UTF-8, dates in the ISO form.
std::string SqlLiteral(const Variant& V) {
  if (V.IsNull()) return "NULL";
  const TVarType t = VarType(V) & varTypeMask;
  if (t == varString) return "'" + WideToUtf8(AnsiToWide(V.AsString())) + "'";
  if (t == varDate) return "'" + FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", V.AsDateTime()) + "'";
  if (t == varBoolean) return V.AsBoolean() ? "1" : "0";
  if (t == varCurrency) {
    const int64_t raw = V.AsCurrency().Value;
    const uint64_t magnitude = raw < 0 ? 0 - uint64_t(raw) : uint64_t(raw);
    char text[40];
    std::snprintf(text, sizeof text, "%s%llu.%04llu", raw < 0 ? "-" : "",
                  (unsigned long long)(magnitude / 10000), (unsigned long long)(magnitude % 10000));
    return text;
  }
  if (t == varDouble) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", V.AsDouble());
    return text;
  }
  return VarToStr(V);
}

// A value as compared: its kind, then its exact bits for the binary numbers, its text otherwise.
std::string Shown(const Variant& V) {
  const TVarType t = VarType(V) & varTypeMask;
  std::string s = std::to_string(int(VarType(V))) + ":";
  if (t == varDouble || t == varDate) {
    const double d = V.AsDouble();
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return s + std::to_string(bits);
  }
  if (t == varCurrency) return s + std::to_string(V.AsCurrency().Value);
  return s + (V.IsNull() ? std::string("NULL") : std::string(VarToStr(V)));
}

// A query dataset that counts its reads without a Variant.
class TCountingQuery : public TADOQuery {
public:
  using TADOQuery::TADOQuery;
  mutable int DataReads = 0;

protected:
  bool RowData(int Row, int Column, TFieldData& Out) const override {
    ++DataReads;
    return TADOQuery::RowData(Row, Column, Out);
  }
};

// The two roads over one dataset: a controller of every field of it, loaded typed and one loaded
// through Variants, compared record by record with each other and with the dataset.
void ExpectRoadsAgree(TDataSet& D, int ExpectedRecords) {
  TDataSource source(nullptr);
  source.SetDataSet(&D);
  TColumnDBController typed, variants;
  variants.DBProvider()->SetTypedLoad(false);
  for (TColumnDBController* c : {&typed, &variants}) {
    c->BeginUpdate();
    for (int i = 0; i < D.FieldCount(); ++i) c->AddColumn(D.Fields(i)->FieldName());
    c->SetDataSource(&source);
    c->EndUpdate();
    ASSERT_EQ(c->GetRecordCount(), ExpectedRecords);
  }
  ASSERT_TRUE(typed.DBProvider()->TypedLoad());
  int record = 0;
  for (D.First(); !D.Eof(); D.Next(), ++record)
    for (int i = 0; i < D.FieldCount(); ++i) {
      TField* f = D.Fields(i);
      SCOPED_TRACE(f->FieldName() + " (" + FieldTypeNames[f->DataType()] + ") of record " +
                   IntToStr(record));
      const Variant a = typed.TcxCustomDataController::GetValue(record, i);
      const Variant b = variants.TcxCustomDataController::GetValue(record, i);
      EXPECT_EQ(Shown(a), Shown(b));
      EXPECT_EQ(typed.TcxCustomDataController::GetDisplayText(record, i),
                variants.TcxCustomDataController::GetDisplayText(record, i));
      // The dataset's value in the stored kind (a currency field's double rounded to a Currency).
      const Variant own = f->Value();
      EXPECT_EQ(a.IsNull(), own.IsNull());
      if (!a.IsNull() && !own.IsNull()) {
        EXPECT_EQ(CompareVariants(a, VarAsType(own, VarType(a))), 0) << Shown(own);
      }
    }
}

// The in-memory dataset: every column, plus a calculated and a lookup field.
TEST(DBTypedLoad, TheInMemoryDatasetLoadsTheSameOnBothRoads) {
  TClientDataSet titles(nullptr);
  titles.FieldDefs()->Add("key", ftInteger);
  titles.FieldDefs()->Add("title", ftString, 10);
  titles.CreateDataSet();
  titles.AppendRecord({1, "bir"});
  titles.AppendRecord({42, "kırk iki"_a});

  TClientDataSet d(nullptr);
  for (const TColumnCase& c : Columns) d.FieldDefs()->Add(c.Name, c.Type, c.Size);
  for (int i = 0; i < d.FieldDefs()->Count(); ++i) d.FieldDefs()->Items(i)->CreateField(&d);
  auto* twice = new TLargeintField(&d);
  twice->SetFieldName("twice");
  twice->SetFieldKind(fkCalculated);
  twice->SetDataSet(&d);
  AddLookupField(&d, "title", &titles, "id", "key", "title");
  struct TCalc : TObject {
    void Calc(TDataSet* D) {
      TField* id = D->FieldByName("id");
      if (!id->IsNull()) D->FieldByName("twice")->SetAsLargeInt(Int64(id->AsInteger()) * 2);
    }
  } calc;
  d.OnCalcFields = MakeEvent<&TCalc::Calc>(&calc);
  d.CreateDataSet();
  const auto rows = Rows();
  for (const auto& row : rows) {
    d.Append();
    for (size_t i = 0; i < ColumnCount; ++i) d.FieldByName(Columns[i].Name)->SetValue(row[i]);
    d.Post();
  }
  ASSERT_EQ(d.FieldCount(), int(ColumnCount) + 2);
  ExpectRoadsAgree(d, int(rows.size()));
}

// SQLite in a temporary file, read natively and through its ODBC driver.
class DBTypedLoadSqlite : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    char path[] = "/tmp/typedloadXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    Path = path;
    std::string ddl = "CREATE TABLE t (", rows = "BEGIN;";
    for (const TColumnCase& c : Columns)
      if (c.SqlType) ddl += std::string(ddl.back() == '(' ? "" : ", ") + c.Name + " " + c.SqlType;
    for (const auto& row : Rows()) {
      std::string values;
      for (size_t i = 0; i < ColumnCount; ++i)
        if (Columns[i].SqlType) values += (values.empty() ? "" : ", ") + SqlLiteral(row[i]);
      rows += "INSERT INTO t VALUES (" + values + ");";
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc =
        sqlite3_exec(db, (ddl + ");" + rows + "COMMIT;").c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
    Connection.SetNativeSqlite(GetParam());
    Connection.SetConnectionString("Provider=MSDASQL.1;Driver=SQLite3;Database=" + Path);
  }
  void TearDown() override {
    Connection.Close();
    std::remove(Path.c_str());
  }
  std::string Path;
  TADOConnection Connection{nullptr};
};

TEST_P(DBTypedLoadSqlite, AQueryLoadsTheSameOnBothRoads) {
  TCountingQuery q(nullptr);
  q.SetConnection(&Connection);
  q.SQL()->SetText("SELECT * FROM t ORDER BY id");
  q.Open();
  // The kinds the table is meant to cover reached the dataset as such. SQLite has no decimal
  // field type: a declared decimal is a Float field, MONEY a text (the in-memory dataset covers
  // the Currency, BCD and FMT BCD fields).
  std::vector<TFieldType> types;
  for (int i = 0; i < q.FieldCount(); ++i) types.push_back(q.Fields(i)->DataType());
  EXPECT_EQ(types, (std::vector<TFieldType>{ftInteger, ftSmallint, ftLargeint, ftBoolean, ftFloat,
                                            ftString, ftFloat, ftDate, ftDateTime, ftString, ftMemo,
                                            ftFloat}));
  ExpectRoadsAgree(q, int(Rows().size()));
  // The typed road read the store without Variants; the Variant road never did.
  const int before = q.DataReads;
  TDataSource source(nullptr);
  source.SetDataSet(&q);
  TColumnDBController c;
  c.DBProvider()->SetTypedLoad(false);
  c.AddColumn("big");
  c.SetDataSource(&source);
  EXPECT_EQ(c.GetRecordCount(), int(Rows().size()));
  EXPECT_EQ(q.DataReads, before);
  c.DBProvider()->SetTypedLoad(true);
  q.Close();
  q.Open();
  EXPECT_EQ(q.DataReads, before + int(Rows().size()));
}

INSTANTIATE_TEST_SUITE_P(Paths, DBTypedLoadSqlite, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return std::string(Info.param ? "Native" : "Odbc");
                         });

} // namespace
