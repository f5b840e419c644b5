#pragma once
// Test devices of the drawing layer, for the suites of every layer.

// The fixed-metric test font, process-wide: while on, every font realises as a font whose
// metrics follow from its size, style and the byte alone, whatever its face name:
//   size s = |lfHeight| (12 when 0); tmHeight = s, tmAscent = s - s / 4, tmDescent = s / 4,
//   no leadings;
//   advance of a byte: s / 2 in general, max(1, s / 4) for the narrow bytes "il.,:;!|'I" and
//   dotless i, s for the wide bytes "MWmw"; bold adds 1;
//   tmAveCharWidth = s / 2 (+1 bold), tmMaxCharWidth = s (+1 bold).
// Each byte above the space paints a solid box in the text colour, advance - 1 pixels wide and
// tmAscent high, sitting on the baseline; spaces and control bytes paint nothing. Fonts realised
// before the switch are realised again.
void UseFixedMetricTestFont(bool On);
bool FixedMetricTestFontInUse();
// The number of fonts realised so far (a font is realised on its first use for text, and again
// only when it was not used lately).
int RealisedFontCount();

// Recording of drawing calls, for tests of painters: every primitive, text and clip call made on
// a DC with a recorder is appended to it (in logical coordinates, as the caller passed them), and
// drawn as usual. Calls a recorded call makes internally (DrawText's text output) are not
// recorded again.
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"

struct TGdiCall {
  std::string Name;             // "FillRect", "TextOut", "DrawText", "LineTo", ...
  std::vector<int> Args;        // coordinates and flags in the order of the call
  std::string Text;             // text calls: the Windows-1254 bytes
  COLORREF Color = CLR_INVALID; // the colour the call paints with (brush, pen or text)
  // "FillRect(1,2,3,4) #0000FF" (RGB hex), text in quotes as UTF-8.
  std::string ToString() const;
};

class TGdiRecorder {
public:
  std::vector<TGdiCall> Calls;
  std::vector<std::string> Lines() const;
  void Clear() { Calls.clear(); }
};

void SetDCRecorder(HDC DC, TGdiRecorder* Recorder); // null stops recording
