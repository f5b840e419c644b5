#pragma once
// The registry of the class library over one typed store file of the program:
// $XDG_CONFIG_HOME/<program file name>.registry ($XDG_CONFIG_HOME defaults to ~/.config). The
// store keeps keys and typed values as the Windows registry holds them (REG_SZ, REG_EXPAND_SZ,
// REG_DWORD, REG_BINARY, REG_MULTI_SZ) under separate root keys. Names of keys and values are
// matched without regard to letter case.
//
// Every write replaces the store file through a temporary file and a rename, under the file's
// advisory lock (see SharedFiles.h): the write reads the file again under the lock and changes
// only what it writes, so that programs writing at once lose nothing. All TRegistry objects of
// the process on one store share it, and each call first reads the file again when another
// program changed it. A store reached through a symbolic link is written where the link leads.
// A store file that cannot be read, is no regular file or is malformed raises
// ERegistryException naming the file (and the line), and nothing changes: neither the objects
// nor the file; so does a write to a read-only store file. Keys are at most 512 levels deep, as in
// the registry: opening or creating a deeper one raises ERegistryException.

#include <memory>

#include "platform/rtl/Exceptions.h"

class TStrings;

using HKEY = DWORD;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
  TRegDataType RegData;
  Integer DataSize;
};

namespace detail {
class TRegStore;
}

class TRegistry : public TObject {
  DECLARE_CLASS(TRegistry, TObject)
public:
  TRegistry();
  explicit TRegistry(DWORD AAccess);
  ~TRegistry() override;

  // Opens Key: relative to the current key unless it starts with '\', else from the root.
  // CanCreate creates the missing keys on the way. False when the key is absent (and not
  // created); ERegistryException for a path deeper than 512 levels.
  bool OpenKey(const AnsiString& Key, bool CanCreate);
  // Opens an existing key for reading only; writes then raise.
  bool OpenKeyReadOnly(const AnsiString& Key);
  void CloseKey();
  // Creates Key (relative as in OpenKey) without opening it; ERegistryException "Failed to create
  // key %s" when it cannot.
  bool CreateKey(const AnsiString& Key);
  bool KeyExists(const AnsiString& Key);
  // Deletes Key with everything under it; false when absent.
  bool DeleteKey(const AnsiString& Key);
  bool HasSubKeys();
  void GetKeyNames(TStrings* Strings);
  void GetValueNames(TStrings* Strings);
  bool ValueExists(const AnsiString& Name);
  bool DeleteValue(const AnsiString& Name);
  bool GetDataInfo(const AnsiString& ValueName, TRegDataInfo& Value);
  // Bytes of the value as the registry holds it (a string with its terminating NUL); -1 when
  // the value is absent.
  Integer GetDataSize(const AnsiString& ValueName);
  TRegDataType GetDataType(const AnsiString& ValueName);

  // A string or expandable string; "" when absent; ERegistryException "Invalid data type for
  // '%s'" for another type.
  AnsiString ReadString(const AnsiString& Name);
  void WriteString(const AnsiString& Name, const AnsiString& Value);
  void WriteExpandString(const AnsiString& Name, const AnsiString& Value);
  // A DWORD; ERegistryException "Failed to get data for '%s'" when absent, "Invalid data type
  // for '%s'" for another type.
  Integer ReadInteger(const AnsiString& Name);
  void WriteInteger(const AnsiString& Name, Integer Value);
  bool ReadBool(const AnsiString& Name); // a DWORD, non-zero is true
  void WriteBool(const AnsiString& Name, bool Value);
  // Eight bytes of binary data, as the class library stores a double.
  double ReadFloat(const AnsiString& Name);
  void WriteFloat(const AnsiString& Name, double Value);
  TDateTime ReadDateTime(const AnsiString& Name);
  void WriteDateTime(const AnsiString& Name, TDateTime Value);
  TDateTime ReadDate(const AnsiString& Name) { return ReadDateTime(Name); }
  void WriteDate(const AnsiString& Name, TDateTime Value) { WriteDateTime(Name, Value); }
  TDateTime ReadTime(const AnsiString& Name) { return ReadDateTime(Name); }
  void WriteTime(const AnsiString& Name, TDateTime Value) { WriteDateTime(Name, Value); }
  // Copies the value into Buffer and returns its size; 0 when absent; "Invalid data type for
  // '%s'" when it is a string or a DWORD or does not fit in BufSize.
  Integer ReadBinaryData(const AnsiString& Name, void* Buffer, Integer BufSize);
  void WriteBinaryData(const AnsiString& Name, const void* Buffer, Integer BufSize);
  // REG_MULTI_SZ values.
  void ReadMultiString(const AnsiString& Name, TStrings* Strings);
  void WriteMultiString(const AnsiString& Name, TStrings* Strings);

  HKEY RootKey() const { return FRootKey; }
  void SetRootKey(HKEY Value); // closes the current key
  // Non-zero while a key is open.
  HKEY CurrentKey() const { return FCurrentKey; }
  const AnsiString& CurrentPath() const { return FCurrentPath; }
  DWORD Access() const { return FAccess; }
  void SetAccess(DWORD Value) { FAccess = Value; }
  bool LazyWrite() const { return FLazyWrite; }
  void SetLazyWrite(bool Value) { FLazyWrite = Value; } // kept; every write is complete at once
  // The store file this object works on.
  AnsiString StoreFileName() const;

private:
  std::shared_ptr<detail::TRegStore> FStore;
  HKEY FRootKey = HKEY_CURRENT_USER;
  HKEY FCurrentKey = 0;
  AnsiString FCurrentPath;
  bool FReadOnly = false;
  DWORD FAccess = KEY_ALL_ACCESS;
  bool FLazyWrite = true;

  AnsiString AbsolutePath(const AnsiString& Key) const;
  void PutData(const AnsiString& Name, DWORD Type, const std::string& Data);
  // The value's type and bytes; false when absent or no key is open.
  bool GetData(const AnsiString& Name, DWORD& Type, std::string& Data);
};

// Registry keys as INI sections: Section is a key under the one opened by the constructor,
// Ident a value of it. Numbers and Booleans are stored as strings; a DWORD reads as well.
class TRegIniFile : public TRegistry {
  DECLARE_CLASS(TRegIniFile, TRegistry)
public:
  // Opens (creating) FileName under HKEY_CURRENT_USER.
  explicit TRegIniFile(const AnsiString& FileName);
  TRegIniFile(const AnsiString& FileName, DWORD AAccess);
  const AnsiString& FileName() const { return FFileName; }

  AnsiString ReadString(const AnsiString& Section, const AnsiString& Ident,
                        const AnsiString& Default);
  void WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value);
  Integer ReadInteger(const AnsiString& Section, const AnsiString& Ident, Integer Default);
  void WriteInteger(const AnsiString& Section, const AnsiString& Ident, Integer Value);
  bool ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default);
  void WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value);
  void ReadSection(const AnsiString& Section, TStrings* Strings);
  void ReadSections(TStrings* Strings);
  void ReadSectionValues(const AnsiString& Section, TStrings* Strings);
  void EraseSection(const AnsiString& Section);
  void DeleteKey(const AnsiString& Section, const AnsiString& Ident);

private:
  AnsiString FFileName;
  // Runs Fn with the section's key open (created when Create), then reopens the file's key.
  // False when the section is absent and not created.
  template <class F> bool InSection(const AnsiString& Section, bool Create, F&& Fn);
};
