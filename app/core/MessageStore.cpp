/*
 * Keeps the newest texts in a deque and tells the caller through TAdded how to keep its visible
 * list in step.
 */
#include "app/core/MessageStore.h"

#include <limits>

#include "platform/rtl/SysUtils.h"

TMessageStore::TAdded TMessageStore::Add(const AnsiString& Number, const AnsiString& Text) {
  TAdded r;
  // Widened to Int64 so that adding 1 cannot overflow once FCount has reached its maximum.
  r.Notice = "Yeni mesajlarınız alınıyor...  Mesaj No: "_a + IntToStr(Int64(FCount) + 1);
  r.Entry = "//" + Number;
  r.ShowNow = FCount == 0;
  if (FTexts.size() == size_t(Capacity)) {
    FTexts.pop_front();
    r.DropFirst = true;
  }
  FTexts.push_back(Text);
  // The count stops at its maximum rather than wrapping, so ShowNow cannot come true again.
  if (FCount < std::numeric_limits<Integer>::max()) ++FCount;
  return r;
}

bool TMessageStore::TextAt(Integer Index, AnsiString& Text) const {
  if (Index < 0 || size_t(Index) >= FTexts.size()) return false;
  Text = FTexts[size_t(Index)];
  return true;
}
