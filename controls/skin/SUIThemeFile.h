#pragma once
// Theme files and their reader.
//
// A theme file (little-endian, read only) starts with a 24-byte header whose dword at 12 is the
// header length (24) and whose dword at 20 is the offset of the first entry. Each entry is 77
// packed bytes: a 64-byte name (single-byte characters, ends at the first 0 byte or after 64
// characters), a kind byte (0 image, 1 integer, 2 boolean, 3 string, others skipped), the data
// offset, the data length and the offset of the next entry (0 closes the chain; the closing
// entry's own data are not read).
//
// The reader checks the whole file before it keeps anything: a header length other than 24, an
// integer whose length is not 4, a boolean whose length is not 1, an entry or data range beyond
// the end of the file, or a chain that visits an entry offset twice makes the file malformed
// (EsuiThemeFile), so that nothing of it is used.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

class TMemoryStream;

// A theme file that breaks the format's bounds.
class EsuiThemeFile : public Exception {
  DECLARE_CLASS(EsuiThemeFile, Exception)
public:
  using Exception::Exception;
};

class TsuiThemeFileReader : public TObject {
  DECLARE_CLASS(TsuiThemeFileReader, TObject)
public:
  static constexpr uint32_t HeaderLength = 24;
  static constexpr uint32_t EntrySize = 77;
  static constexpr uint32_t NameSize = 64;
  // Files above this size are refused as malformed before they are read.
  static constexpr int64_t MaxFileSize = 64 * 1024 * 1024;

  // Reads the file (shared read access). Stream errors (EFOpenError, EReadError) and
  // EsuiThemeFile propagate.
  explicit TsuiThemeFileReader(const AnsiString& FileName);
  // Parses a file's bytes; EsuiThemeFile when malformed.
  static std::unique_ptr<TsuiThemeFileReader> FromBytes(std::string_view Bytes);
  ~TsuiThemeFileReader() override;

  // The image bytes of the name (case-insensitive; the first entry of that name), rewound to 0
  // and owned by the reader; null when absent.
  TMemoryStream* GetImage(const AnsiString& Name) const;
  // -1 when absent.
  int32_t GetInt(const AnsiString& Name) const;
  // The low byte of the stored value as a Boolean; False when absent.
  bool GetBool(const AnsiString& Name) const;
  // Strings are read but no control uses them; empty when absent.
  AnsiString GetString(const AnsiString& Name) const;
  int ImageCount() const { return int(FImages.size()); }
  int IntCount() const { return int(FInts.size()); }
  int BoolCount() const { return int(FBools.size()); }
  int StringCount() const { return int(FStrings.size()); }

private:
  TsuiThemeFileReader() = default;
  void Load(std::string_view Bytes);
  // Keys are the names folded to lower case (ASCII); the first entry of a name is kept.
  std::map<std::string, std::unique_ptr<TMemoryStream>> FImages;
  std::map<std::string, int32_t> FInts;
  std::map<std::string, uint8_t> FBools;
  std::map<std::string, std::string> FStrings;
};

// Keys 1..42 by number, turned into entry names by the key-name table.
class TGraphic;
class TsuiFileThemeMgr : public TObject {
  DECLARE_CLASS(TsuiFileThemeMgr, TObject)
public:
  TsuiFileThemeMgr() = default;
  ~TsuiFileThemeMgr() override;
  // False with no change when the file does not exist, or when it is malformed (the previous
  // reader stays). Otherwise the reader is replaced: stream errors propagate and leave no
  // reader.
  bool LoadFromFile(const AnsiString& FileName);
  void GetBitmap(int Key, TGraphic* Graphic) const; // nothing without a reader or image
  bool GetBool(int Key) const;                      // False without a reader
  int32_t GetInt(int Key) const;                    // 0 without a reader
  TColor GetColor(int Key) const { return TColor(GetInt(Key)); }
  TsuiThemeFileReader* Reader() const { return FReader.get(); }

private:
  std::unique_ptr<TsuiThemeFileReader> FReader;
};
