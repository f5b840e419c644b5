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
