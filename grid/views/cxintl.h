/*
 * Turns eight lists of resource string names into typed groups of texts with one pair of accessors
 * per name, and declares the component that owns the groups and swaps their texts in and out. Each
 * list is expanded twice inside its class, into enumerators and into accessors, so a name's place
 * in the list is also its index in the group. A caller fills in texts through the component's
 * group pointers, switches groups on in its Translate settings and then sets Connected. The
 * setters for texts and flags store a value and touch nothing else. The way back rests on the
 * component's saved entries, taken record by record.
 */
#pragma once
// The localisation component: replacement texts for the resource strings of the grid family
// (the foundation, editors, data controller, filter builder, navigator, grid, its pop-up menu
// and its export) in eight groups. Connected, it writes the texts of the groups its Translate
// settings select into the resource-text override list, then lays every grid of the
// application's forms out again and reloads the captions of every filter builder control, so
// that what they show reads the new texts. Disconnected, it puts back the texts that were in
// effect before it wrote its own, and refreshes the same way; freed, it puts them back too.
//
// Each group's property holds the text of one resource string; a new component holds the
// program's own texts (read from the resources, not through the override list). Changing a
// text after connecting does nothing until Connected is set again.

#include <memory>
#include <vector>

#include "platform/classes/Classes.h"

// A forward declaration is enough here, because this header handles records by pointer and never
// looks inside one.
struct TResStringRec;

// One property per resource string, in published order: the property's name and the record.
struct TcxIntlText {
  // Three of the four fields are plain character pointers, so the compiler accepts a row whose
  // name, key and default text are in the wrong order. A row has to follow the order Name, Rec,
  // Key, DefaultText. The row keeps pointers and not copies, so the characters must live as long
  // as the table; string literals do.
  const char* Name;
  // A nil here does not mean that the text has no record: it means the record has to be looked up
  // by Key. Code that needs the record should therefore ask the group's Record method for the
  // index and not read this field directly.
  const TResStringRec* Rec; // nil: a record of a library above the grid, found by its key
  // This is what the lookup goes by when Rec is nil, so a misspelt key looks the same as a library
  // that is not in the program: no record is found.
  const char* Key;          // the record's key
  // Gives the property a text to show and edit even when Record answers nil. In that case there is
  // no record for which a replacement could be written.
  const char* DefaultText;  // UTF-8, for a record not linked into the program
};

// A group of replacement texts.
class TcxIntlGroup : public TPersistent {
  // The common base does all the work by index, and the eight derived classes add names for the
  // indexes. That lets code walk any group from 0 to Count() - 1 without knowing which group it
  // has, taking the replacement from Text and the record to write it for from Record at the same
  // index.
  DECLARE_CLASS(TcxIntlGroup, TPersistent)
public:
  // The table arrives as a bare pointer that carries no length, so ACount has to tell how many
  // rows it has. Rows and texts are paired by position alone, so both must match the list the
  // derived class is built from.
  TcxIntlGroup(const TcxIntlText* ATexts, int ACount);
  // The size of the text vector is the group's only count. It is also the limit for Entry, which
  // has no length of its own to go by.
  int Count() const { return int(FTexts.size()); }
  // AIndex must lie between 0 and Count() - 1. Nothing is checked here, unlike in Text and
  // SetText, because the table is a plain pointer. The reference leads into the table itself, not
  // to a copy.
  const TcxIntlText& Entry(int AIndex) const { return FEntries[AIndex]; }
  // An index outside the group raises std::out_of_range. A negative one is caught too: -1 turned
  // into size_t becomes the largest value of that type, which is past the end of any vector. The
  // index comes from an enumerator of the derived class or from IndexOf, which returns a position
  // and not the text itself.
  AnsiString Text(int AIndex) const { return FTexts.at(size_t(AIndex)); }
  // Changes this group's own copy and nothing else; the override list and the controls on screen
  // stay as they are. The index is checked before the assignment, so a call with a bad index
  // raises std::out_of_range and leaves every text unchanged. An empty Value is stored like any
  // other.
  void SetText(int AIndex, const AnsiString& Value) { FTexts.at(size_t(AIndex)) = Value; }
  // The text of the property named AName; EPropertyError for another name.
  int IndexOf(const AnsiString& AName) const;
  // Source is declared as any persistent object, so its real class is known only at run time.
  // Groups of different classes do not fit each other by index: index 0 is GridNone in the pop-up
  // menu group but UnsupportedExport in the export group.
  void Assign(TPersistent* Source) override;
  // The record of entry AIndex; nil when its library is not in the program.
  const TResStringRec* Record(int AIndex) const;

private:
  // Points at the table and does not own it: the class declares no destructor that would release
  // it, so the table has to outlive the group. The rows are const, so edits go to FTexts and the
  // table keeps describing the program's own strings.
  const TcxIntlText* FEntries;
  // Runs parallel to FEntries: element n is the current text for row n. Adding, removing or
  // sorting elements on one side alone would attach texts to the wrong records without any error.
  std::vector<AnsiString> FTexts;
};

// Makes one enumerator per name, so that GridNone becomes iGridNone. The prefix is needed because
// the accessor already takes the bare name, and one class cannot use a name for both. This macro
// and the next are undefined after the last group, while the eight lists stay defined for whoever
// includes the header.
#define CXINTL_ENUM(Name) i##Name,
// Makes the getter and the setter for one name. For GridNone it yields GridNone(), which returns
// Text(iGridNone), and SetGridNone(Value), which calls SetText(iGridNone, Value). A list must not
// contain the name Text: the getter made for it would hide the inherited Text(int) inside the
// class, and every other getter there would stop compiling. Count or Entry would hide the
// inherited methods of those names in the same way.
#define CXINTL_ACCESSORS(Name)                                                                     \
  AnsiString Name() const { return Text(i##Name); }                                                \
  void Set##Name(const AnsiString& Value) { SetText(i##Name, Value); }

// Even a list of one name goes through the same macros as the long ones, which keeps the group
// usable by index like the others. Here iCantCreateRegistryKey is 0 and TextCount is 1.
#define CXINTL_CXLIBRARY(X) X(CantCreateRegistryKey)

// The smallest group, switched on by the cxLibrary flag of the Translate settings.
class TcxLibraryIntl : public TcxIntlGroup {
  DECLARE_CLASS(TcxLibraryIntl, TcxIntlGroup)
public:
  // TextCount stands behind the last name of the list and so equals the number of names without
  // being counted by hand. It must stay last, and no enumerator may be given a value of its own,
  // or it would stop being the count. The enumeration has no name, so its members are used
  // directly as int indexes, and they are scoped by the class, so another group may use the same
  // name.
  enum : int { CXINTL_CXLIBRARY(CXINTL_ENUM) TextCount };
  // Takes no arguments, since a group's table and number of texts are fixed by its class. The base
  // has no default constructor, so this one has to hand both on.
  TcxLibraryIntl();
  CXINTL_CXLIBRARY(CXINTL_ACCESSORS)
};

// Gives 19 names, with GridRecursiveLevels at 0 and EditRepositoryExtLookupComboBoxItem at 18. The
// order matters: a name inserted in the middle moves every later index up by one, so the table of
// rows has to change at the same place. Every line but the last needs its closing backslash. A
// comment begun with two slashes must not be put inside a list, because the lines are joined
// before comments are removed and the rest of the list would vanish into it.
#define CXINTL_QUANTUMGRID4(X)                                                                     \
  X(GridRecursiveLevels)                                                                           \
  X(GridDeletingConfirmationCaption)                                                               \
  X(GridDeletingFocusedConfirmationText)                                                           \
  X(GridDeletingSelectedConfirmationText)                                                          \
  X(GridNewItemRowInfoText)                                                                        \
  X(GridFilterIsEmpty)                                                                             \
  X(GridCustomizationFormCaption)                                                                  \
  X(GridCustomizationFormColumnsPageCaption)                                                       \
  X(GridGroupByBoxCaption)                                                                         \
  X(GridFilterCustomizeButtonCaption)                                                              \
  X(GridCustomizationFormBandsPageCaption)                                                         \
  X(GridConverterIntermediaryMissing)                                                              \
  X(GridConverterNotExistGrid)                                                                     \
  X(GridConverterNotExistComponent)                                                                \
  X(ImportErrorCaption)                                                                            \
  X(NotExistGridView)                                                                              \
  X(NotExistGridLevel)                                                                             \
  X(CantCreateExportOutputFile)                                                                    \
  X(EditRepositoryExtLookupComboBoxItem)

// Besides texts of the grid itself this group holds the converter and import messages and
// CantCreateExportOutputFile. Switching on the export group alone therefore leaves that export
// message untranslated.
class TcxQuantumGrid4Intl : public TcxIntlGroup {
  DECLARE_CLASS(TcxQuantumGrid4Intl, TcxIntlGroup)
public:
  // The names become 0 to 18 here and TextCount becomes 19.
  enum : int { CXINTL_QUANTUMGRID4(CXINTL_ENUM) TextCount };
  TcxQuantumGrid4Intl();
  CXINTL_QUANTUMGRID4(CXINTL_ACCESSORS)
};

// Some of these names have an underscore, which the macros carry over unchanged:
// NavigatorHint_First becomes iNavigatorHint_First and SetNavigatorHint_First. There are 16 names.
// The first 15 are hints and the last, at index 15, is the question asked before a record is
// deleted, so a loop meant for the hints must stop before TextCount.
#define CXINTL_NAVIGATOR(X)                                                                        \
  X(NavigatorHint_First)                                                                           \
  X(NavigatorHint_Prior)                                                                           \
  X(NavigatorHint_PriorPage)                                                                       \
  X(NavigatorHint_Next)                                                                            \
  X(NavigatorHint_NextPage)                                                                        \
  X(NavigatorHint_Last)                                                                            \
  X(NavigatorHint_Insert)                                                                          \
  X(NavigatorHint_Delete)                                                                          \
  X(NavigatorHint_Edit)                                                                            \
  X(NavigatorHint_Post)                                                                            \
  X(NavigatorHint_Cancel)                                                                          \
  X(NavigatorHint_Refresh)                                                                         \
  X(NavigatorHint_SaveBookmark)                                                                    \
  X(NavigatorHint_GotoBookmark)                                                                    \
  X(NavigatorHint_Filter)                                                                          \
  X(Navigator_DeleteRecordQuestion)

// This group comes third among the component's groups, but its switch is the last of the Translate
// flags, at index 7. The two orders are independent, so a flag must be reached by name and not by
// a group's position.
class TcxNavigatorIntl : public TcxIntlGroup {
  DECLARE_CLASS(TcxNavigatorIntl, TcxIntlGroup)
public:
  // Hints follow the list, not any other numbering of buttons: First is 0, Prior 1, PriorPage 2
  // and Next 3.
  enum : int { CXINTL_NAVIGATOR(CXINTL_ENUM) TextCount };
  TcxNavigatorIntl();
  CXINTL_NAVIGATOR(CXINTL_ACCESSORS)
};

// The longest list, with 98 names. It covers more than the editors' own messages: the captions of
// the repository items, the words for dates, and the messages for regular expressions and edit
// masks are here as well. RegExprHexNumberExpected0 and RegExprHexNumberExpected are two separate
// entries that differ only in the final digit, so each needs its own text.
#define CXINTL_EDITORS4(X)                                                                         \
  X(EditInvalidRepositoryItem)                                                                     \
  X(EditNumericValueConvertError)                                                                  \
  X(EditPopupCircularReferencingError)                                                             \
  X(EditPostError)                                                                                 \
  X(EditTimeConvertError)                                                                          \
  X(EditValidateErrorText)                                                                         \
  X(EditValueOutOfBounds)                                                                          \
  X(EditCheckBoxChecked)                                                                           \
  X(EditCheckBoxGrayed)                                                                            \
  X(EditCheckBoxUnchecked)                                                                         \
  X(RadioGroupDefaultCaption)                                                                      \
  X(TextTrue)                                                                                      \
  X(TextFalse)                                                                                     \
  X(BlobButtonOK)                                                                                  \
  X(BlobButtonCancel)                                                                              \
  X(BlobButtonClose)                                                                               \
  X(BlobMemo)                                                                                      \
  X(BlobMemoEmpty)                                                                                 \
  X(BlobPicture)                                                                                   \
  X(BlobPictureEmpty)                                                                              \
  X(MenuItemCaptionCut)                                                                            \
  X(MenuItemCaptionCopy)                                                                           \
  X(MenuItemCaptionPaste)                                                                          \
  X(MenuItemCaptionDelete)                                                                         \
  X(MenuItemCaptionLoad)                                                                           \
  X(MenuItemCaptionSave)                                                                           \
  X(DatePopupToday)                                                                                \
  X(DatePopupClear)                                                                                \
  X(DateError)                                                                                     \
  X(DateToday)                                                                                     \
  X(DateYesterday)                                                                                 \
  X(DateTomorrow)                                                                                  \
  X(DateSunday)                                                                                    \
  X(DateMonday)                                                                                    \
  X(DateTuesday)                                                                                   \
  X(DateWednesday)                                                                                 \
  X(DateThursday)                                                                                  \
  X(DateFriday)                                                                                    \
  X(DateSaturday)                                                                                  \
  X(DateFirst)                                                                                     \
  X(DateSecond)                                                                                    \
  X(DateThird)                                                                                     \
  X(DateFourth)                                                                                    \
  X(DateFifth)                                                                                     \
  X(DateSixth)                                                                                     \
  X(DateSeventh)                                                                                   \
  X(DateBOM)                                                                                       \
  X(DateEOM)                                                                                       \
  X(DateNow)                                                                                       \
  X(CalcError)                                                                                     \
  X(EditRepositoryBlobItem)                                                                        \
  X(EditRepositoryButtonItem)                                                                      \
  X(EditRepositoryCalcItem)                                                                        \
  X(EditRepositoryCheckBoxItem)                                                                    \
  X(EditRepositoryComboBoxItem)                                                                    \
  X(EditRepositoryCurrencyItem)                                                                    \
  X(EditRepositoryDateItem)                                                                        \
  X(EditRepositoryHyperLinkItem)                                                                   \
  X(EditRepositoryImageComboBoxItem)                                                               \
  X(EditRepositoryImageItem)                                                                       \
  X(EditRepositoryLookupComboBoxItem)                                                              \
  X(EditRepositoryMaskItem)                                                                        \
  X(EditRepositoryMemoItem)                                                                        \
  X(EditRepositoryMRUItem)                                                                         \
  X(EditRepositoryPopupItem)                                                                       \
  X(EditRepositorySpinItem)                                                                        \
  X(EditRepositoryRadioGroupItem)                                                                  \
  X(EditRepositoryTextItem)                                                                        \
  X(EditRepositoryTimeItem)                                                                        \
  X(RegExprLine)                                                                                   \
  X(RegExprChar)                                                                                   \
  X(RegExprNotAssignedSourceStream)                                                                \
  X(RegExprEmptySourceStream)                                                                      \
  X(RegExprCantUsePlusQuantifier)                                                                  \
  X(RegExprCantUseStarQuantifier)                                                                  \
  X(RegExprCantCreateEmptyAlt)                                                                     \
  X(RegExprCantCreateEmptyBlock)                                                                   \
  X(RegExprIllegalSymbol)                                                                          \
  X(RegExprIllegalQuantifier)                                                                      \
  X(RegExprNotSupportQuantifier)                                                                   \
  X(RegExprIllegalIntegerValue)                                                                    \
  X(RegExprTooBigReferenceNumber)                                                                  \
  X(RegExprCantCreateEmptyEnum)                                                                    \
  X(RegExprSubrangeOrder)                                                                          \
  X(RegExprHexNumberExpected0)                                                                     \
  X(RegExprHexNumberExpected)                                                                      \
  X(RegExprMissing)                                                                                \
  X(RegExprUnnecessary)                                                                            \
  X(RegExprIncorrectSpace)                                                                         \
  X(RegExprNotCompiled)                                                                            \
  X(RegExprIncorrectParameterQuantifier)                                                           \
  X(RegExprCantUseParameterQuantifier)                                                             \
  X(MaskEditRegExprError)                                                                          \
  X(MaskEditInvalidEditValue)                                                                      \
  X(MaskEditNoMask)                                                                                \
  X(MaskEditIllegalFileFormat)                                                                     \
  X(MaskEditEmptyMaskCollectionFile)                                                               \
  X(MaskEditMaskCollectionFiles)

// The single Editors4 flag covers this whole group, so date words, mask messages and button
// captions are switched together. To keep some of them as they are, leave those properties at the
// program's own texts.
class TcxEditors4Intl : public TcxIntlGroup {
  DECLARE_CLASS(TcxEditors4Intl, TcxIntlGroup)
public:
  // The days of the week form one run, from iDateSunday at 32 to iDateSaturday at 38. The ordinals
  // follow directly, from iDateFirst at 39 to iDateSeventh at 45. A name put between them would
  // break both runs.
  enum : int { CXINTL_EDITORS4(CXINTL_ENUM) TextCount };
  TcxEditors4Intl();
  CXINTL_EDITORS4(CXINTL_ACCESSORS)
};

// Gives 11 names. The last two, which begin with DB, belong to data-bound use but share the flag
// and the table of the others.
#define CXINTL_DATACONTROLLER(X)                                                                   \
  X(DataReadError)                                                                                 \
  X(DataWriteError)                                                                                \
  X(DataItemExistError)                                                                            \
  X(DataRecordIndexError)                                                                          \
  X(DataItemIndexError)                                                                            \
  X(DataProviderModeError)                                                                         \
  X(DataInvalidStreamFormat)                                                                       \
  X(DataRowIndexError)                                                                             \
  X(DataCustomDataSourceInvalidCompare)                                                            \
  X(DBDetailFilterControllerNotFound)                                                              \
  X(DBNotInGridMode)

// These are mostly error messages, which appear when something goes wrong and not as part of a
// control's layout. A wrong pairing of name and record would therefore go unnoticed for a long
// time, so check the table with care after any change to the list.
class TcxDatacontrollerIntl : public TcxIntlGroup {
  DECLARE_CLASS(TcxDatacontrollerIntl, TcxIntlGroup)
public:
  // Runs from iDataReadError at 0 to iDBNotInGridMode at 10, which makes TextCount 11.
  enum : int { CXINTL_DATACONTROLLER(CXINTL_ENUM) TextCount };
  TcxDatacontrollerIntl();
  CXINTL_DATACONTROLLER(CXINTL_ACCESSORS)
};

// Gives 73 names. The operators do not form one run: Equal to NextYear take 0 to 23, then four
// captions take 24 to 27, and the rest, from IsNull to DoesNotContain, take 28 to 35. An index
// must therefore come from its enumerator and not be worked out from an operator's position.
#define CXINTL_FILTER(X)                                                                           \
  X(FilterOperatorEqual)                                                                           \
  X(FilterOperatorNotEqual)                                                                        \
  X(FilterOperatorLess)                                                                            \
  X(FilterOperatorLessEqual)                                                                       \
  X(FilterOperatorGreater)                                                                         \
  X(FilterOperatorGreaterEqual)                                                                    \
  X(FilterOperatorLike)                                                                            \
  X(FilterOperatorNotLike)                                                                         \
  X(FilterOperatorBetween)                                                                         \
  X(FilterOperatorNotBetween)                                                                      \
  X(FilterOperatorInList)                                                                          \
  X(FilterOperatorNotInList)                                                                       \
  X(FilterOperatorYesterday)                                                                       \
  X(FilterOperatorToday)                                                                           \
  X(FilterOperatorTomorrow)                                                                        \
  X(FilterOperatorLastWeek)                                                                        \
  X(FilterOperatorLastMonth)                                                                       \
  X(FilterOperatorLastYear)                                                                        \
  X(FilterOperatorThisWeek)                                                                        \
  X(FilterOperatorThisMonth)                                                                       \
  X(FilterOperatorThisYear)                                                                        \
  X(FilterOperatorNextWeek)                                                                        \
  X(FilterOperatorNextMonth)                                                                       \
  X(FilterOperatorNextYear)                                                                        \
  X(FilterAndCaption)                                                                              \
  X(FilterOrCaption)                                                                               \
  X(FilterNotCaption)                                                                              \
  X(FilterBlankCaption)                                                                            \
  X(FilterOperatorIsNull)                                                                          \
  X(FilterOperatorIsNotNull)                                                                       \
  X(FilterOperatorBeginsWith)                                                                      \
  X(FilterOperatorDoesNotBeginWith)                                                                \
  X(FilterOperatorEndsWith)                                                                        \
  X(FilterOperatorDoesNotEndWith)                                                                  \
  X(FilterOperatorContains)                                                                        \
  X(FilterOperatorDoesNotContain)                                                                  \
  X(FilterBoxAllCaption)                                                                           \
  X(FilterBoxCustomCaption)                                                                        \
  X(FilterBoxBlanksCaption)                                                                        \
  X(FilterBoxNonBlanksCaption)                                                                     \
  X(FilterBoolOperatorAnd)                                                                         \
  X(FilterBoolOperatorOr)                                                                          \
  X(FilterBoolOperatorNotAnd)                                                                      \
  X(FilterBoolOperatorNotOr)                                                                       \
  X(FilterRootButtonCaption)                                                                       \
  X(FilterAddCondition)                                                                            \
  X(FilterAddGroup)                                                                                \
  X(FilterRemoveRow)                                                                               \
  X(FilterClearAll)                                                                                \
  X(FilterFooterAddCondition)                                                                      \
  X(FilterGroupCaption)                                                                            \
  X(FilterRootGroupCaption)                                                                        \
  X(FilterControlNullString)                                                                       \
  X(FilterErrorBuilding)                                                                           \
  X(FilterDialogCaption)                                                                           \
  X(FilterDialogInvalidValue)                                                                      \
  X(FilterDialogUse)                                                                               \
  X(FilterDialogSingleCharacter)                                                                   \
  X(FilterDialogCharactersSeries)                                                                  \
  X(FilterDialogOperationAnd)                                                                      \
  X(FilterDialogOperationOr)                                                                       \
  X(FilterDialogRows)                                                                              \
  X(FilterControlDialogCaption)                                                                    \
  X(FilterControlDialogNewFile)                                                                    \
  X(FilterControlDialogOpenDialogCaption)                                                          \
  X(FilterControlDialogSaveDialogCaption)                                                          \
  X(FilterControlDialogActionSaveCaption)                                                          \
  X(FilterControlDialogActionOpenCaption)                                                          \
  X(FilterControlDialogActionApplyCaption)                                                         \
  X(FilterControlDialogActionOkCaption)                                                            \
  X(FilterControlDialogActionCancelCaption)                                                        \
  X(FilterControlDialogFileExt)                                                                    \
  X(FilterControlDialogFileFilter)

// One flag serves the operators, the drop-down filter box, the filter builder control and the
// filter dialogs. The words for "and" and "or" occur in several entries, such as FilterAndCaption,
// FilterBoolOperatorAnd and FilterDialogOperationAnd. A translation has to set each of them, since
// changing one has no effect on the others.
class TcxFilterIntl : public TcxIntlGroup {
  DECLARE_CLASS(TcxFilterIntl, TcxIntlGroup)
public:
  // The indexes run from 0 to 72 and TextCount is 73.
  enum : int { CXINTL_FILTER(CXINTL_ENUM) TextCount };
  TcxFilterIntl();
  CXINTL_FILTER(CXINTL_ACCESSORS)
};

// Gives 21 names. GridNone at index 0 and GridNoneMenuItem at index 20 are different entries with
// different records, although their names are easily confused.
#define CXINTL_GRIDPOPUPMENU(X)                                                                    \
  X(GridNone)                                                                                      \
  X(GridSortColumnAsc)                                                                             \
  X(GridSortColumnDesc)                                                                            \
  X(GridGroupByThisField)                                                                          \
  X(GridGroupByBox)                                                                                \
  X(GridAlignmentSubMenu)                                                                          \
  X(GridAlignLeft)                                                                                 \
  X(GridAlignRight)                                                                                \
  X(GridAlignCenter)                                                                               \
  X(GridRemoveColumn)                                                                              \
  X(GridFieldChooser)                                                                              \
  X(GridBestFit)                                                                                   \
  X(GridBestFitAllColumns)                                                                         \
  X(GridShowFooter)                                                                                \
  X(GridShowGroupFooter)                                                                           \
  X(GridSumMenuItem)                                                                               \
  X(GridMinMenuItem)                                                                               \
  X(GridMaxMenuItem)                                                                               \
  X(GridCountMenuItem)                                                                             \
  X(GridAvgMenuItem)                                                                               \
  X(GridNoneMenuItem)

// The menu's texts have a flag of their own, GridPopupMenu, so switching on QuantumGrid4 does not
// include them, even though names in both groups begin with Grid.
class TcxGridPopupMenuIntl : public TcxIntlGroup {
  DECLARE_CLASS(TcxGridPopupMenuIntl, TcxIntlGroup)
public:
  // The five summary items and the "none" item close the list, from iGridSumMenuItem at 15 to
  // iGridNoneMenuItem at 20.
  enum : int { CXINTL_GRIDPOPUPMENU(CXINTL_ENUM) TextCount };
  TcxGridPopupMenuIntl();
  CXINTL_GRIDPOPUPMENU(CXINTL_ACCESSORS)
};

// Gives 19 names. The entries for the export targets are not all together: Html, Xml and Text have
// the indexes 3 to 5, while ExportToExcel has 14. BoolTrue and BoolFalse are separate from
// TextTrue and TextFalse of the editors, so both pairs need a translation if both places are to
// show it.
#define CXINTL_GRIDEXPORT(X)                                                                       \
  X(UnsupportedExport)                                                                             \
  X(StyleManagerKill)                                                                              \
  X(StyleManagerCreate)                                                                            \
  X(ExportToHtml)                                                                                  \
  X(ExportToXml)                                                                                   \
  X(ExportToText)                                                                                  \
  X(EmptyExportCache)                                                                              \
  X(IncorrectUnion)                                                                                \
  X(IllegalWidth)                                                                                  \
  X(InvalidColumnRowCount)                                                                         \
  X(IllegalHeight)                                                                                 \
  X(InvalidColumnIndex)                                                                            \
  X(InvalidRowIndex)                                                                               \
  X(InvalidStyleIndex)                                                                             \
  X(ExportToExcel)                                                                                 \
  X(WorkbookWrite)                                                                                 \
  X(InvalidCellDimension)                                                                          \
  X(BoolTrue)                                                                                      \
  X(BoolFalse)

// The last use of the two helper macros, which are undefined right after it. A further group has
// to be declared above that point, and it also needs a flag in TcxTranslate and a member and
// getter in TcxIntl.
class TcxGridExportIntl : public TcxIntlGroup {
  DECLARE_CLASS(TcxGridExportIntl, TcxIntlGroup)
public:
  // The indexes run from 0 to 18 and TextCount is 19, the same as in the grid's own group. Equal
  // counts therefore do not show that two groups are of the same kind.
  enum : int { CXINTL_GRIDEXPORT(CXINTL_ENUM) TextCount };
  TcxGridExportIntl();
  CXINTL_GRIDEXPORT(CXINTL_ACCESSORS)
};

#undef CXINTL_ACCESSORS
#undef CXINTL_ENUM

// Which groups are written.
class TcxTranslate : public TPersistent {
  // Eight independent switches. The object holds no pointer to the component, so changing a switch
  // cannot write or put back anything by itself; the settings take effect when Connected is next
  // set.
  DECLARE_CLASS(TcxTranslate, TPersistent)
public:
  // As Source may be any persistent object, its class has to be established before its flags can
  // be read. The flags are private, but another TcxTranslate's are open to this method.
  void Assign(TPersistent* Source) override;
  // The accessors reach the flags by fixed numbers, so a getter and its setter must use the same
  // one: 0 library, 1 grid, 2 editors, 3 data controller, 4 filter, 5 pop-up menu, 6 export, 7
  // navigator.
  bool cxLibrary() const { return FFlags[0]; }
  void SetcxLibrary(bool Value) { FFlags[0] = Value; }
  // The same name on the component returns the group itself, while here it returns whether that
  // group is written. Translate()->QuantumGrid4() is a bool; QuantumGrid4() on the component is a
  // pointer.
  bool QuantumGrid4() const { return FFlags[1]; }
  void SetQuantumGrid4(bool Value) { FFlags[1] = Value; }
  bool Editors4() const { return FFlags[2]; }
  void SetEditors4(bool Value) { FFlags[2] = Value; }
  bool Datacontroller() const { return FFlags[3]; }
  void SetDatacontroller(bool Value) { FFlags[3] = Value; }
  bool Filter() const { return FFlags[4]; }
  void SetFilter(bool Value) { FFlags[4] = Value; }
  bool GridPopupMenu() const { return FFlags[5]; }
  void SetGridPopupMenu(bool Value) { FFlags[5] = Value; }
  bool GridExport() const { return FFlags[6]; }
  void SetGridExport(bool Value) { FFlags[6] = Value; }
  // Uses the last slot, although the navigator group stands third in the component.
  bool Navigator() const { return FFlags[7]; }
  void SetNavigator(bool Value) { FFlags[7] = Value; }

private:
  // The empty braces set every element to false, so a new object selects no group. Connecting with
  // these settings would write no text, however many have been edited. A ninth group needs the
  // array enlarged, since the accessors do not check their index.
  bool FFlags[8] = {};
};

// Owns the groups and the settings and remembers what its own writing replaced. To translate one
// hint, call Navigator()->SetNavigatorHint_First with the text, then
// Translate()->SetNavigator(true), then SetConnected(true). The override list belongs to the whole
// program and not to a form, so the texts also reach controls on forms other than the one that
// holds the component.
class TcxIntl : public TComponent {
  DECLARE_CLASS(TcxIntl, TComponent)
public:
  using FactoryArg = TComponent;
  // An owner frees the component together with itself; without one, whoever created it has to free
  // it. The groups are persistent objects and not components, so the owner knows nothing of them
  // and they are released through the pointers below.
  explicit TcxIntl(TComponent* AOwner);
  // The members are destroyed after the destructor's body has run, so the body can still use
  // FSaved to put the earlier texts back. Without that step the replacements would stay in the
  // program-wide list after their component had gone.
  ~TcxIntl() override;
  // The form reader calls this when it has finished reading the form. Until then properties arrive
  // one at a time, and Connected may be read before the texts and the Translate settings it
  // depends on.
  void Loaded() override;

  // Reports the component's own state. It does not look into the override list, so it cannot tell
  // whether other code has changed a text there since.
  bool Connected() const { return FConnected; }
  // True writes the selected groups and refreshes; False puts back what was there before.
  void SetConnected(bool Value);
  // This getter and the ones after it hand out a pointer that the component keeps owning. Do not
  // delete it or keep it beyond the component's life. There is no setter to exchange a group, so
  // change its texts in place or copy them with Assign.
  TcxLibraryIntl* cxLibrary() const { return FLibrary.get(); }
  TcxQuantumGrid4Intl* QuantumGrid4() const { return FQuantumGrid4.get(); }
  TcxNavigatorIntl* Navigator() const { return FNavigator.get(); }
  TcxEditors4Intl* Editors4() const { return FEditors4.get(); }
  TcxDatacontrollerIntl* Datacontroller() const { return FDatacontroller.get(); }
  TcxFilterIntl* Filter() const { return FFilter.get(); }
  TcxGridPopupMenuIntl* GridPopupMenu() const { return FGridPopupMenu.get(); }
  TcxGridExportIntl* GridExport() const { return FGridExport.get(); }
  // Returns the live settings and not a copy. A flag changed through this pointer is what the next
  // connecting sees.
  TcxTranslate* Translate() const { return FTranslate.get(); }
  // "4.5"; writing it changes nothing.
  AnsiString Version() const { return FVersion; }
  // The empty body accepts an assignment, for instance of a value stored with a form, and leaves
  // FVersion as it is.
  void SetVersion(const AnsiString&) {}

  // The process-wide default instance, made on first use; connecting it writes nothing.
  static TcxIntl* Default();

private:
  // The order of steps matters for each record: what it held has to be saved before the
  // replacement is written. Saved afterwards, the entry would contain the replacement itself, and
  // putting it back would change nothing.
  void Apply();
  void Restore();
  // Every record written holds again what it held before.
  void PutBack();
  // Every grid laid out again, every filter builder control's captions reloaded.
  static void RefreshControls();
  // Starts false, so a component counts as disconnected until something connects it.
  bool FConnected = false;
  AnsiString FVersion;
  // This pointer and the eight after it are the sole owners of their objects, so nothing has to be
  // deleted by hand. They are declared before FSaved and are therefore destroyed after it, as
  // members go in reverse order.
  std::unique_ptr<TcxLibraryIntl> FLibrary;
  std::unique_ptr<TcxQuantumGrid4Intl> FQuantumGrid4;
  std::unique_ptr<TcxNavigatorIntl> FNavigator;
  std::unique_ptr<TcxEditors4Intl> FEditors4;
  std::unique_ptr<TcxDatacontrollerIntl> FDatacontroller;
  std::unique_ptr<TcxFilterIntl> FFilter;
  std::unique_ptr<TcxGridPopupMenuIntl> FGridPopupMenu;
  std::unique_ptr<TcxGridExportIntl> FGridExport;
  std::unique_ptr<TcxTranslate> FTranslate;
  // What each record written held before: its override, or none.
  struct TSaved {
    // Identifies the record and does not own it. It is kept here so that putting back does not
    // depend on the groups or on flags that may have been switched since the texts were written.
    const TResStringRec* Rec;
    // Tells "no override" from "an override with an empty text", which Text alone cannot do. If it
    // is false, going back means removing the override so that the program's own string shows
    // again; writing an empty text instead would blank the caption.
    bool HadOverride;
    // Has a meaning only when HadOverride is true. A record that was overridden with "Abc" is
    // saved as true with "Abc"; one without an override is saved as false, and the text is then
    // not to be used.
    AnsiString Text;
  };
  // Holds entries for the records actually written, not for every text of every group. With only
  // the navigator group selected and all of its records present, that is 16 entries at most.
  // Entries left over from an earlier connecting would bring back outdated texts, so the list must
  // match the current one.
  std::vector<TSaved> FSaved;
};

// The localisation component's class, known to the form reader.
// Called once by the library's start-up.
void RegisterIntl();
