// Dataset filter texts (typed by users, written by the filter criteria): parsed against a
// dataset with a field of each kind, then applied. Parsing may refuse a text only with
// EDatabaseError, leaving the filter as it was; a text it takes must filter every row without
// raising, show a subset of the rows, and show the same rows when applied again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Six rows of an integer, a text (Turkish, empty, NULL), a float, a date, a Boolean and a
// large integer, NULLs among them.
TClientDataSet& Fixture() {
  static TClientDataSet* ds = [] {
    auto* d = new TClientDataSet(nullptr);
    d->FieldDefs()->Add("id", ftInteger);
    d->FieldDefs()->Add("ad", ftString, 20);
    d->FieldDefs()->Add("tutar", ftFloat);
    d->FieldDefs()->Add("gun", ftDate);
    d->FieldDefs()->Add("aktif", ftBoolean);
    d->FieldDefs()->Add("sayi", ftLargeint);
    d->CreateDataSet();
    const char* names[] = {"I\xFEik",
                           "",
                           "12",
                           "abc*",
                           "\xDE"
                           "ube",
                           nullptr};
    for (int i = 0; i < 6; ++i)
      d->AppendRecord({i == 5 ? Null() : Variant(i), names[i] ? Variant(names[i]) : Null(),
                       i == 2 ? Null() : Variant(i * 2.5 - 3),
                       i == 3 ? Null() : Variant::FromDateTime(EncodeDate(2024, 3, 1) + i),
                       i == 4 ? Null() : Variant(i % 2 == 0),
                       static_cast<long long>(9000000000LL * (i - 2))});
    return d;
  }();
  return *ds;
}

std::vector<int> Shown(TClientDataSet& D) {
  std::vector<int> r;
  for (D.First(); !D.Eof(); D.Next()) r.push_back(D.RecNo());
  return r;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TClientDataSet& ds = Fixture();
  ds.SetFiltered(false);
  ds.SetFilter("");
  const AnsiString text(reinterpret_cast<const char*>(Data), Size);
  const TFilterOptions options[] = {{}, {foCaseInsensitive}, {foNoPartialCompare}};
  try {
    ds.SetFilter(text);
  } catch (const EDatabaseError&) {
    // Refused: the filter must be as it was.
    if (!ds.Filter().empty()) std::abort();
    return 0;
  }
  for (const TFilterOptions& o : options) {
    ds.SetFilterOptions(o);
    ds.SetFiltered(true);
    std::vector<int> first = Shown(ds);
    if (ds.RecordCount() != int(first.size()) || first.size() > 6) std::abort();
    ds.Refresh();
    if (Shown(ds) != first) std::abort();
    ds.SetFiltered(false);
  }
  return 0;
}
