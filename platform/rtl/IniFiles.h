#pragma once
// INI files: TCustomIniFile with the typed reads and writes of the class library, TIniFile
// (every call goes to the file on disk, as the system's profile functions do) and TMemIniFile
// (the file is read once and written by UpdateFile). Sections and keys are matched without regard
// to letter case; a missing key reads as the default. Files are replaced as a whole through a
// temporary file and a rename, keeping their comments and layout, under the file's advisory lock
// (see SharedFiles.h): writers in several programs follow one another and none loses another's
// keys. A file reached through a symbolic link is written where the link leads; a name that holds
// something other than a regular file (a FIFO, a directory) is never waited on.

#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

class TStream;
class TStrings;
namespace detail {
class TIniData;
}

class TCustomIniFile : public TObject {
  DECLARE_CLASS(TCustomIniFile, TObject)
public:
  explicit TCustomIniFile(const AnsiString& FileName) : FFileName(FileName) {}
  const AnsiString& FileName() const { return FFileName; }

  // True when the section holds at least one key, as in the class library.
  virtual bool SectionExists(const AnsiString& Section);
  virtual AnsiString ReadString(const AnsiString& Section, const AnsiString& Ident,
                                const AnsiString& Default) = 0;
  // EIniFileException for a section holding ']' or a line break, a key holding '=' or a line
  // break or starting with '[' or ';', or a value holding a line break: they would change the
  // file's structure.
  virtual void WriteString(const AnsiString& Section, const AnsiString& Ident,
                           const AnsiString& Value) = 0;
  // Decimal, or hexadecimal as "$1F" or "0x1F"; the default for anything else.
  virtual Integer ReadInteger(const AnsiString& Section, const AnsiString& Ident, Integer Default);
  virtual void WriteInteger(const AnsiString& Section, const AnsiString& Ident, Integer Value);
  // An integer: non-zero is true; the default when not an integer. Written as "1" / "0".
  virtual bool ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default);
  virtual void WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value);
  // In the locale's formats; the default when the text does not convert.
  virtual double ReadFloat(const AnsiString& Section, const AnsiString& Ident, double Default);
  virtual void WriteFloat(const AnsiString& Section, const AnsiString& Ident, double Value);
  // In the locale's short date and long time formats; the default when the text does not
  // convert.
  virtual TDateTime ReadDate(const AnsiString& Section, const AnsiString& Ident, TDateTime Default);
  virtual void WriteDate(const AnsiString& Section, const AnsiString& Ident, TDateTime Value);
  virtual TDateTime ReadDateTime(const AnsiString& Section, const AnsiString& Ident,
                                 TDateTime Default);
  virtual void WriteDateTime(const AnsiString& Section, const AnsiString& Ident, TDateTime Value);
  virtual TDateTime ReadTime(const AnsiString& Section, const AnsiString& Ident, TDateTime Default);
  virtual void WriteTime(const AnsiString& Section, const AnsiString& Ident, TDateTime Value);
  // Hexadecimal text, two digits a byte. Reading writes the bytes into Value at its position,
  // leaves the position there and returns the count; decoding stops at the first pair that is
  // not hexadecimal. Writing takes Value from its position to its end.
  virtual int ReadBinaryStream(const AnsiString& Section, const AnsiString& Name, TStream* Value);
  virtual void WriteBinaryStream(const AnsiString& Section, const AnsiString& Name, TStream* Value);
  // The keys of Section.
  virtual void ReadSection(const AnsiString& Section, TStrings* Strings) = 0;
  virtual void ReadSections(TStrings* Strings) = 0;
  // The Key=Value lines of Section.
  virtual void ReadSectionValues(const AnsiString& Section, TStrings* Strings) = 0;
  virtual void EraseSection(const AnsiString& Section) = 0;
  virtual void DeleteKey(const AnsiString& Section, const AnsiString& Ident) = 0;
  virtual void UpdateFile() = 0;
  virtual bool ValueExists(const AnsiString& Section, const AnsiString& Ident);

protected:
  AnsiString FFileName;
};

// Reads and writes go to the file each time, so that several objects (and programs) on one file
// see each other's writes. A file that cannot be read (or is no regular file) reads as empty. A
// write reads the file again under its lock and changes only what it writes; it raises
// EIniFileException and leaves the file as it was when the file cannot be read (its other keys
// would be lost), is read-only or no regular file, or cannot be replaced.
class TIniFile : public TCustomIniFile {
  DECLARE_CLASS(TIniFile, TCustomIniFile)
public:
  explicit TIniFile(const AnsiString& FileName);
  ~TIniFile() override;
  AnsiString ReadString(const AnsiString& Section, const AnsiString& Ident,
                        const AnsiString& Default) override;
  void WriteString(const AnsiString& Section, const AnsiString& Ident,
                   const AnsiString& Value) override;
  void ReadSection(const AnsiString& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(const AnsiString& Section, TStrings* Strings) override;
  void EraseSection(const AnsiString& Section) override;
  void DeleteKey(const AnsiString& Section, const AnsiString& Ident) override;
  void UpdateFile() override;
  bool ValueExists(const AnsiString& Section, const AnsiString& Ident) override;

private:
  std::unique_ptr<detail::TIniData> FData;
  TFileStamp FStamp; // of the version FData holds
  bool FLoaded = false;
  void Refresh();
  // Runs Fn(TIniData&) on the file as it is under the lock; writes the file when Fn returns true.
  template <class F> void Change(F&& Fn);
};

// The whole file in memory: read by the constructor (EFOpenError when it exists but cannot be
// read or is no regular file), written by UpdateFile (EIniFileException when the file is
// read-only or no regular file, or cannot be replaced).
class TMemIniFile : public TCustomIniFile {
  DECLARE_CLASS(TMemIniFile, TCustomIniFile)
public:
  explicit TMemIniFile(const AnsiString& FileName);
  ~TMemIniFile() override;
  AnsiString ReadString(const AnsiString& Section, const AnsiString& Ident,
                        const AnsiString& Default) override;
  void WriteString(const AnsiString& Section, const AnsiString& Ident,
                   const AnsiString& Value) override;
  void ReadSection(const AnsiString& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(const AnsiString& Section, TStrings* Strings) override;
  void EraseSection(const AnsiString& Section) override;
  void DeleteKey(const AnsiString& Section, const AnsiString& Ident) override;
  void UpdateFile() override;
  bool ValueExists(const AnsiString& Section, const AnsiString& Ident) override;
  void Clear();
  // The file's lines; setting them replaces the content (in memory).
  void GetStrings(TStrings* List);
  void SetStrings(TStrings* List);
  // Works on another file from now on, reading it when Reload.
  void Rename(const AnsiString& FileName, bool Reload);

private:
  std::unique_ptr<detail::TIniData> FData;
  void LoadValues();
};
