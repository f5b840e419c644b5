#pragma once
// The dataset default values provider: an editor's properties (or a grid column's) that hold
// one take their alignment, read-only state, edit mask, display format, maximum length, value
// range and the rest from the dataset field the provider is given, unless they set their own.
// The field is not owned; a free notificator watches it, so a destroyed field is never
// referenced (the provider then answers as without data). Without data (no field, no dataset,
// or an inactive one) the answers are neutral and read-only is True.

#include <memory>

#include "grid/editors/cxEdit.h"

class TField;
class TcxFreeNotificator;
class TComponent;

class TcxCustomDBEditDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
  DECLARE_CLASS(TcxCustomDBEditDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
public:
  explicit TcxCustomDBEditDefaultValuesProvider(TPersistent* AOwner);
  ~TcxCustomDBEditDefaultValuesProvider() override;

  TField* Field() const { return FField; }
  // Nothing for the current field; otherwise the old field is no longer watched, the new one is.
  void SetProviderField(TField* AField);
  void ClearField() { SetProviderField(nullptr); }
  // A field is set, it has a dataset, and the dataset is not inactive.
  virtual bool IsDataAvailable() const;
  // A lookup field whose dataset is set and all of whose key fields can be modified.
  bool CanModifyLookupField() const;

  TAlignment DefaultAlignment() override;
  int DefaultBlobKind() override;
  bool DefaultCanModify() override;
  AnsiString DefaultDisplayFormat() override;
  AnsiString DefaultEditMask() override;
  bool DefaultIsFloatValue() override;
  int DefaultMaxLength() override;
  double DefaultMaxValue() override;
  double DefaultMinValue() override;
  bool DefaultReadOnly() override;
  bool DefaultRequired() override;
  bool IsDataAware() override { return true; }
  bool IsBlob() override;
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override;
  bool IsValidChar(char AChar) override;

private:
  void FieldFreed(TComponent* Sender);
  TField* FField = nullptr; // not owned; cleared when it is destroyed
  std::unique_ptr<TcxFreeNotificator> FFreeNotificator;
};
