#pragma once
// The printing library's user-visible texts. Each is read with LoadResString every time it is
// needed; the printing library keeps no override list of its own (the localisation component
// of the grid family does not reach these texts).

#include "platform/classes/ResStrings.h"

// Font descriptions
extern const TResStringRec sdxBold;
extern const TResStringRec sdxItalic;
extern const TResStringRec sdxUnderline;
extern const TResStringRec sdxStrikeOut;
extern const TResStringRec sdxPt;

// Singletons
extern const TResStringRec sdxInvalidSingletonAccess; // "Access class %s through Instance only"
extern const TResStringRec sdxIllegalAccessCode;      // "Illegal AccessCode %d in GetInstance"

// Header and footer functions: tokens (without brackets), names and hints
extern const TResStringRec sdxHFFunctionNameUnknown;
extern const TResStringRec sdxHFFunctionNamePageNumber;
extern const TResStringRec sdxHFFunctionNameTotalPages;
extern const TResStringRec sdxHFFunctionNamePageOfPages;
extern const TResStringRec sdxHFFunctionNameDateTime;
extern const TResStringRec sdxHFFunctionNameDate;
extern const TResStringRec sdxHFFunctionNameTime;
extern const TResStringRec sdxHFFunctionNameUserName;
extern const TResStringRec sdxHFFunctionNameMachineName;

extern const TResStringRec sdxHFFunctionHintPageNumber;
extern const TResStringRec sdxHFFunctionHintTotalPages;
extern const TResStringRec sdxHFFunctionHintPageOfPages;
extern const TResStringRec sdxHFFunctionHintDateTime;
extern const TResStringRec sdxHFFunctionHintDate;
extern const TResStringRec sdxHFFunctionHintTime;
extern const TResStringRec sdxHFFunctionHintUserName;
extern const TResStringRec sdxHFFunctionHintMachineName;

extern const TResStringRec sdxHFFunctionTemplatePageNumber;
extern const TResStringRec sdxHFFunctionTemplateTotalPages;
extern const TResStringRec sdxHFFunctionTemplatePageOfPages;
extern const TResStringRec sdxHFFunctionTemplateDateTime;
extern const TResStringRec sdxHFFunctionTemplateDate;
extern const TResStringRec sdxHFFunctionTemplateTime;
extern const TResStringRec sdxHFFunctionTemplateUserName;
extern const TResStringRec sdxHFFunctionTemplateMachineName;

extern const TResStringRec sdxOf;   // "Of"
extern const TResStringRec sdxPage; // "&Page"

// Default auto-text entries
extern const TResStringRec sdxAutoTextConfidential;
extern const TResStringRec sdxAutoTextCreatedBy;
extern const TResStringRec sdxAutoTextCreatedOn;
extern const TResStringRec sdxAutoTextPrintedBy;
extern const TResStringRec sdxAutoTextPrintedOn;
extern const TResStringRec sdxAutoTextLastPrinted;
// Report links
extern const TResStringRec sdxMissingComponent;      // "Missing \"Component\" property"
extern const TResStringRec sdxComponentNotSupported; // "Component \"%s\" not supported by ..."

// Component printer, printing and compositions
extern const TResStringRec sdxStandardStyle;              // "Standard Style"
extern const TResStringRec sdxComposition;                // "Composition"
extern const TResStringRec sdxCompositionDesignerCaption; // "Composition Editor"
extern const TResStringRec sdxPrintPreview;               // "Print Preview"
extern const TResStringRec sdxPrintDialogCaption;         // "Print"
extern const TResStringRec sdxNoPreviewForm;              // "There is no registered preview form"
extern const TResStringRec sdxPrinterBusy;                // "Printer is busy"
extern const TResStringRec sdxPrintDeviceError;           // "Printer has encountered error !"
extern const TResStringRec sdxOutsideMarginsMessage;      // margins outside the printable area
