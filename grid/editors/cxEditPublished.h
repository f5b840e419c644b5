#pragma once
// Entries of the published tables the editors' properties classes share, each with the default
// and the stored rule of its setting; used inside BEGIN_PUBLISHED ... END_PUBLISHED of the
// published properties classes, which list what each editor kind shows in a form description.
// Included only by .cpp files.

#include "platform/classes/TypInfo.h"

// The settings of every kind (TcxCustomEditProperties).
#define PUBLISH_EDIT_ALIGNMENT PUBLISH_PROPERTY(Alignment)
#define PUBLISH_EDIT_AUTOSELECT(Default) PUBLISH_PROPERTY_DEFAULT(AutoSelect, Default)
#define PUBLISH_EDIT_BEEPONERROR(Default) PUBLISH_PROPERTY_DEFAULT(BeepOnError, Default)
#define PUBLISH_EDIT_BUTTONS PUBLISH_PROPERTY(Buttons)
#define PUBLISH_EDIT_CLEARKEY PUBLISH_PROPERTY_DEFAULT(ClearKey, 0)
#define PUBLISH_EDIT_CLICKKEY PUBLISH_PROPERTY_DEFAULT(ClickKey, 16397)
#define PUBLISH_EDIT_IMMEDIATEPOST PUBLISH_PROPERTY_DEFAULT(ImmediatePost, false)
#define PUBLISH_EDIT_READONLY PUBLISH_PROPERTY_STORED(ReadOnly, IsReadOnlyStored)
#define PUBLISH_EDIT_USELEFTALIGNMENT                                                              \
  PUBLISH_PROPERTY_STORED(UseLeftAlignmentOnEditing, IsUseLeftAlignmentOnEditingStored)
#define PUBLISH_EDIT_VALIDATEONENTER(Default) PUBLISH_PROPERTY_DEFAULT(ValidateOnEnter, Default)
#define PUBLISH_EDIT_ONBUTTONCLICK PUBLISH_PROPERTY(OnButtonClick)
#define PUBLISH_EDIT_ONCHANGE PUBLISH_PROPERTY(OnChange)
#define PUBLISH_EDIT_ONEDITVALUECHANGED PUBLISH_PROPERTY(OnEditValueChanged)
#define PUBLISH_EDIT_ONVALIDATE PUBLISH_PROPERTY(OnValidate)

// The text settings (TcxCustomTextEditProperties).
#define PUBLISH_TEXT_CHARCASE PUBLISH_PROPERTY_DEFAULT(CharCase, ecNormal)
#define PUBLISH_TEXT_ECHOMODE PUBLISH_PROPERTY_DEFAULT(EchoMode, eemNormal)
#define PUBLISH_TEXT_HIDESELECTION PUBLISH_PROPERTY_DEFAULT(HideSelection, true)
#define PUBLISH_TEXT_IMMEDIATEUPDATETEXT PUBLISH_PROPERTY_DEFAULT(ImmediateUpdateText, false)
#define PUBLISH_TEXT_LOOKUPITEMS                                                                   \
  PUBLISH_PROPERTY(LookupItems)                                                                    \
  PUBLISH_PROPERTY_DEFAULT(LookupItemsSorted, false)
#define PUBLISH_TEXT_MAXLENGTH PUBLISH_PROPERTY_STORED(MaxLength, IsMaxLengthStored)
#define PUBLISH_TEXT_VALUEBOUNDS                                                                   \
  PUBLISH_PROPERTY_STORED(MaxValue, IsMaxValueStored)                                              \
  PUBLISH_PROPERTY_STORED(MinValue, IsMinValueStored)
#define PUBLISH_TEXT_OEMCONVERT PUBLISH_PROPERTY_DEFAULT(OEMConvert, false)
#define PUBLISH_TEXT_ONNEWLOOKUPDISPLAYTEXT PUBLISH_PROPERTY(OnNewLookupDisplayText)

// The mask settings (TcxCustomMaskEditProperties): the kind before the mask.
#define PUBLISH_MASK_SETTINGS                                                                      \
  PUBLISH_PROPERTY_DEFAULT(CaseInsensitive, true)                                                  \
  PUBLISH_PROPERTY_DEFAULT(IgnoreMaskBlank, false)                                                 \
  PUBLISH_PROPERTY_DEFAULT(MaskKind, emkStandard)                                                  \
  PUBLISH_PROPERTY_EX(EditMask, StoredEditMask, SetEditMask, "")

// The drop-down settings (TcxCustomDropDownEditProperties).
#define PUBLISH_DROPDOWN_BUTTONGLYPH PUBLISH_PROPERTY_STORED(ButtonGlyph, IsButtonGlyphStored)
#define PUBLISH_DROPDOWN_IMMEDIATEDROPDOWN(Default)                                                \
  PUBLISH_PROPERTY_DEFAULT(ImmediateDropDown, Default)
#define PUBLISH_DROPDOWN_POPUPALIGNMENT PUBLISH_PROPERTY_DEFAULT(PopupAlignment, taLeftJustify)
#define PUBLISH_DROPDOWN_EVENTS                                                                    \
  PUBLISH_PROPERTY(OnCloseQuery)                                                                   \
  PUBLISH_PROPERTY(OnCloseUp)                                                                      \
  PUBLISH_PROPERTY(OnInitPopup)                                                                    \
  PUBLISH_PROPERTY(OnPopup)

// The combo box settings (TcxCustomComboBoxProperties) by their own names.
#define PUBLISH_COMBO_DROPDOWN                                                                     \
  PUBLISH_PROPERTY_DEFAULT(DropDownAutoWidth, true)                                                \
  PUBLISH_PROPERTY_DEFAULT(DropDownRows, 8)                                                        \
  PUBLISH_PROPERTY_DEFAULT(DropDownSizeable, false)                                                \
  PUBLISH_PROPERTY_DEFAULT(DropDownWidth, 0)
#define PUBLISH_COMBO_ITEMHEIGHT PUBLISH_PROPERTY_DEFAULT(ItemHeight, 0)
#define PUBLISH_COMBO_REVERTABLE PUBLISH_PROPERTY_DEFAULT(Revertable, false)
#define PUBLISH_COMBO_ITEM_EVENTS                                                                  \
  PUBLISH_PROPERTY(OnDrawItem)                                                                     \
  PUBLISH_PROPERTY(OnMeasureItem)

// The control side of the single-line text kinds: Enter reaches the native edit unless
// BeepOnEnter is off, and the text is the stored value.
#define PUBLISH_TEXTEDIT_CONTROL                                                                   \
  PUBLISH_PROPERTY_DEFAULT(BeepOnEnter, true)                                                      \
  PUBLISH_PROPERTY_DEFAULT(Text, "")
// The kinds whose value is EditValue itself.
#define PUBLISH_EDIT_EDITVALUE PUBLISH_PROPERTY_STORED(EditValue, IsEditValueStored)

// The popup settings of the popup editor's family, with the defaults of that family.
#define PUBLISH_DROPDOWN_POPUP_SETTINGS(MinHeight, MinWidth)                                       \
  PUBLISH_PROPERTY_DEFAULT(PopupAutoSize, true)                                                    \
  PUBLISH_PROPERTY_DEFAULT(PopupClientEdge, false)                                                 \
  PUBLISH_PROPERTY_DEFAULT(PopupHeight, 200)                                                       \
  PUBLISH_PROPERTY_DEFAULT(PopupMinHeight, MinHeight)                                              \
  PUBLISH_PROPERTY_DEFAULT(PopupMinWidth, MinWidth)                                                \
  PUBLISH_PROPERTY_DEFAULT(PopupSizeable, true)                                                    \
  PUBLISH_PROPERTY_DEFAULT(PopupSysPanelStyle, false)                                              \
  PUBLISH_PROPERTY_DEFAULT(PopupWidth, 250)
