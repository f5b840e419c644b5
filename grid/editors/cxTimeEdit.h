#pragma once
// The time editor (unit cxTimeEdit): a spin editor with a standard mask that edits a time of
// day and keeps the date part of the value it was given. Spinning changes the part under the
// caret: the hour, the minutes, the seconds or the AM/PM designator.
//
// Formats and masks by row (TimeFormat * 2 + 1 for 24-hour, + 0 for 12-hour): "hh:nn:ss ampm",
// "hh:nn:ss", "hh:nn ampm", "hh:nn", "hh ampm", "hh", with the masks the format listener keeps
// ("00:00:00 cc;1;0" .. "00;1;0"; the 12-hour masks have one position per character of the
// locale's designator). ":" stands for the locale's time separator in both. The properties
// listen to the format controller and take their mask again after a locale change.
//
// GUI thread only.

#include "grid/editors/cxFormats.h"
#include "grid/editors/cxSpinEdit.h"

enum TcxTimeEditTimeFormat { tfHourMinSec = 0, tfHourMin = 1, tfHour = 2 };
DECLARE_ENUM_TYPEINFO(TcxTimeEditTimeFormat, tfHourMinSec, tfHourMin, tfHour)

// The display format of a row (platform date-time formatting).
const char* GetTimeEditDisplayFormat(int ARow);
// The standard mask of a row, after the locale's designators.
AnsiString GetTimeEditMask(int ARow);

// The process-wide keeper of the masks: builds them when made and again on every format change.
// Made with the format controller and registered with it to the end of the program, it stands
// first in the controller's list, so the masks are rebuilt before any properties take them, and
// it keeps the controller following locale changes while no editor is alive.
class TcxTimeEditFormatListener : public IcxFormatChangeObserver {
public:
  TcxTimeEditFormatListener();
  ~TcxTimeEditFormatListener() override;
  TcxTimeEditFormatListener(const TcxTimeEditFormatListener&) = delete;
  TcxTimeEditFormatListener& operator=(const TcxTimeEditFormatListener&) = delete;
  void FormatChanged() override;
  const AnsiString& Mask(int ARow) const { return FMasks[ARow < 0 || ARow > 5 ? 1 : ARow]; }

private:
  void BuildMasks();
  AnsiString FMasks[6];
};

TcxTimeEditFormatListener* GetTimeEditFormatListener();

class TcxCustomTimeEditProperties : public TcxCustomSpinEditProperties,
                                    public IcxFormatChangeObserver {
  DECLARE_CLASS(TcxCustomTimeEditProperties, TcxCustomSpinEditProperties)
public:
  explicit TcxCustomTimeEditProperties(TPersistent* AOwner);
  ~TcxCustomTimeEditProperties() override;
  void Assign(TPersistent* Source) override;
  // The mask of the row again (the controller has rebuilt it).
  void FormatChanged() override;

  TcxCustomEditClass GetContainerClass() const override;
  int GetDisplayFormatOptions() override { return dfoSupports | dfoNoCurrencyValue; }
  bool UsesValueBounds() override { return false; }
  bool ChecksNumericText() override { return false; }
  bool KeepsSelectionOnStep() override { return true; }
  // Midnight in the row's format.
  void GetEmptyDisplayValue(Variant& Value) override;
  // The text must read as a time (an hour alone as that hour); it is then shown in the row's
  // format.
  bool IsDisplayValueValid(Variant& DisplayValue, bool AEditFocused) override;
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                           bool AEditFocused) override;

  // TimeFormat * 2 + 1 for 24-hour.
  int Row() const { return int(FTimeFormat) * 2 + (FUse24HourFormat ? 1 : 0); }
  const char* DisplayFormat() const { return GetTimeEditDisplayFormat(Row()); }
  // The value in the row's format, trailing blanks removed.
  AnsiString FormatTime(TDateTime AValue) const;
  // A text of the editor read as a time: an hour alone gets the locale's separator and "00"
  // (with a 12-hour designator after it kept in place). False when it does not convert.
  bool ParseTime(const AnsiString& AText, TDateTime& Value) const;

  TcxTimeEditTimeFormat TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(TcxTimeEditTimeFormat Value);
  bool Use24HourFormat() const { return FUse24HourFormat; }
  void SetUse24HourFormat(bool Value);
  bool ShowDate() const { return FShowDate; }
  void SetShowDate(bool Value);

private:
  TcxTimeEditTimeFormat FTimeFormat = tfHourMinSec;
  bool FUse24HourFormat = true;
  bool FShowDate = false;
};

class TcxTimeEditProperties : public TcxCustomTimeEditProperties {
  DECLARE_CLASS(TcxTimeEditProperties, TcxCustomTimeEditProperties)
public:
  using TcxCustomTimeEditProperties::TcxCustomTimeEditProperties;
  bool HasNativeValue() const override { return true; }
};

class TcxCustomTimeEdit : public TcxCustomSpinEdit {
  DECLARE_CLASS(TcxCustomTimeEdit, TcxCustomSpinEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomTimeEdit(TComponent* AOwner);
  TcxCustomTimeEditProperties* GetProperties() const;

  // The time of day shown (focused) or held, as a fraction of a day.
  TDateTime Time();
  // The held date part with the time of day of the value.
  void SetTime(TDateTime Value);
  // The date part kept from the last edit value set.
  double DatePart() const { return FDatePart; }
  // "H", "N", "S" or "A": the part of the time at the caret.
  char GetTimePart();

  Variant GetValue() override;
  void SetValue(const Variant& Value) override;
  bool DoStep(int AKind) override;
  void ApplyPropertiesChange(TObject* Sender) override;

protected:
  bool ClampOnStep() override { return false; }
  double GetIncrement(int AKind) override;
  bool IsValidChar(char AChar) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  void InternalSetEditValue(const Variant& Value, bool AValidateEditValue) override;
  void InternalSetDisplayValue(const Variant& Value) override;
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& EditValue,
                               bool AEditFocused) override;
  void GetDisplayTextForMessage(AnsiString& AText) override { GetDisplayText(AText); }
  bool SetDisplayTextFromMessage(const AnsiString& AText) override {
    return ChangeDisplayText(AText);
  }

private:
  // The 1-based position after the time digits: 9, 6 or 3.
  int DesignatorStart() const { return 9 - 3 * int(GetProperties()->TimeFormat()); }
  double FDatePart = 0;
  bool FSwallowBackspace = false;
};

class TcxTimeEdit : public TcxCustomTimeEdit {
  DECLARE_CLASS(TcxTimeEdit, TcxCustomTimeEdit)
public:
  explicit TcxTimeEdit(TComponent* AOwner) : TcxCustomTimeEdit(AOwner) {}
  TcxTimeEditProperties* Properties() const {
    return static_cast<TcxTimeEditProperties*>(OwnProperties());
  }
};

// The time editor: its properties class in the editors' registry, its control class with the form
// reader.
// Called once by the library's start-up.
void RegisterTimeEdit();
