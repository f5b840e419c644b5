// Stored filter criteria (filter files, "Hex:" texts): read, then on success written, read back
// and shown, which must give the same bytes and texts.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "grid/data/cxFilter.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace {
class TFuzzItem : public TObject {};
TFuzzItem GItems[4];

class TFuzzCondition : public TcxFilterCriteriaItem {
public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  Variant RecordValue(int RecordIndex) override {
    const Variant values[3] = {Variant("abc"), Variant(RecordIndex), Null()};
    return values[RecordIndex % 3];
  }
  AnsiString FieldCaption() override { return "F"; }
  AnsiString ExpressionFieldName() override { return "F"; }
};

class TFuzzCriteria : public TcxFilterCriteria {
public:
  Integer ItemLinkToID(TObject* LinkedObject) override {
    for (int i = 0; i < 4; ++i)
      if (LinkedObject == &GItems[i]) return i;
    return -1;
  }
  TObject* IDToItemLink(Integer ID) override { return ID >= 0 && ID < 4 ? &GItems[ID] : nullptr; }
  TcxFilterCriteriaItem* CreateCondition(TcxFilterCriteriaItemList* Parent,
                                         const AnsiString& DisplayText, const Variant& Operand,
                                         TcxFilterOperatorKind Kind,
                                         TObject* LinkedObject) override {
    return new TFuzzCondition(Parent, DisplayText, Operand, Kind, LinkedObject);
  }
};

std::string Saved(TcxFilterCriteria& Criteria) {
  TMemoryStream s;
  Criteria.SaveCriteria(&s);
  return std::string(static_cast<const char*>(s.Memory()), size_t(s.Size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TFuzzCriteria criteria;
  criteria.SetOptions({fcoSoftCompare});
  TMemoryStream in;
  if (Size) in.WriteBuffer(Data, Integer(Size));
  in.SetPosition(0);
  try {
    criteria.LoadCriteria(&in);
  } catch (const EReadError&) {
    // Refused input: the criteria must be as they were (empty).
    if (!criteria.HasNoConditions()) std::abort();
    return 0;
  }
  for (int r = 0; r < 3; ++r) criteria.MatchesRecord(r);
  AnsiString caption, expression;
  try {
    caption = criteria.GetFilterCaption();
    expression = criteria.GetFilterExpression();
  } catch (const Exception&) {
    // A value without a text form (a date outside the calendar) cannot be shown.
    return 0;
  }
  const std::string bytes = Saved(criteria);
  TFuzzCriteria again;
  TMemoryStream out;
  out.WriteBuffer(bytes.data(), Integer(bytes.size()));
  out.SetPosition(0);
  again.LoadCriteria(&out);
  if (Saved(again) != bytes || again.GetFilterExpression() != expression) std::abort();
  return 0;
}
