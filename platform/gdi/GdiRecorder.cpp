// Recording of drawing calls for tests.

#include <cstdio>

#include "platform/gdi/GdiTestHooks.h"
#include "platform/gdi/Gdi_internal.h"

// Builds one line of the form Name(args) "text" #RRGGBB, where the text and colour parts appear
// only when they apply. A call named FillRect with arguments 1, 2, 3, 4 and pure red gives
// FillRect(1,2,3,4) #FF0000.
std::string TGdiCall::ToString() const {
  std::string s = Name + "(";
  for (size_t i = 0; i < Args.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(Args[i]);
  }
  s += ")";
  // A name containing Text gets its quotes even for an empty string, so drawing nothing still
  // shows as "".
  if (!Text.empty() || Name.find("Text") != std::string::npos) {
    s += " \"";
    s += Cp1254ToUtf8(Text);
    s += '"';
  }
  if (Color != CLR_INVALID) {
    char buf[16];
    std::snprintf(buf, sizeof buf, " #%02X%02X%02X", GetRValue(Color), GetGValue(Color),
                  GetBValue(Color));
    s += buf;
  }
  return s;
}

std::vector<std::string> TGdiRecorder::Lines() const {
  std::vector<std::string> out;
  for (const TGdiCall& c : Calls) out.push_back(c.ToString());
  return out;
}

void SetDCRecorder(HDC DC, TGdiRecorder* Recorder) {
  if (detail::TDC* dc = detail::LookupDC(DC)) dc->Recorder = Recorder;
}

namespace detail {
void Record(TDC& DC, const char* Name, std::initializer_list<int> Args, COLORREF Color,
            const char* Text, int TextLen) {
  // Nothing is kept while RecordDepth is above zero, even with a recorder attached.
  if (!DC.Recorder || DC.RecordDepth > 0) return;
  TGdiCall c;
  c.Name = Name;
  c.Args = Args;
  if (Text && TextLen > 0) c.Text.assign(Text, size_t(TextLen));
  c.Color = Color;
  DC.Recorder->Calls.push_back(std::move(c));
}

COLORREF BrushColorOf(HBRUSH Brush) {
  // Ids from 1 to SysColorCount are system colour indexes plus one, so id 1 reads GetSysColor(0)
  // without a brush object.
  if (Brush.Id >= 1 && Brush.Id <= uint32_t(SysColorCount)) return GetSysColor(int(Brush.Id) - 1);
  TBrushObj* b = BrushOf(Brush);
  return b && b->Style != BS_NULL ? b->Color : CLR_INVALID;
}

COLORREF PenColorOf(TDC& DC) {
  TPenObj* p = PenOf(DC.S.Pen);
  return p && p->Style != PS_NULL ? p->Color : CLR_INVALID;
}
} // namespace detail
