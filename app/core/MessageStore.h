#pragma once
// The operator messages of one run: their texts in arrival order and the list entries naming
// them. Holds at most Capacity messages; from then on the oldest gives way to the newest, its
// text and its list entry together, so list entry i always names text i. MessageCount counts
// every message of the run.
//
// The messages window TFrmMesajlar and the main form drive it, one call per event:
//   "mesajvar" record   auto r = Store.Add(Number, Text); LblMesaj := r.Notice; when r.DropFirst
//                       delete entry 0 of RzListBox1; add r.Entry to RzListBox1 (the "//" prefix
//                       makes it a group caption of the list box); when r.ShowNow
//                       RichEdit1.Text := Text.
//   RzListBox1Click     AnsiString t; if (Store.TextAt(RzListBox1->ItemIndex(), t))
//                       RichEdit1.Text := t (no entry selected: the rich edit is left as it is).

#include <deque>

#include "platform/rtl/System.h"

class TMessageStore {
public:
  static constexpr int Capacity = 256;

  struct TAdded {
    AnsiString Entry;       // the list entry: "//" and the message number
    AnsiString Notice;      // the main form's status line
    bool ShowNow = false;   // the first message of the run is shown without a click
    bool DropFirst = false; // the oldest message gave way: its list entry goes too
  };

  TAdded Add(const AnsiString& Number, const AnsiString& Text);
  // The text of list entry Index; false (Text untouched) when there is no such entry.
  bool TextAt(Integer Index, AnsiString& Text) const;

  Integer MessageCount() const { return FCount; }
  Integer Held() const { return Integer(FTexts.size()); }

private:
  std::deque<AnsiString> FTexts;
  Integer FCount = 0;
};
