// The utilities that show or read windows: the messages, the font description in an edit box,
// the desktop's work area and the selection of a list view.
#include "platform/forms/ComCtrlsListView.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Lists.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSUtl.h"

namespace {

// Puts the message box, the work-area query and the list-view selection behind small functions.
// The three message functions share the helper here, which sounds the signal before the box opens
// and uses an empty title when there is no application object. The list-view pair carries a
// selection as data pointers, not indexes, so it still fits after the items are reordered.
int ShowMessageBox(const AnsiString& Text, Cardinal Sound, UINT Flags) {
  MessageBeep(Sound);
  return MessageBox(Text, Application ? Application->Title() : AnsiString(), Flags);
}

} // namespace

void MessageError(const AnsiString& Text) {
  ShowMessageBox(Text, MB_ICONEXCLAMATION, MB_OK | MB_ICONERROR);
}

void MessageWarning(const AnsiString& Text) {
  ShowMessageBox(Text, MB_ICONEXCLAMATION, MB_OK | MB_ICONEXCLAMATION);
}

bool MessageQuestion(const AnsiString& Text) {
  return ShowMessageBox(Text, MB_ICONQUESTION, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ShowFontInfo(TFont* Font, TCustomEdit* Edit) {
  if (!Edit) return;
  Edit->SetText(FormatFontInfo(Font));
  if (!Font) return;
  const TColor color = Font->Color();
  // Both colours are resolved first, so a system colour and a plain one of equal value count as
  // the same.
  Edit->Font()->SetColor(ColorToRGB(color) == ColorToRGB(Edit->Color()) ? clWindowText : color);
}

void GetDesktopWorkArea(TRect& R) {
  // A failed query yields an empty rectangle, not what R held before.
  if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &R, 0)) R = TRect();
}

void GetListViewSelection(TCustomListView* ListView, TList* List) {
  if (!ListView || !List) return;
  TListItems* items = ListView->Items();
  for (int i = 0; i < items->Count(); ++i)
    if (items->Item(i)->Selected()) List->Add(items->Item(i)->Data());
}

void SetListViewSelection(TCustomListView* ListView, TList* List) {
  if (!ListView || !List) return;
  TListItems* items = ListView->Items();
  for (int i = 0; i < items->Count(); ++i)
    if (List->IndexOf(items->Item(i)->Data()) >= 0) items->Item(i)->SetSelected(true);
}
