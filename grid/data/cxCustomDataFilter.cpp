// The controller's filter beyond its evaluation: the value list of a filter drop-down, the
// criteria's events and its stored "Criteria" property.

#include <string>
#include <unordered_set>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxFilterConsts.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Streams.h"

IMPLEMENT_CLASS(TcxDataFilterValueList, TcxFilterValueList)

DECLARE_ENUM_TYPEINFO(TcxFilterCriteriaOption, fcoCaseInsensitive, fcoShowOperatorDescription,
                      fcoSoftNull, fcoSoftCompare)

// The tree itself is the binary property "Criteria" (DefineProperties).
BEGIN_PUBLISHED(TcxDataFilterCriteria, TcxFilterCriteria)
  PUBLISH_PROPERTY_DEFAULT(Active, false)
  PUBLISH_PROPERTY_DEFAULT(MaxValueListCount, 0)
  PUBLISH_PROPERTY_EX(Options, GetOptions, SetOptions, TcxFilterCriteriaOptions())
  PUBLISH_PROPERTY_DEFAULT(PercentWildcard, '%')
  PUBLISH_PROPERTY_DEFAULT(UnderscoreWildcard, '_')
  PUBLISH_PROPERTY(OnChanged)
  PUBLISH_PROPERTY(OnGetValueList)
END_PUBLISHED(TcxDataFilterCriteria, TcxFilterCriteria)

void TcxDataFilterCriteria::CopyEvents(TcxFilterCriteria* Source) {
  TcxFilterCriteria::CopyEvents(Source);
  if (auto* source = dynamic_cast<TcxDataFilterCriteria*>(Source))
    FOnGetValueList = source->FOnGetValueList;
}

std::unique_ptr<TcxFilterValueList> TcxDataFilterCriteria::CreateValueList() {
  return std::make_unique<TcxDataFilterValueList>(this);
}

void TcxDataFilterCriteria::DefineProperties(TFiler* Filer) {
  TcxFilterCriteria::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Criteria",
      [this](TStream* Stream) {
        const Int64 start = Stream->Position();
        LoadCriteria(Stream); // a malformed stream fails here, where the reader names its line
        if (!FDataController->IsOwnerReading()) return;
        TStringStream kept;
        Stream->SetPosition(start);
        kept.CopyFrom(Stream, Stream->Size() - start);
        FStoredCriteria = kept.DataString();
      },
      [this](TStream* Stream) { SaveCriteria(Stream); }, true);
}

void TcxDataFilterCriteria::LoadStoredCriteria() {
  if (FStoredCriteria.empty()) return;
  TStringStream stream(FStoredCriteria);
  FStoredCriteria.clear();
  LoadCriteria(&stream);
}

TcxCustomDataController* TcxDataFilterValueList::DataController() const {
  auto* criteria = dynamic_cast<TcxDataFilterCriteria*>(Criteria());
  return criteria ? criteria->DataController() : nullptr;
}

namespace {
// The exact identity of a text or whole-number value as a key (its kind and its bytes); false
// for other kinds, whose equal values only the sort finds.
bool IdentityKey(const Variant& Value, std::string& Key) {
  switch (Value.VType()) {
  case varString: Key.assign(1, 'S').append(Value.AsString()); return true;
  case varShortInt:
  case varByte:
  case varSmallint:
  case varWord:
  case varInteger:
  case varLongWord:
  case varInt64: {
    const Int64 v = Value.AsInt64();
    Key.assign(1, 'I').append(reinterpret_cast<const char*>(&v), sizeof v);
    return true;
  }
  default: return false;
  }
}
} // namespace

void TcxDataFilterValueList::Load(int AItemIndex) {
  TcxCustomDataController* controller = DataController();
  controller->CheckItemIndex(AItemIndex);
  TcxCustomDataField* field = controller->FieldOfItemIndex(AItemIndex);
  ClearEntries();
  SetSortByDisplayText(controller->GetItemValueSource(AItemIndex) != evkText);
  AddEntry(fviAll, Null(), false, GetFilterText(cxSFilterBoxAllCaption));
  AddEntry(fviCustom, Null(), false, GetFilterText(cxSFilterBoxCustomCaption));
  bool blanks = true;
  if (!controller->IsGridMode()) {
    blanks = false;
    std::vector<TcxFilterValueItem> values;
    // A record whose value (or, when sorted by display text, whose text) is the very same as one
    // met before adds nothing: of equal entries the first met is kept anyway. Leaving them out
    // here spares their display texts and their sorting, for a column of many records holds
    // few values. Values of other kinds than texts and whole numbers all go to the sort.
    std::unordered_set<std::string> seen;
    std::string key;
    const bool byText = SortByDisplayText();
    const int count = controller->GetRecordCount();
    for (int record = 0; record < count; ++record) {
      Variant value = controller->GetFilterValue(record, field);
      if (Criteria()->IsNullValue(value)) {
        blanks = true;
        continue;
      }
      AnsiString text;
      const bool known = byText || IdentityKey(value, key);
      if (byText) {
        text = controller->GetFilterDisplayText(record, AItemIndex);
        key.assign(1, 'D').append(text);
      }
      if (known && !seen.insert(key).second) continue;
      if (!byText) text = controller->GetFilterDisplayText(record, AItemIndex);
      values.push_back(TcxFilterValueItem{fviValue, std::move(value), std::move(text)});
    }
    AddValues(std::move(values));
  }
  if (blanks) {
    AddEntry(fviBlanks, Null(), false, GetFilterText(cxSFilterBoxBlanksCaption));
    AddEntry(fviNonBlanks, Null(), false, GetFilterText(cxSFilterBoxNonBlanksCaption));
  }
  auto* criteria = static_cast<TcxDataFilterCriteria*>(Criteria());
  if (criteria->OnGetValueList()) criteria->OnGetValueList()(criteria, AItemIndex, this);
}
