// Filter files loaded into the builder's rows: a refused file leaves rows and criteria as they
// were; an accepted one saves to the same bytes once loaded again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "grid/data/cxData.h"
#include "grid/editors-advanced/cxEditAdvancedRegistration.h"
#include "grid/editors/cxEditRegistration.h"
#include "grid/filter/cxFilterControlModel.h"
#include "grid/filter/cxFilterRegister.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Four items with identifiers 0 .. 3, the last a number.
class TFuzzLink : public TComponent, public IcxFilterControl {
public:
  TFuzzLink() : TComponent(nullptr) {}
  AnsiString GetItemCaption(int Index) override { return "Item" + IntToStr(Index); }
  int GetItemCount() override { return 4; }
  TcxFilterCriteria* GetCriteria() override { return nullptr; }
  TcxFilterItemLink GetItemLink(int Index) override { return Index; }
  AnsiString GetItemFieldName(int Index) override { return "F" + IntToStr(Index); }
  TcxCustomEditProperties* GetItemProperties(int) override { return nullptr; }
  TcxValueTypeClass GetItemValueType(int Index) override {
    return Index == 3 ? cxValueTypeClass<TcxIntegerValueType>()
                      : cxValueTypeClass<TcxStringValueType>();
  }
};

std::string Saved(TcxCustomFilterControlModel& Model) {
  TMemoryStream s;
  Model.SaveToStream(&s);
  return std::string(static_cast<const char*>(s.Memory()), size_t(s.Size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // The program's start-up, as in a program using the filter control.
  static const bool StartedUp = [] {
    RegisterFormsClasses();
    RegisterFoundationClasses();
    RegisterEditorsClasses();
    RegisterEditorsAdvancedClasses();
    RegisterFilterClasses();
    return true;
  }();
  (void)StartedUp;
  TFuzzLink link;
  TcxFilterControlModel model(nullptr);
  model.SetLinkComponent(&link);
  model.AddCondition(nullptr); // a row the refused files must leave in place
  const std::string before = Saved(model);
  TMemoryStream in;
  if (Size) in.WriteBuffer(Data, Integer(Size));
  in.SetPosition(0);
  try {
    model.LoadFromStream(&in);
  } catch (const EReadError&) {
    if (model.RowCount() != 2 || Saved(model) != before) std::abort();
    return 0;
  } catch (const EcxFilterControlError&) {
    if (model.RowCount() != 2 || Saved(model) != before) std::abort();
    return 0;
  }
  // Accepted: the rows write a file that loads to the same rows.
  const std::string saved = Saved(model);
  TcxFilterControlModel again(nullptr);
  again.SetLinkComponent(&link);
  TMemoryStream copy;
  copy.WriteBuffer(saved.data(), Integer(saved.size()));
  copy.SetPosition(0);
  again.LoadFromStream(&copy);
  if (Saved(again) != saved || again.RowCount() != model.RowCount()) std::abort();
  (void)model.GetFilterText();
  (void)model.GetFilterCaption();
  return 0;
}
