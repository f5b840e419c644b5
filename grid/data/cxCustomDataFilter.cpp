// The controller's filter beyond its evaluation: the value list of a filter drop-down, the
// criteria's events and its stored "Criteria" property.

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
      "Criteria", [this](TStream* Stream) { LoadCriteria(Stream); },
      [this](TStream* Stream) { SaveCriteria(Stream); }, true);
}

TcxCustomDataController* TcxDataFilterValueList::DataController() const {
  auto* criteria = dynamic_cast<TcxDataFilterCriteria*>(Criteria());
  return criteria ? criteria->DataController() : nullptr;
}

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
    const int count = controller->GetRecordCount();
    for (int record = 0; record < count; ++record) {
      Variant value = controller->GetFilterValue(record, field);
      if (Criteria()->IsNullValue(value)) blanks = true;
      else
        values.push_back(TcxFilterValueItem{fviValue, std::move(value),
                                            controller->GetFilterDisplayText(record, AItemIndex)});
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
