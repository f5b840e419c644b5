#pragma once
// The editor framework: the settings object every editor kind is described by
// (TcxCustomEditProperties) with its alignment, assigned values and the defaults a data field
// offers (IcxEditDefaultValuesProvider); the edit buttons and the editor style
// (TcxCustomEditStyle, shared through TcxEditStyleController); the edit repository whose items
// share one properties object among many users, and the process-wide list of registered
// properties classes; the view data and view info that lay an editor out and paint it (also
// for hosts that paint cells without a control); the edit control (TcxCustomEdit) with its data
// binding, and the list that lends hosts one in-place editor per properties object.
//
// Values: EditValue is the stored value; a user change passes DoEditing, is validated by
// ValidateEdit and posted by PostEditValue, through the data binding standalone and through
// the host's OnPostEditValue in place. A refused post keeps the value and the editor open.
//
// Ownership: a properties object belongs to the object given to its constructor (an editor
// control, a repository item, a grid item) and is freed by it; it owns its buttons, its
// alignments and its assigned-values object. A repository owns its items; an item owns its
// properties and counts its observers (IcxRepositoryItemObserver) without owning them.
//
// Change protocol: every settings change ends in the properties' Changed, which calls the one
// change hook the owner set (OnPropertiesChanged): a repository item's hook tells every observer
// (ItemPropertiesChanged), from the last registered to the first. BeginUpdate/EndUpdate(True)
// fold the changes of a bracket into one Changed; EndUpdate(False) drops them.
//
// Everything here belongs to the GUI thread.
//
// Other names used elsewhere for what is declared here:
//
//   name used elsewhere                      here
//   --------------------------------------   --------------------------------------------------
//   the properties' change hook              TcxCustomEditProperties::SetOnPropertiesChanged
//   TcxEditRepositoryItem.GetPropertiesClass the class given to the item's constructor
//   class-level factory operations           virtual members answering class references (an
//                                             instance is at hand wherever they are asked)
//   TcxCustomEdit.GetPropertiesClass and      the classes given to the edit control's
//     GetDataBindingClass                       constructor (a kind's overrides cannot answer
//                                               while the base constructor runs)
//   the view data's constructor (properties,  Create(properties) by the class reference, then
//     style, in-place flag)                     Initialize(style, in-place flag)
//   TcxCustomEdit.CreateInplace (owner, flag) TcxCustomEdit::CreateInplace(class, owner, flag)

#include <memory>
#include <vector>

#include "grid/foundation/cxClasses.h"
#include "grid/foundation/cxContainer.h"
#include "platform/classes/Classes.h"
#include "platform/classes/InterfaceList.h"

class Variant;

class TBitmap;
class TcxRegion;
class TWinControl;
class TcxCustomEditProperties;
class TcxEditRepository;
class TcxEditRepositoryItem;

class TcxCustomEditPropertiesValues;
class TcxCustomEditStyle;
class TcxCustomEdit;
class TcxCustomEditViewData;
class TcxCustomEditViewInfo;
class TcxCanvas;

// Class references of the framework's families.
using TcxCustomEditPropertiesClass = TClassRef<TcxCustomEditProperties, TPersistent>;
using TcxCustomEditPropertiesValuesClass = TClassRef<TcxCustomEditPropertiesValues, TPersistent>;
using TcxCustomEditStyleClass = TClassRef<TcxCustomEditStyle, TPersistent>;
using TcxEditRepositoryItemClass = TClassRef<TcxEditRepositoryItem, TComponent>;
using TcxCustomEditClass = TClassRef<TcxCustomEdit, TComponent>;
using TcxCustomEditViewDataClass = TClassRef<TcxCustomEditViewData, TcxCustomEditProperties>;
using TcxCustomEditViewInfoClass = TClassRef<TcxCustomEditViewInfo>;

// How large an editor may grow for its content: MaxLineCount 0 is no limit, a negative Width
// no width limit.
struct TcxEditSizeLimits {
  int MaxLineCount = 0;
  int Width = -1;
};

using TShortCut = Word;
using TCaption = AnsiString;

// ---------------------------------------------------------------------------------------------
// Enumerations

enum TcxEditVertAlignment { taTopJustify, taBottomJustify, taVCenter };
DECLARE_ENUM_TYPEINFO(TcxEditVertAlignment, taTopJustify, taBottomJustify, taVCenter)
enum TcxEditButtonKind { bkEllipsis, bkDown, bkGlyph };
DECLARE_ENUM_TYPEINFO(TcxEditButtonKind, bkEllipsis, bkDown, bkGlyph)
enum TcxEditButtonStyle { btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat };
DECLARE_ENUM_TYPEINFO(TcxEditButtonStyle, btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat,
                      btsUltraFlat)
enum TcxEditButtonTransparency {
  ebtNone,
  ebtInactive,
  ebtAlways,
  ebtHideInactive,
  ebtHideUnselected
};
DECLARE_ENUM_TYPEINFO(TcxEditButtonTransparency, ebtNone, ebtInactive, ebtAlways, ebtHideInactive,
                      ebtHideUnselected)
enum TcxEditPopupBorderStyle { epbsDefault, epbsSingle, epbsFrame3D, epbsFlat };
DECLARE_ENUM_TYPEINFO(TcxEditPopupBorderStyle, epbsDefault, epbsSingle, epbsFrame3D, epbsFlat)
// The container border style by another name (same ordinals).
enum TcxEditBorderStyle { ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsUltraFlat };
DECLARE_ENUM_TYPEINFO(TcxEditBorderStyle, ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D,
                      ebsUltraFlat)

// The style values of an editor style: the container's eight, then the three of the buttons and
// the popup, by the names the style's AssignedValues set shows.
enum TcxEditStyleValue {
  esvBorderColor,
  esvBorderStyle,
  esvColor,
  esvEdges,
  esvFont,
  esvHotTrack,
  esvShadow,
  esvTransparentBorder,
  esvButtonStyle,
  esvButtonTransparency,
  esvPopupBorderStyle
};
DECLARE_ENUM_TYPEINFO(TcxEditStyleValue, esvBorderColor, esvBorderStyle, esvColor, esvEdges,
                      esvFont, esvHotTrack, esvShadow, esvTransparentBorder, esvButtonStyle,
                      esvButtonTransparency, esvPopupBorderStyle)
using TcxEditStyleValues = Set<TcxEditStyleValue>;
// Style values past the container's eight.
constexpr int svButtonStyle = esvButtonStyle, svButtonTransparency = esvButtonTransparency,
              svPopupBorderStyle = esvPopupBorderStyle;

// Display format options (GetDisplayFormatOptions).
constexpr int dfoSupports = 1, dfoNoCurrencyValue = 2;
// Host operations (GetSupportedOperations).
constexpr int esoHotTrack = 1, esoAutoHeight = 2, esoFiltering = 4, esoEditing = 8,
              esoShowingCaption = 16, esoIncSearch = 32, esoSorting = 64,
              esoSortingByDisplayText = 128;
// Value sources (GetValueSource).
constexpr int evsValue = 0, evsText = 1;

// ---------------------------------------------------------------------------------------------
// Edit buttons

class TcxEditButtons;

class TcxEditButton : public TCollectionItem {
  DECLARE_CLASS(TcxEditButton, TCollectionItem)
public:
  explicit TcxEditButton(TCollection* Collection);
  ~TcxEditButton() override;
  void Assign(TPersistent* Source) override;
  void SetCollection(TCollection* Value) override;

  bool Default() const { return FDefault; }
  // True first clears Default of every other button; the whole collection is reported changed.
  void SetDefault(bool Value);
  // Created on first read.
  TBitmap* Glyph();
  TBitmap* GlyphIfAny() const { return FGlyph; }
  // Copies Value (nil frees the glyph); always reports a change.
  void SetGlyph(TBitmap* Value);
  TcxEditButtonKind Kind() const { return FKind; }
  void SetKind(TcxEditButtonKind Value);
  bool LeftAlignment() const { return FLeftAlignment; }
  void SetLeftAlignment(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);

  // Stored when there is a glyph with a picture.
  bool IsGlyphStored() const;

private:
  void GlyphChanged(TObject* Sender);
  // The only button of a collection whose component is being designed (not loaded) is the
  // default one.
  void CheckFirstDesignedButton();
  bool FDefault = false;
  TBitmap* FGlyph = nullptr; // owned
  TcxEditButtonKind FKind = bkDown;
  bool FLeftAlignment = false;
  bool FVisible = true;
  Integer FWidth = 0; // 0: automatic
};

class TcxEditButtons : public TCollection {
  DECLARE_CLASS(TcxEditButtons, TCollection)
public:
  explicit TcxEditButtons(TPersistent* AOwner);
  TPersistent* GetOwner() override { return FOwner; }
  TcxEditButton* Items(int Index) const { return ItemAs<TcxEditButton>(Index); }
  TcxEditButton* Add() { return AddAs<TcxEditButton>(); }
  int VisibleCount() const;
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TPersistent* FOwner;
  TNotifyEvent FOnChange;
};

// The computed state of one visible button, rebuilt by every layout pass; a copy made with
// Assign is the previous state that repaint decisions compare with.
constexpr int ebsDisabled = 0, ebsNormal = 1, ebsPressed = 2, ebsSelected = 3; // State

class TcxEditButtonViewInfo : public TPersistent {
  DECLARE_CLASS(TcxEditButtonViewInfo, TPersistent)
public:
  TcxEditButtonViewInfo() = default;
  // Copies what painting depends on: drop-down look, native state, background colour, bounds,
  // style, glyph, index, kind, native, state and transparent.
  void Assign(TPersistent* Source) override;
  // A new region the caller owns: empty when style, state, background colour and native state
  // equal those of APrevious, else the Bounds.
  virtual std::unique_ptr<TcxRegion> GetUpdateRegion(TcxEditButtonViewInfo* APrevious);
  // When any of those differ, invalidates Bounds moved by AOffset in the control's window;
  // answers whether it did.
  virtual bool Repaint(TWinControl* AControl, TcxEditButtonViewInfo* APrevious,
                       const TPoint& AOffset);

  TRect Bounds;
  TColor BackgroundColor = clWindow;
  bool Default = false;
  TcxEditButtonKind Kind = bkDown;
  bool LeftAlignment = false;
  Integer Width = 0;
  bool InPlace = false;
  bool FirstInGroup = false; // no button to its left within its side
  bool Native = false;
  bool LastInGroup = false; // no button to its right within its side
  int State = ebsNormal;
  TcxEditButtonStyle Style = btsDefault;
  bool Transparent = false;
  bool NativePartTransparent = false;
  bool DropDownLook = false; // the only button, of kind bkDown: themed as a combo drop-down
  int NativePart = 0, NativeState = 0;
  TBitmap* Glyph = nullptr; // the button's glyph; not owned
  bool Erase = false;
  int Index = -1; // index in Buttons
  TRect VisibleBounds;

private:
  bool DiffersFrom(const TcxEditButtonViewInfo* APrevious) const;
};

// ---------------------------------------------------------------------------------------------
// Editor style

class TcxEditStyleController;

class TcxCustomEditStyle : public TcxContainerStyle {
  DECLARE_CLASS(TcxCustomEditStyle, TcxContainerStyle)
public:
  using FactoryArg = TPersistent;
  TcxCustomEditStyle(TPersistent* AOwner, bool ADirectAccess);
  // What the class reference builds: a style with its own font (no direct access).
  explicit TcxCustomEditStyle(TPersistent* AOwner) : TcxCustomEditStyle(AOwner, false) {}
  void Assign(TPersistent* Source) override;
  bool IsValueAssigned(int Index) const override;
  int GetStyleValueCount() const override { return 11; }
  bool GetStyleValueName(int Index, AnsiString& Name) const override;

  TcxEditBorderStyle BorderStyle() const {
    return TcxEditBorderStyle(TcxContainerStyle::BorderStyle());
  }
  void SetBorderStyle(TcxEditBorderStyle Value) {
    TcxContainerStyle::SetBorderStyle(TcxContainerBorderStyle(Value));
  }
  // Own value when assigned; else (unless direct access) the nearest assigned one up the
  // controller chain; else the default operation's answer.
  TcxEditButtonStyle ButtonStyle() const;
  void SetButtonStyle(TcxEditButtonStyle Value);
  TcxEditButtonTransparency ButtonTransparency() const;
  void SetButtonTransparency(TcxEditButtonTransparency Value);
  TcxEditPopupBorderStyle PopupBorderStyle() const;
  void SetPopupBorderStyle(TcxEditPopupBorderStyle Value);
  bool PopupCloseButton() const { return FPopupCloseButton; }
  void SetPopupCloseButton(bool Value);
  bool IsButtonStyleStored() const { return IsValueStored(svButtonStyle); }
  bool IsButtonTransparencyStored() const { return IsValueStored(svButtonTransparency); }
  bool IsPopupBorderStyleStored() const { return IsValueStored(svPopupBorderStyle); }
  TcxEditStyleController* StyleController() const;
  // Nil means the default controller (a controller among the style's owners, or one whose
  // chain leads back here, is refused as the container style refuses it).
  void SetStyleController(TcxEditStyleController* Value);
  // The assigned-values set by the editor style's value names. Readable and settable in a
  // stored description, never written: reading each stored value assigns it again.
  TcxEditStyleValues EditAssignedValues() const;
  void SetEditAssignedValues(TcxEditStyleValues Value);

protected:
  virtual TcxEditButtonStyle DefaultButtonStyle() const { return btsDefault; }
  virtual TcxEditButtonTransparency DefaultButtonTransparency() const { return ebtNone; }
  virtual TcxEditPopupBorderStyle DefaultPopupBorderStyle() const { return epbsDefault; }

private:
  bool IsOwnValueAssigned(int Index) const;
  // The style of the chain (this one first) whose value Index is assigned; nil when none.
  const TcxCustomEditStyle* AssignedIn(int Index) const;
  template <class T> void SetEditValue(T& Field, T Value, int Index);

  TcxEditButtonStyle FButtonStyle = btsDefault;
  TcxEditButtonTransparency FButtonTransparency = ebtNone;
  TcxEditPopupBorderStyle FPopupBorderStyle = epbsDefault;
  bool FPopupCloseButton = true;
};

// The published style class; no behaviour of its own.
class TcxEditStyle : public TcxCustomEditStyle {
  DECLARE_CLASS(TcxEditStyle, TcxCustomEditStyle)
public:
  using TcxCustomEditStyle::TcxCustomEditStyle;
};

class TcxEditStyleController : public TcxStyleController {
  DECLARE_CLASS(TcxEditStyleController, TcxStyleController)
public:
  explicit TcxEditStyleController(TComponent* AOwner);
  TcxEditStyle* Style() const { return static_cast<TcxEditStyle*>(TcxStyleController::Style()); }
  void SetStyle(TcxEditStyle* Value) { TcxStyleController::SetStyle(Value); }

protected:
  std::unique_ptr<TcxContainerStyle> CreateStyle() override;
};

// ---------------------------------------------------------------------------------------------
// Alignment

class TcxEditAlignment : public TPersistent {
  DECLARE_CLASS(TcxEditAlignment, TPersistent)
public:
  using FactoryArg = TPersistent;
  explicit TcxEditAlignment(TPersistent* AOwner) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override { return FOwner; }

  TAlignment Horz() const { return FHorz; }
  // Always marks Horz assigned and notifies, also for an equal value.
  void SetHorz(TAlignment Value);
  bool IsHorzAssigned() const { return FIsHorzAssigned; }
  TcxEditVertAlignment Vert() const { return FVert; }
  void SetVert(TcxEditVertAlignment Value);
  bool IsHorzStored() const { return FIsHorzAssigned; }
  bool IsVertStored() const { return FVert != taTopJustify; }
  TNotifyEvent OnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = Value; }

private:
  friend class TcxCustomEditProperties;
  void DoChanged();
  TAlignment FHorz = taLeftJustify;
  bool FIsHorzAssigned = false;
  TPersistent* FOwner;
  TcxEditVertAlignment FVert = taTopJustify;
  TNotifyEvent FOnChanged;
};

// ---------------------------------------------------------------------------------------------
// Assigned values

class TcxCustomEditPropertiesValues : public TPersistent {
  DECLARE_CLASS(TcxCustomEditPropertiesValues, TPersistent)
public:
  using FactoryArg = TPersistent;
  explicit TcxCustomEditPropertiesValues(TPersistent* AOwner) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override { return FOwner; }
  virtual void RestoreDefaults();
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }

private:
  TPersistent* FOwner;
  bool FReadOnly = false;
};

// ---------------------------------------------------------------------------------------------
// Default values provider

class IcxEditDefaultValuesProvider : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxEditDefaultValuesProvider, "{AE727882-6FDF-4E3A-AB35-E58AB28EFE7B}")
public:
  virtual void Changed() = 0;
  virtual void DetachFromProperties() = 0;
  virtual TAlignment DefaultAlignment() = 0;
  virtual int DefaultBlobKind() = 0;
  virtual bool DefaultCanModify() = 0;
  virtual AnsiString DefaultDisplayFormat() = 0;
  virtual AnsiString DefaultEditMask() = 0;
  virtual bool DefaultIsFloatValue() = 0;
  virtual int DefaultMaxLength() = 0;
  virtual double DefaultMaxValue() = 0;
  virtual double DefaultMinValue() = 0;
  virtual bool DefaultReadOnly() = 0;
  virtual bool DefaultRequired() = 0;
  virtual TObject* GetInstance() = 0;
  virtual TNotifyEvent GetOnChanged() = 0;
  virtual bool IsDataAware() = 0;
  virtual bool IsBlob() = 0;
  virtual bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) = 0;
  virtual bool IsValidChar(char AChar) = 0;
  virtual void SetOnChanged(TNotifyEvent Value) = 0;

protected:
  ~IcxEditDefaultValuesProvider() = default;
};

class TcxCustomEditDefaultValuesProvider : public TcxInterfacedPersistent,
                                           public IcxEditDefaultValuesProvider {
  DECLARE_CLASS(TcxCustomEditDefaultValuesProvider, TcxInterfacedPersistent)
public:
  explicit TcxCustomEditDefaultValuesProvider(TPersistent* AOwner)
      : TcxInterfacedPersistent(AOwner) {}
  // Detaches first, so that no properties object keeps a reference to a dead provider.
  ~TcxCustomEditDefaultValuesProvider() override;

  void Changed() override;
  void DetachFromProperties() override;
  TAlignment DefaultAlignment() override { return taLeftJustify; }
  int DefaultBlobKind() override { return 3; }
  bool DefaultCanModify() override { return true; }
  AnsiString DefaultDisplayFormat() override { return ""; }
  AnsiString DefaultEditMask() override { return ""; }
  bool DefaultIsFloatValue() override { return false; }
  int DefaultMaxLength() override { return 0; }
  double DefaultMaxValue() override { return 0.0; }
  double DefaultMinValue() override { return 0.0; }
  bool DefaultReadOnly() override { return false; }
  bool DefaultRequired() override { return false; }
  TObject* GetInstance() override { return this; }
  TNotifyEvent GetOnChanged() override { return FOnChanged; }
  bool IsDataAware() override { return false; }
  bool IsBlob() override { return false; }
  bool IsDisplayFormatDefined(bool) override { return false; }
  bool IsValidChar(char) override { return true; }
  void SetOnChanged(TNotifyEvent Value) override { FOnChanged = Value; }

private:
  TNotifyEvent FOnChanged;
};

// ---------------------------------------------------------------------------------------------
// Editor properties

using TcxEditButtonClickEvent = TEvent<void(TObject* Sender, int AButtonIndex)>;
using TcxEditValidateEvent =
    TEvent<void(TObject* Sender, Variant& DisplayValue, TCaption& ErrorText, bool& Error)>;

class TcxCustomEditProperties : public TcxInterfacedPersistent {
  DECLARE_CLASS(TcxCustomEditProperties, TcxInterfacedPersistent)
public:
  explicit TcxCustomEditProperties(TPersistent* AOwner);
  ~TcxCustomEditProperties() override;
  // Editor properties: the shared settings, one Changed at the end (also after a failure);
  // anything else: the inherited Assign.
  void Assign(TPersistent* Source) override;

  // The class factories (answered per class; descendants override).
  virtual TcxCustomEditStyleClass GetStyleClass() const {
    return TcxCustomEditStyleClass::Of<TcxCustomEditStyle>();
  }
  virtual TcxCustomEditPropertiesValuesClass GetAssignedValuesClass() const {
    return TcxCustomEditPropertiesValuesClass::Of<TcxCustomEditPropertiesValues>();
  }
  virtual TcxCustomEditClass GetContainerClass() const;
  virtual TcxCustomEditViewDataClass GetViewDataClass() const;
  virtual TcxCustomEditViewInfoClass GetViewInfoClass() const;
  // A new view data of GetViewDataClass for these properties, the style and the flag; the caller
  // owns it.
  std::unique_ptr<TcxCustomEditViewData> CreateViewData(TcxCustomEditStyle* AStyle,
                                                        bool AIsInplace);
  // The full size of an editor showing AEditValue: a view data measures it (Size.cx carries the
  // requested width when the limits give none).
  void GetEditSize(TcxCanvas* ACanvas, TcxCustomEditStyle* AStyle, bool AIsInplace,
                   const Variant& AEditValue, const TcxEditSizeLimits& ALimits, TSize& Size);

  // Settings change and update counting.
  virtual void Changed();
  void BeginUpdate() { ++FUpdateCount; }
  // Nothing when no update runs; at the outermost end, Changed when AInvokeChanged.
  void EndUpdate(bool AInvokeChanged = true);
  bool IsChangedLocked() const { return FChangedLocked || FUpdateCount > 0; }
  void SetChangedLocked(bool Value) { FChangedLocked = Value; }
  TNotifyEvent OnPropertiesChanged() const { return FOnPropertiesChanged; }
  void SetOnPropertiesChanged(TNotifyEvent Value) { FOnPropertiesChanged = Value; }

  // What the kind does.
  virtual bool CanValidate() { return false; }
  virtual bool CanCompareEditValues() { return false; }
  virtual bool DefaultUseLeftAlignmentOnEditing() { return true; }
  // The value (not its text) is what a typed file keeps of a cell of this editor: true for the
  // editors of numbers, currencies, dates and times.
  virtual bool HasNativeValue() const { return false; }
  // The editor's view data is given the value PrepareDisplayValue makes (a check box: its
  // state), not the display value itself.
  virtual bool DrawsPreparedValue() const { return false; }
  // Told by the properties' free notificator of a freed component they refer to.
  virtual void FreeNotification(TComponent* Sender);
  virtual TAlignment GetDefaultHorzAlignment();
  virtual int GetDisplayFormatOptions() { return 0; }
  virtual void GetValidationErrorText(int AErrorKind, TCaption& AText);
  virtual bool UsesDisplayFormat(bool AEditing);
  virtual bool FiresOwnChangeEvent() { return false; }
  virtual bool WantsTab() { return false; }
  virtual bool WantsNavigationKeys() { return false; }
  virtual void GetDisplayText(const Variant& AEditValue, AnsiString& AText);
  virtual int GetSupportedOperations();
  virtual bool IsEditValueValid(Variant& AEditValue, bool AEditFocused);
  virtual bool IsResetEditValueSupported() { return false; }
  virtual void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                   bool AEditFocused);
  virtual void TransferRuntimeData(TcxCustomEditProperties* AProperties);
  // Nothing unless CanValidate; an empty error text becomes the default one; OnValidate has the
  // last word when an editor is given.
  virtual void ValidateDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                                    TObject* AEdit);
  virtual int GetValueSource(bool AEditFocused);
  bool IsValueFormattedByField();

  // Alignment: the returned object is a working copy; writing it stores the change.
  TcxEditAlignment* GetAlignment();
  TcxEditAlignment* Alignment() { return GetAlignment(); }
  virtual void SetAlignment(TcxEditAlignment* Value);

  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value);
  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool Value) { FBeepOnError = Value; }
  TcxEditButtons* Buttons() const { return FButtons; }
  void SetButtons(TcxEditButtons* Value) { FButtons->Assign(Value); }
  TShortCut ClearKey() const { return FClearKey; }
  void SetClearKey(TShortCut Value) { FClearKey = Value; }
  TShortCut ClickKey() const { return FClickKey; }
  void SetClickKey(TShortCut Value) { FClickKey = Value; }
  bool ImmediatePost() const { return FImmediatePost; }
  void SetImmediatePost(bool Value) { FImmediatePost = Value; }
  // The own value when assigned, else the provider's DefaultReadOnly, else False.
  bool GetReadOnly();
  bool ReadOnly() { return GetReadOnly(); }
  void SetReadOnly(bool Value);
  bool IsReadOnlyStored() const;
  bool CanModify();
  bool UseLeftAlignmentOnEditing() const { return FUseLeftAlignmentOnEditing; }
  void SetUseLeftAlignmentOnEditing(bool Value);
  // Stored when it differs from the kind's DefaultUseLeftAlignmentOnEditing.
  bool IsUseLeftAlignmentOnEditingStored() const;
  // The horizontal part of the alignment, for the kinds that show only it (a check box, a
  // memo): read from the effective alignment, written into it, stored when Horz is assigned.
  TAlignment HorzAlignment() { return GetAlignment()->Horz(); }
  void SetHorzAlignment(TAlignment Value) { GetAlignment()->SetHorz(Value); }
  bool IsHorzAlignmentStored() const;
  bool UseMouseWheel() const { return FUseMouseWheel; }
  void SetUseMouseWheel(bool Value) { FUseMouseWheel = Value; }
  bool ValidateOnEnter() const { return FValidateOnEnter; }
  void SetValidateOnEnter(bool Value) { FValidateOnEnter = Value; }
  TcxCustomEditPropertiesValues* AssignedValues() const { return FAssignedValues; }

  IcxEditDefaultValuesProvider* GetIDefaultValuesProvider() const { return FProvider.Get(); }
  // Stores the reference; with an editor control as owner the provider's change event calls
  // Changed, and Changed runs (also for nil).
  void SetIDefaultValuesProvider(IcxEditDefaultValuesProvider* Value);
  TPersistent* Owner() const { return FOwner; }
  TcxFreeNotificator* FreeNotificator() const { return FFreeNotificator; }

  TcxEditButtonClickEvent OnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(TcxEditButtonClickEvent Value) { FOnButtonClick = Value; }
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  TNotifyEvent OnEditValueChanged() const { return FOnEditValueChanged; }
  void SetOnEditValueChanged(TNotifyEvent Value) { FOnEditValueChanged = Value; }
  TcxEditValidateEvent OnValidate() const { return FOnValidate; }
  void SetOnValidate(TcxEditValidateEvent Value) { FOnValidate = Value; }

protected:
  // The base constructor builds the base assigned values (the factory above is not yet
  // overridden then): a kind with a class of its own calls this from its constructor.
  void RecreateAssignedValues();
  virtual void AlignmentChanged(TObject* Sender);
  virtual void ButtonsChanged(TObject* Sender);
  // Whether the owner is an editor control (the provider's change event then reaches Changed).
  virtual bool IsOwnedByEditor() const;

private:
  void ProviderChanged(TObject*) { Changed(); }

  bool FAutoSelect = true;
  bool FBeepOnError = false;
  TcxEditButtons* FButtons = nullptr; // owned
  TShortCut FClearKey = 0;
  TShortCut FClickKey = 16397;                    // Ctrl+Enter
  TcxFreeNotificator* FFreeNotificator = nullptr; // owned
  bool FImmediatePost = false;
  TcxEditAlignment* FStoredAlignment = nullptr; // owned
  bool FReadOnly = false;
  int FUpdateCount = 0;
  bool FUseLeftAlignmentOnEditing = true;
  bool FUseMouseWheel = true;
  bool FValidateOnEnter = false;
  TcxEditButtonClickEvent FOnButtonClick;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnEditValueChanged;
  TcxEditValidateEvent FOnValidate;
  TNotifyEvent FOnPropertiesChanged;
  TcxEditAlignment* FAlignment = nullptr;                   // owned: the working copy
  TcxCustomEditPropertiesValues* FAssignedValues = nullptr; // owned
  bool FChangedLocked = false;
  TInterfaceRef<IcxEditDefaultValuesProvider> FProvider;
  TPersistent* FOwner;
};

// Every live properties object, in creation order (a dying provider walks it).
const std::vector<TcxCustomEditProperties*>& GetEditPropertiesList();

// ---------------------------------------------------------------------------------------------
// Edit repository

class IcxRepositoryItemObserver : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxRepositoryItemObserver, "{4E27D642-022B-4CD2-AB96-64C7CF9B3299}")
public:
  // The item is being destroyed: forget it.
  virtual void ItemRemoved(TcxEditRepositoryItem* Sender) = 0;
  virtual void ItemPropertiesChanged(TcxEditRepositoryItem* Sender) = 0;

protected:
  ~IcxRepositoryItemObserver() = default;
};

class TcxEditRepositoryItem : public TComponent {
  DECLARE_CLASS(TcxEditRepositoryItem, TComponent)
public:
  // Properties of TcxCustomEditProperties.
  explicit TcxEditRepositoryItem(TComponent* AOwner);
  // Tells every observer (last first) that the item goes, leaves the repository, frees the
  // properties.
  ~TcxEditRepositoryItem() override;

  // Calls ItemPropertiesChanged of every observer, from the last to the first.
  virtual void NotifyListeners();
  // Adds the observer unless it is listed already.
  virtual void AddListener(IcxRepositoryItemObserver* AListener);
  virtual void RemoveListener(IcxRepositoryItemObserver* AListener);
  int ListenerCount() const;
  // The properties class the item was built with.
  TcxCustomEditPropertiesClass GetPropertiesClass() const { return FPropertiesClass; }

  TcxCustomEditProperties* Properties() const { return FProperties; }
  // Copies Value into the own properties.
  void SetProperties(TcxCustomEditProperties* Value) { FProperties->Assign(Value); }
  TNotifyEvent PropertiesEvents() const { return FPropertiesEvents; }
  void SetPropertiesEvents(TNotifyEvent Value) { FPropertiesEvents = Value; }
  TcxEditRepository* Repository() const { return FRepository; }
  void SetRepository(TcxEditRepository* Value);

  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FRepository != nullptr; }
  // EInvalidCast when Value is not a repository; ignored while loading.
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;

protected:
  // Concrete item classes name their properties class here; EInvalidCast when it cannot be
  // built.
  TcxEditRepositoryItem(TComponent* AOwner, TcxCustomEditPropertiesClass APropertiesClass);

private:
  void PropertiesChanged(TObject*) { NotifyListeners(); }
  template <class F> void ForEachListenerFromLast(F Fn);

  TInterfaceRef<IInterfaceList> FListeners;
  TcxCustomEditProperties* FProperties = nullptr; // owned
  TNotifyEvent FPropertiesEvents;                 // never fired: for designers only
  TcxEditRepository* FRepository = nullptr;
  TcxCustomEditPropertiesClass FPropertiesClass;
};

class TcxEditRepository : public TComponent {
  DECLARE_CLASS(TcxEditRepository, TComponent)
public:
  explicit TcxEditRepository(TComponent* AOwner) : TComponent(AOwner) {}
  // Frees the items, the last first, until none is left.
  ~TcxEditRepository() override;

  // CreateItemEx with the repository as owner.
  virtual TcxEditRepositoryItem* CreateItem(TcxEditRepositoryItemClass ARepositoryItemClass);
  // EInvalidCast for a nil or abstract class.
  virtual TcxEditRepositoryItem* CreateItemEx(TcxEditRepositoryItemClass ARepositoryItemClass,
                                              TComponent* AOwner);
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  int Count() const { return int(FItems.size()); }
  TcxEditRepositoryItem* Items(int Index) const; // EListError out of range

private:
  friend class TcxEditRepositoryItem;
  std::vector<TcxEditRepositoryItem*> FItems; // freed by the repository
};

// The process-wide repository without owner, created on first use.
TcxEditRepository* GetDefaultEditRepository();
// The process-wide list of registered properties classes, created on first use.
TcxRegisteredClasses* GetRegisteredEditProperties();

// ---------------------------------------------------------------------------------------------
// View data and view info
//
// A view data is a short-lived calculator built by the properties' CreateViewData for one
// style and one in-place flag: given a canvas, bounds and the mouse state it fills a view info.
// A view info keeps the computed rectangles, colours, states and one button view info per
// visible button, and paints itself. An editor keeps one view info and recalculates it on every
// refresh; a host that paints cells without controls keeps one per cell.

// View data and view info state sets.
constexpr int evsFocused = 1, evsDisabled = 2, evsHot = 4, evsNotFocused = 8;
// Host options.
constexpr int ehoEmptyTextHasNoHeight = 1, ehoMultiLineCells = 2, ehoEllipsisWhenCut = 4;

class TcxCustomEditViewInfo : public TcxContainerViewInfo {
  DECLARE_CLASS(TcxCustomEditViewInfo, TcxContainerViewInfo)
public:
  // FillColor is the background colour, BorderStyle the painted border style, ContainerState
  // the state set, NativeStyle the native flag and Shadow "shadow drawn".
  TcxCustomEditViewInfo() = default;
  ~TcxCustomEditViewInfo() override;
  void Assign(TcxContainerViewInfo* Source) override;
  std::unique_ptr<TcxRegion> GetUpdateRegion(TcxContainerViewInfo* Old) override;
  void Offset(int DX, int DY) override;

  virtual TClassRef<TcxEditButtonViewInfo> GetButtonViewInfoClass() const {
    return TClassRef<TcxEditButtonViewInfo>::Of<TcxEditButtonViewInfo>();
  }
  virtual void DrawButton(TcxCanvas* ACanvas, int AButtonVisibleIndex);
  virtual void DrawButtonBorder(TcxCanvas* ACanvas, int AButtonVisibleIndex, const TRect& R,
                                TcxEditButtonStyle AStyle);
  virtual void DrawButtonContent(TcxCanvas* ACanvas, int AButtonVisibleIndex,
                                 TColor ABackgroundColor, TColor ATextColor, const TRect& R);
  // Some button is hot.
  virtual bool IsHotTrack() const;
  bool NeedShowHint(TcxCanvas* ACanvas, const TPoint& P, TRect& Bounds, bool& MultiLine,
                    AnsiString& Text) {
    return NeedShowHintEx(ACanvas, P, Bounds, MultiLine, Text, TRect());
  }
  virtual bool NeedShowHintEx(TcxCanvas*, const TPoint&, TRect&, bool&, AnsiString&, const TRect&) {
    return false;
  }
  // Invalidates in AControl's window what differs from APrevious (all but the excluded
  // rectangle without one); answers whether anything changed.
  virtual bool Repaint(TWinControl* AControl, TcxCustomEditViewInfo* APrevious,
                       const TRect* AExcluded);
  // Frees surplus button view infos from the end or makes missing ones.
  void SetButtonViewInfoCount(int Count);
  int ButtonCount() const { return int(ButtonsInfo.size()); }
  TcxEditButtonViewInfo* Button(int I) const { return ButtonsInfo[size_t(I)].get(); }
  // The frame changed against APrevious (button count, native state, border colour or style).
  bool EditFrameChanged(const TcxCustomEditViewInfo* APrevious) const;

  std::vector<std::unique_ptr<TcxEditButtonViewInfo>> ButtonsInfo;
  int NativeState = 0;
  bool Enabled = true, Focused = false;
  TFont* Font = nullptr; // the style's font; not owned
  bool Erase = false;
  bool HasInnerEdit = false;
  int HotTrackState = 0; // 0 none, 1 hot tracking but idle, 2 focused or hot
  TRect InnerEditRect;
  TRect BorderExtent; // margins
  bool HasPressedButton = false;
  bool IsInplace = false;
  bool IsHost = false;
  TPoint PaintOffset;
  int HostOptions = 0;
  TcxEditPopupBorderStyle PopupBorderStyle = epbsDefault;
  int PressedButton = -1, HotButton = -1;
  // The text area: the bounds inside the editor's border extent. The window region is built
  // from it, so it is kept apart from TextRect, which the text kinds narrow to where their text
  // is laid out.
  TRect TextAreaRect;
  TRect TextRect; // where the text is drawn; the text area until a kind lays its text out
  TColor TextColor = clWindowText;
  bool Transparent = false;
  bool HasContentOffsets = false; // the margins flag of the frame calculation
  HWND WindowHandle = nullptr;

protected:
  void InternalPaint(TcxCanvas* ACanvas) override;
};

class TcxCustomEditViewData : public TPersistent {
  DECLARE_CLASS(TcxCustomEditViewData, TPersistent)
public:
  using FactoryArg = TcxCustomEditProperties;
  explicit TcxCustomEditViewData(TcxCustomEditProperties* AProperties);
  // The second half of the constructor (a class reference builds with one argument): the style
  // and the in-place flag, then InitCacheData, both host colours clDefault, InitFromProperties.
  void Initialize(TcxCustomEditStyle* AStyle, bool AIsInplace);

  virtual bool CanPressButton(TcxCustomEditViewInfo*, int) { return true; }
  virtual TcxContainerBorderStyle GetContainerBorderStyle(int AHotTrackState) const;
  virtual void InitCacheData();
  virtual void InitFromProperties();
  virtual void CalculateEditConstantPartSize(TcxCanvas* ACanvas, TSize& Size,
                                             TcxCustomEditViewInfo* AViewInfo,
                                             TSize& MinContentSize);
  virtual bool IsButtonPressed(TcxCustomEditViewInfo*, int) { return false; }
  virtual void CalculateButtonNativeInfo(TcxEditButtonViewInfo* AButtonViewInfo);
  virtual void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                         TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, int AButton,
                         const TPoint& P);
  virtual void CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                     TRect& Remaining, int AButtonVisibleIndex);
  virtual void CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect& ABounds,
                                        bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                                        TShiftState AShift, int AButton, const TPoint& P);
  virtual void CalculateButtonViewInfo(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                       TRect& Remaining, int AButtonVisibleIndex);
  virtual void CalculateDisplayValue(TcxCanvas*, const Variant&, TcxCustomEditViewInfo*) {}
  virtual void GetBorderExtent(TRect& Margins);
  virtual void GetClientExtent(TcxCustomEditViewInfo* AViewInfo, TRect& Margins);
  // Without a view info, one of the properties' class is calculated for the largest rectangle
  // and freed afterwards.
  virtual void GetEditConstantPartSize(TcxCanvas* ACanvas, const TcxEditSizeLimits& ALimits,
                                       TSize& Size, TSize& MinContentSize,
                                       TcxCustomEditViewInfo* AViewInfo = nullptr);
  virtual void GetEditContentSize(TcxCanvas*, const Variant&, TSize& Size,
                                  const TcxEditSizeLimits&) {
    Size = TSize{0, 0};
  }

  void GetEditSize(TcxCanvas* ACanvas, const Variant& AValue, TSize& Size,
                   const TcxEditSizeLimits& ALimits);
  int GetPressedButton() const;
  bool IsEditing() const;
  TcxCustomEditProperties* GetProperties() const { return FProperties; }
  TcxCustomEditStyle* GetStyle() const { return FStyle; }
  bool IsInplace() const { return FIsInplace; }

  TcxEditBorderStyle BorderStyle = ebsNone;
  TRect Bounds;
  int ButtonVisibleCount = 0;
  TRect ContentOffset; // margins a host sets for in-place drawing
  TcxCustomEdit* Edit = nullptr;
  int EditState = 0; // the state set of the last Calculate
  bool Enabled = true, Focused = false;
  TAlignment HorzAlignment = taLeftJustify;
  TControl* HScrollBar = nullptr;
  TWinControl* InnerEdit = nullptr;
  bool IsDesigning = false;
  bool IsHost = false;
  bool IsValueSource = false;
  bool NativeStyle = false;
  int HostOptions = 0;
  TColor HostColor1 = clDefault, HostColor2 = clDefault;
  TcxEditVertAlignment VertAlignment = taTopJustify;
  TControl* VScrollBar = nullptr;
  HWND WindowHandle = nullptr;
  // Button indices noted while buttons are placed (-1 when none).
  int FirstLeft = -1, LastLeft = -1, LastRight = -1, FirstRight = -1;

private:
  TcxCustomEditProperties* FProperties;
  TcxCustomEditStyle* FStyle = nullptr;
  bool FIsInplace = false;
};

// ---------------------------------------------------------------------------------------------
// The edit control

// The native control an editor hosts, as the editor reaches it (GetControl answers the control,
// GetControlContainer its editor). A helper object of the native control answers it, so that
// each editor kind can supply a native control of its own.
class IcxCustomInnerEdit : public virtual IcxContainerInnerControl {
  DECLARE_INTERFACE_GUID(IcxCustomInnerEdit, "{468D21B5-48AA-4077-8ED5-4C6112D460B1}")
public:
  // The native text as a string.
  virtual Variant GetEditValue() = 0;
  virtual TNotifyEvent GetOnChange() = 0;
  virtual bool GetReadOnly() = 0;
  // True increments the bounds lock, False decrements it while positive; SetBounds is ignored
  // while it is set.
  virtual void LockBounds(bool ALock) = 0;
  // Focuses the native control without letting AutoSelect select its text.
  virtual void SafelySetFocus() = 0;
  // At design time a really changed text (case-sensitive) fires the change notification.
  virtual void SetEditValue(const Variant& Value) = 0;
  virtual void SetParent(TWinControl* Value) = 0;
  virtual void SetOnChange(TNotifyEvent Value) = 0;
  virtual void SetReadOnly(bool Value) = 0;

protected:
  ~IcxCustomInnerEdit() = default;
};

class TcxEditDataBinding;
class TcxCustomEditData;
using TcxEditDataBindingClass = TClassRef<TcxEditDataBinding, TcxCustomEdit>;
using TcxCustomEditDataClass = TClassRef<TcxCustomEditData, TcxCustomEdit>;
using TcxEditEditingEvent = TEvent<void(TObject* Sender, bool& CanEdit)>;
using TcxEditKeyEvent = TEvent<void(TObject* Sender, Word& Key, TShiftState Shift)>;

// What binds a standalone editor to its value's source; this base one binds it to nothing.
class TcxEditDataBinding : public TPersistent {
  DECLARE_CLASS(TcxEditDataBinding, TPersistent)
public:
  using FactoryArg = TcxCustomEdit;
  explicit TcxEditDataBinding(TcxCustomEdit* AEdit);
  ~TcxEditDataBinding() override;
  TPersistent* GetOwner() override;

  virtual bool IsDesigning() const;
  virtual bool CanModify() const { return true; }
  virtual void DefaultValuesChanged();
  virtual void GetDisplayValue(Variant& Value);
  virtual bool IsModified() const;
  virtual void GetStoredValue(Variant& Value);
  virtual void Reset();
  virtual void SetDisplayValue(const Variant& Value);
  virtual bool SetEditMode() { return true; }
  virtual void SetStoredValue(const Variant&) {}
  virtual void UpdateDisplayValue();
  virtual void BindingLoaded() {}
  IcxEditDefaultValuesProvider* GetDefaultValuesProvider() const;
  TcxCustomEdit* Edit() const { return FEdit; }

protected:
  virtual TClassRef<TcxCustomEditDefaultValuesProvider, TPersistent>
  GetDefaultValuesProviderClass() const {
    return TClassRef<TcxCustomEditDefaultValuesProvider,
                     TPersistent>::Of<TcxCustomEditDefaultValuesProvider>();
  }

private:
  TcxCustomEdit* FEdit;
  TcxCustomEditDefaultValuesProvider* FProvider = nullptr; // owned, made on first use
};

// Per-host data of an in-place editor that outlives one activation; the host keeps one per
// column. Freed by the host; forgets its editor when that is freed.
class TcxCustomEditData : public TObject {
  DECLARE_CLASS(TcxCustomEditData, TObject)
public:
  using FactoryArg = TcxCustomEdit;
  explicit TcxCustomEditData(TcxCustomEdit* AEdit);
  ~TcxCustomEditData() override;
  // Sets the cleared mark; the editor that uses this data now clears it at once.
  virtual void Clear();
  bool Cleared() const { return FCleared; }
  void SetCleared(bool Value) { FCleared = Value; }
  TcxCustomEdit* Edit() const { return FEdit; }

private:
  void EditFreed(TComponent*) { FEdit = nullptr; }
  bool FCleared = false;
  TcxCustomEdit* FEdit;
  std::unique_ptr<TcxFreeNotificator> FNotificator;
};

class TcxCustomEdit : public TcxContainer {
  DECLARE_CLASS(TcxCustomEdit, TcxContainer)
public:
  using FactoryArg = TComponent;
  // Properties of TcxCustomEditProperties, the base binding.
  explicit TcxCustomEdit(TComponent* AOwner);
  // Sets the in-place flag before the constructor of the class runs.
  static std::unique_ptr<TcxCustomEdit> CreateInplace(TcxCustomEditClass AClass, TComponent* AOwner,
                                                      bool AIsInplace);
  ~TcxCustomEdit() override;

  // The class of the properties this kind edits with (given to the constructor).
  TcxCustomEditPropertiesClass GetPropertiesClass() const { return FPropertiesClass; }
  // The active properties: the repository item's when one is linked, else the own ones.
  TcxCustomEditProperties* GetProperties() const;
  TcxCustomEditProperties* ActiveProperties() const { return GetProperties(); }
  TcxCustomEditProperties* OwnProperties() const { return FProperties.get(); }
  // The own properties take Value (Assign); ignored while a repository item is linked.
  void SetProperties(TcxCustomEditProperties* Value) {
    if (!FRepositoryItem) FProperties->Assign(Value);
  }
  TcxCustomEditStyle* Style() const;
  // The own style takes Value (Assign).
  void SetStyle(TcxCustomEditStyle* Value) { TcxContainer::SetStyle(Value); }
  TcxCustomEditViewInfo* ViewInfo() const;
  TcxEditDataBinding* DataBinding() const { return FDataBinding.get(); }
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  // Refuses an item whose properties this kind cannot edit ("The repository item is not
  // acceptable") and keeps the old one.
  void SetRepositoryItem(TcxEditRepositoryItem* Value);
  bool IsInplace() const { return FIsInplace; }
  // Ignored in place; switched on, the editor takes its measured height.
  void SetAutoSize(bool Value) override;

  // The value.
  const Variant& EditValue() const;
  void SetEditValue(const Variant& Value);
  // Stored in a form description unless Null or Unassigned.
  bool IsEditValueStored() const;
  bool EditModified() const { return FEditModified; }
  void SetEditModified(bool Value);
  bool ModifiedAfterEnter() const { return FModifiedAfterEnter; }
  void SetModifiedAfterEnter(bool Value);
  bool IsPosting() const { return FIsPosting; }
  bool IsUserChange() const { return FUserChange; }
  void LockChangeEvents(bool ALock, bool AInvokeChangedOnUnlock = true);
  void SaveModified();
  void RestoreModified();
  bool DoEditing();
  virtual bool CanModify();
  // Answers validity; with ARaise an invalid value goes to HandleValidationError.
  bool ValidateEdit(bool ARaise);
  void PostEditValue();
  bool CanPostEditValue() const;
  virtual void Reset();
  virtual bool IsEditing() { return IsFocused(); }
  virtual bool Deactivate();
  virtual void Clear() {}
  virtual void SelectAll() {}
  virtual void CopyToClipboard() {}
  virtual void CutToClipboard() {}
  virtual void PasteFromClipboard() {}
  virtual bool HasPopupWindow() const { return false; }
  // The inner control is losing the focus to AGoesTo: FocusChanged, judged as if the focus were
  // already there (the focus window changes only after WM_KILLFOCUS).
  void InnerControlFocusLost(HWND AGoesTo);
  virtual bool IsRepositoryItemAcceptable(TcxEditRepositoryItem* AItem) const;
  virtual void ApplyPropertiesChange(TObject* Sender);
  virtual void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                   bool AEditFocused);
  virtual void GetDisplayText(AnsiString& Text) { Text = ""; }
  virtual void GetEditSizeLimits(TcxEditSizeLimits& Limits);
  virtual void SetInternalDisplayValue(const Variant&) {}
  virtual void SynchronizeDisplayValue() {}

  // In-place activation by the host.
  virtual void Activate(TcxCustomEditData*& AEditData);
  virtual void ActivateByKey(char AKey, TcxCustomEditData*& AEditData);
  virtual void ActivateByMouse(TShiftState AShift, int X, int Y, TcxCustomEditData*& AEditData);
  virtual void ClearEditData() {}
  TcxCustomEditData* EditData() const { return FEditData; }

  // The view data for this editor's style and flag, linked to it.
  virtual std::unique_ptr<TcxCustomEditViewData> CreateViewData();
  virtual void InitializeViewData(TcxCustomEditViewData* AViewData);
  // Recalculates the view info for the cursor position without repainting or laying out.
  void CalculateViewInfoAtCursor();
  int PressedButton() const { return FPressedButton; }
  bool ErasesBackground() const { return HasBackground(); }
  bool RefreshContainer(const TPoint& P, int Button, TShiftState Shift,
                        bool AIsMouseEvent) override;
  void GetVisibleBounds(TRect& R) override;
  void AdjustInnerControlBounds() override;
  // With AutoSize (not while loading) and a window, the height is the measured one.
  bool CanResize(int& NewWidth, int& NewHeight) override;
  bool CanChangeByMouseWheel(TShiftState Shift);
  void Dispatch(TMessage& Message) override;
  // Notes, for the focus change it causes, which window a WM_KILLFOCUS hands the focus to
  // (the window layer still reports the old focus while it is sent).
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Detaches the own properties' change hook while the description is read; Loaded attaches
  // it again and applies the properties once.
  void ReadState(TReader* Reader) override;
  void Loaded() override;

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  TcxEditEditingEvent OnEditing() const { return FOnEditing; }
  void SetOnEditing(TcxEditEditingEvent Value) { FOnEditing = Value; }
  TcxEditKeyEvent OnAfterKeyDown() const { return FOnAfterKeyDown; }
  void SetOnAfterKeyDown(TcxEditKeyEvent Value) { FOnAfterKeyDown = Value; }
  // A placeholder through which designers show the properties' events; never fired.
  TNotifyEvent PropertiesEvents() const { return FPropertiesEvents; }
  void SetPropertiesEvents(TNotifyEvent Value) { FPropertiesEvents = Value; }
  TNotifyEvent OnPostEditValue() const { return FOnPostEditValue; }
  void SetOnPostEditValue(TNotifyEvent Value) { FOnPostEditValue = Value; }

protected:
  // Kinds name their properties and binding classes here: while the base constructor runs, the
  // kind's own overrides do not answer yet. The style and view info classes come from the
  // properties class.
  // AOwnScrollBars: the kind lays scroll bars of its own over its inner control (the memo).
  TcxCustomEdit(TComponent* AOwner, TcxCustomEditPropertiesClass APropertiesClass,
                TcxEditDataBindingClass ADataBindingClass, bool AOwnScrollBars = false);
  std::unique_ptr<TcxContainerStyle> CreateStyle() override;
  std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() override;
  TcxEditDataBindingClass GetDataBindingClass() const { return FDataBindingClass; }
  // The edit value replaced as it stands: nothing is shown, compared or notified.
  void StoreEditValue(const Variant& Value);
  virtual TcxCustomEditDataClass GetEditDataClass() const { return nullptr; }
  virtual void AfterPosting() { FIsPosting = false; }
  virtual void BeforePosting() { FIsPosting = true; }
  virtual bool CanAutoHeight() const { return true; }
  virtual bool CanAutoWidth() const { return false; }
  virtual bool IsValueChangingKey(Word, TShiftState) { return false; }
  virtual bool IsValueChangingChar(char) { return false; }
  virtual bool IsValueEditable() { return true; }
  virtual void ClickDefaultButton();
  virtual void DoButtonClick(int AButtonVisibleIndex);
  virtual void DoButtonDown(int) {}
  virtual void DoButtonUp(int) {}
  virtual void DoEditKeyDown(Word& Key, TShiftState Shift);
  virtual void DoEditKeyPress(char& Key) { CheckKeyPressEditing(Key); }
  virtual void DoEditKeyUp(Word&, TShiftState) {}
  virtual void HandleValidationError(const AnsiString& AErrorText);
  virtual void InternalSetEditValue(const Variant& Value, bool AValidateEditValue);
  virtual void InternalSetDisplayValue(const Variant&) {}
  // The edit value a shown value stands for (a masked editor stores it without its blanks).
  virtual void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& EditValue,
                                       bool AEditFocused);
  virtual void ApplyDisplayValue(const Variant& Value);
  virtual bool IsClickKey(Word Key, TShiftState Shift);
  virtual bool IsValidChar(char AChar);
  virtual void ProcessButtonStates(TcxCustomEditViewInfo* APrevious);
  virtual void RefreshDisplayState() {}
  virtual bool AcceptsActivationKey(char) { return true; }
  virtual bool ExcludesInnerEditFromRepaint() const { return false; }
  // The area the window's region is cut to (before the painted border is added); null for the
  // view info's text area.
  virtual const TRect* WindowRegionArea() { return nullptr; }
  virtual bool CheckKeyDownEditing(Word& Key, TShiftState Shift);
  virtual bool CheckKeyPressEditing(char& Key);
  virtual void RepositoryItemAssigned() {}
  virtual void RepositoryItemAssigning() {}

  void DoChange();
  void DoEditValueChanged();
  void DoEnter() override;
  void DoExit() override;
  // Acts on a real change only; a modal form closing with an accepting result validates
  // (without raising) the value the editor still holds.
  void FocusChanged() override;
  // The shared brushes are made anew for the new colours first.
  void ThemeChanged() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseLeaveControl(TControl* AControl) override;
  void DblClick() override;
  void Click() override;
  TcxContainerStyleValues GetNotPublishedStyleValues() const override;
  void SetUserChange(bool Value) { FUserChange = Value; }
  // Ends a press that the editor tracks itself (spin buttons held by the mouse).
  void SetPressedButton(int Value) { FPressedButton = Value; }

private:
  friend class TcxEditRepositoryItemListenerEditHelper;
  void PropertiesChangedHandler(TObject* Sender) { ApplyPropertiesChange(Sender); }
  // After the repository item is unset or freed: the own properties' change hook and provider
  // back, then RepositoryItemAssigned.
  void ReturnToOwnProperties();
  void ClickTimerHandler(TObject*);
  bool IsLoadingOrDestroying() const;
  // IsFocused, except while a WM_KILLFOCUS is handled: then whether the focus goes to the
  // inner control.
  bool FocusedNow() const;
  // The full size for the edit value under GetEditSizeLimits.
  TSize MeasuredSize();
  int ButtonAt(const TPoint& P) const;

  int FPressedButton = -1;
  bool FChangeEventPending = false, FEditValueChangedPending = false;
  int FChangeEventsLock = 0;
  std::unique_ptr<class TTimer> FClickTimer;
  TcxCustomEditData* FEditData = nullptr; // the host's
  std::unique_ptr<class TcxEditRepositoryItemListenerEditHelper> FRepositoryListener;
  bool FEditingCheckRunning = false;
  bool FLastFocusState = false;
  bool FLosingFocus = false;
  HWND FFocusGoesTo = nullptr; // while FLosingFocus
  bool FIsInplace = false;
  bool FValidated = false;
  bool FIsPosting = false;
  bool FUserChange = false;
  bool FModifiedAfterEnter = false;
  bool FEditModified = false;
  std::unique_ptr<Variant> FValueAtEntering;
  std::vector<std::pair<bool, bool>> FSavedModified; // (ModifiedAfterEnter, EditModified)
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  bool FIsInErrorReaction = false;
  std::unique_ptr<TcxEditDataBinding> FDataBinding;
  std::unique_ptr<Variant> FEditValue;
  std::unique_ptr<TcxCustomEditProperties> FProperties;
  TcxCustomEditPropertiesClass FPropertiesClass;
  TcxEditDataBindingClass FDataBindingClass;
  TNotifyEvent FOnChange;
  TcxEditEditingEvent FOnEditing;
  TcxEditKeyEvent FOnAfterKeyDown;
  TNotifyEvent FOnPostEditValue;
  TNotifyEvent FPropertiesEvents;
};

// Lends one hidden in-place editor per properties object to a host.
class TcxInplaceEditList : public TObject {
  DECLARE_CLASS(TcxInplaceEditList, TObject)
public:
  TcxInplaceEditList() = default;
  // Frees every editor, the last first.
  ~TcxInplaceEditList() override;
  // The editor of AProperties, made on first request; its own properties then take
  // AProperties unless it has a repository item.
  TcxCustomEdit* GetEdit(TcxCustomEditProperties* AProperties);
  // The first editor whose active properties are exactly of the class; else a new one.
  TcxCustomEdit* GetEditByPropertiesClass(TcxCustomEditPropertiesClass AClass);
  void RemoveItem(TcxCustomEditProperties* AProperties);
  int Count() const { return int(FItems.size()); }
  // Takes every editor off its parent. A host keeps a hidden editor on its control between
  // edits, so that the next edit only moves it; before that control goes (it frees its
  // children) or the host leaves it, the editors come back to the list alone.
  void ReleaseParents();

protected:
  virtual std::unique_ptr<TcxCustomEdit> CreateEdit(TcxCustomEditPropertiesClass AClass);

private:
  struct TItem {
    std::unique_ptr<TcxCustomEdit> Edit;
    TcxCustomEditProperties* Properties;
  };
  std::vector<TItem> FItems;
};

// ButtonToShift: mbLeft ssLeft, mbRight ssRight, mbMiddle ssMiddle; ButtonCodeToShift: the
// container's codes 0 to 3; ShiftStateToKeys: the MK_ flags of a mouse message.
TShiftState ButtonToShift(TMouseButton Button);
TShiftState ButtonCodeToShift(int Code);
WPARAM ShiftStateToKeys(TShiftState Shift);
void SendKeyDown(TcxCustomEdit* AEdit, Word Key);
void SendChar(TcxCustomEdit* AEdit, char Ch);

// The style controller and the repository, known to the form reader; and the data layer's filter
// texts read through the grid family's loader, as every other text of the editors is.
// Called once by the library's start-up.
void RegisterEditClasses();
