/*
 * Declares the resource string records behind the captions and messages of the printing dialogs,
 * menus and header/footer toolbar. Code passes a record's address to LoadResString at the moment
 * it sets a caption, as the menu builders and the shared button row do. The records are constants
 * with external linkage, so every user of a name gets the same text. An ampersand inside a text
 * marks the next letter as the access key and has to survive any rewording.
 */
#pragma once
// The user-visible texts of the menu builders and the page set-up dialog.

#include "platform/classes/ResStrings.h"

// Builders
extern const TResStringRec sdxDefinePrintStylesMenuItem; // "Define Print &Styles..."
// Caption of the last item in the auto-text menu, below the separator; X is its access key.
extern const TResStringRec sdxAutoTextMenuItem;          // "AutoTe&xt..."
// The toolbar builder measures this text to size its button, so a longer wording can leave room
// for fewer function buttons.
extern const TResStringRec sdxInsertAutoText;            // "In&sert AutoText"

// Page set-up: the form
extern const TResStringRec sdxPageSetupCaption; // "Page Setup"
// This caption and the next two are also loaded by MakeDialogButtons, so changing them affects
// each dialog that uses that button row, not just the page set-up.
extern const TResStringRec sdxBtnOK;
extern const TResStringRec sdxBtnCancel;
extern const TResStringRec sdxBtnHelp;
extern const TResStringRec sdxBtnPrint;
extern const TResStringRec sdxBtnPreview;
extern const TResStringRec sdxBtnOptions;
extern const TResStringRec sdxStyleName;
extern const TResStringRec sdxPageTab;
extern const TResStringRec sdxMarginsTab;
extern const TResStringRec sdxHeaderFooterTab;
extern const TResStringRec sdxScalingTab;
extern const TResStringRec sdxPaper;
extern const TResStringRec sdxPaperType;
extern const TResStringRec sdxPaperDimension;
extern const TResStringRec sdxPaperWidth;
extern const TResStringRec sdxPaperHeight;
extern const TResStringRec sdxPaperSource;
extern const TResStringRec sdxOrientation;
extern const TResStringRec sdxPortrait;
extern const TResStringRec sdxLandscape;
extern const TResStringRec sdxPrintOrder;
extern const TResStringRec sdxDownThenOver;
extern const TResStringRec sdxOverThenDown;
extern const TResStringRec sdxShading;
extern const TResStringRec sdxPrintUsingGrayShading;
extern const TResStringRec sdxTopMarginLabel;
extern const TResStringRec sdxLeftMarginLabel;
extern const TResStringRec sdxRightMarginLabel;
extern const TResStringRec sdxBottomMarginLabel;
extern const TResStringRec sdxHeaderMarginLabel;
extern const TResStringRec sdxFooterMarginLabel;
extern const TResStringRec sdxFix;
extern const TResStringRec sdxRestoreOriginal;
extern const TResStringRec sdxCloseQuestion;
extern const TResStringRec sdxCenterOnPage;
extern const TResStringRec sdxHorizontally;
extern const TResStringRec sdxVertically;
extern const TResStringRec sdxPreviewLabel;
extern const TResStringRec sdxHeaderLabel;
extern const TResStringRec sdxFooterLabel;
extern const TResStringRec sdxHeaderFont;
extern const TResStringRec sdxFooterFont;
extern const TResStringRec sdxHeaderBackground;
extern const TResStringRec sdxFooterBackground;
extern const TResStringRec sdxVertAlignment;
extern const TResStringRec sdxPredefinedFunctions;
extern const TResStringRec sdxReverseOnEvenPages;
extern const TResStringRec sdxAdjustTo;
extern const TResStringRec sdxFitTo;
extern const TResStringRec sdxPercentOfNormalSize;
extern const TResStringRec sdxPagesWideBy;
extern const TResStringRec sdxTall;
extern const TResStringRec sdxNoFill;
extern const TResStringRec sdxPicture;
extern const TResStringRec sdxAlignTop;
extern const TResStringRec sdxAlignCenter;
extern const TResStringRec sdxAlignBottom;

// Page set-up: the margin checks
extern const TResStringRec sdxInvalidMarginsMessage;
extern const TResStringRec sdxOutOfPrintableAreaMessage;
extern const TResStringRec sdxInvalidMargins; // the warning pane's texts
extern const TResStringRec sdxOutOfPrintableArea;
extern const TResStringRec sdxDuplicateStyleName;
