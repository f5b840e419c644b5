// INI text in, through the reader, the section and key queries and a rewrite: nothing may crash,
// and what is written must read back to the same sections and values.
#include <cstdlib>
#include <string>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringLists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TStringList input;
  input.SetText(AnsiString(reinterpret_cast<const char*>(Data), Size));
  TMemIniFile ini("");
  ini.SetStrings(&input);

  TStringList sections, keys, values;
  ini.ReadSections(&sections);
  TStringList written;
  ini.GetStrings(&written);
  TMemIniFile again("");
  again.SetStrings(&written);
  for (int i = 0; i < sections.Count(); ++i) {
    AnsiString s = sections[i];
    ini.ReadSection(s, &keys);
    for (int k = 0; k < keys.Count(); ++k) {
      AnsiString a = ini.ReadString(s, keys[k], "\x01");
      AnsiString b = again.ReadString(s, keys[k], "\x02");
      if (a != b) std::abort();
    }
    ini.ReadSectionValues(s, &values);
    ini.ValueExists(s, "key");
    ini.ReadInteger(s, "key", 0);
  }
  TStringList writtenAgain;
  again.GetStrings(&writtenAgain);
  if (writtenAgain.Text() != written.Text()) std::abort();
  return 0;
}
