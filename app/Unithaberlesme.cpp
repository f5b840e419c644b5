#include "app/Unithaberlesme.h"

#include <algorithm>

#include "platform/classes/ResStrings.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

BEGIN_PUBLISHED(TFrmhaberlesme, TForm)
  PUBLISH_FIELD(ListBox1)
END_PUBLISHED(TFrmhaberlesme, TForm)

USE_FORM_RESOURCE(TFrmhaberlesme)

TFrmhaberlesme* Frmhaberlesme = nullptr;

TFrmhaberlesme::TFrmhaberlesme(TComponent* AOwner) : TForm(AOwner) {
  if (!Frmhaberlesme) Frmhaberlesme = this;
}

TFrmhaberlesme::~TFrmhaberlesme() {
  if (Frmhaberlesme == this) Frmhaberlesme = nullptr;
}

namespace {
// The chunk as its line shows it: whole, or its first bytes and the size of the whole.
AnsiString LoggedText(const AnsiString& Chunk) {
  if (Chunk.size() <= TFrmhaberlesme::MaxLogChunkBytes) return Chunk;
  return Chunk.substr(0, TFrmhaberlesme::MaxLogChunkBytes) + " ... (kesildi, tamamı "_a +
         IntToStr(Int64(Chunk.size())) + " bayt)";
}
} // namespace

void TFrmhaberlesme::LogChunk(const AnsiString& Chunk) {
  TStrings* lines = ListBox1->Items();
  const AnsiString line = TimeToStr(Time()) + ":   " + LoggedText(Chunk);
  // The oldest lines go while the log would hold more than MaxLogLines lines or MaxLogBytes.
  int dropped = std::max(0, lines->Count() - (MaxLogLines - 1));
  size_t bytes = line.size();
  for (int i = dropped; i < lines->Count(); ++i) bytes += lines->Strings(i).size();
  for (; dropped < lines->Count() && bytes > MaxLogBytes; ++dropped)
    bytes -= lines->Strings(dropped).size();
  // The chosen line and the first line in view stay where they are among the lines kept.
  const int chosen = ListBox1->ItemIndex(), top = ListBox1->TopIndex();
  {
    lines->BeginUpdate(); // one change for the list box: the lines dropped and the line added
    TScopeExit done([lines] { lines->EndUpdate(); });
    for (int i = 0; i < dropped; ++i) lines->Delete(0);
    lines->Add(line);
  }
  if (dropped == 0) return;
  ListBox1->SetTopIndex(std::max(0, top - dropped));
  ListBox1->SetItemIndex(chosen >= dropped ? chosen - dropped : -1);
}
