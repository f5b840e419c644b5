#pragma once
// Component streaming: the stored description of a component tree (a form and everything on
// it) in its binary encoding ("TPF0", value tags below) and its text encoding
// (`object Name: TClass ... end`), with converters between the two.
//
// One model: TReader reads the binary encoding and TWriter writes it; the text encoding is
// turned into binary (ObjectTextToBinary) before reading and produced from binary
// (ObjectBinaryToText) after writing, so both encodings carry exactly the same information.
//
// Reading (ReadComponent, ReadComponentRes, TReader::ReadRootComponent):
//  - the root and every component read carry csLoading|csReading while they are read;
//  - children are created through the class registry (FindClass) and their metaclass factory
//    with the root as owner, then named, then given their parent (SetParentComponent) when
//    HasParent says they have one;
//  - properties go through the setters in stored order; sub-objects (Font.Name), collections
//    and DefineProperties data are read in place;
//  - component references (this form's or, through FindGlobalComponent, another form's as
//    `Form2.Button1`) are resolved once the whole tree is read; events are bound by handler
//    name to the root's published methods as they are read (an unknown handler is an error);
//    a collection read again drops the references its old items were waiting for;
//  - then Loaded runs on every component read, in creation order (the root first).
//
// Failure guarantee: a description that cannot be read raises EReadError (or EClassNotFound
// for an unknown class), naming the component and the class or property at fault, and, for a
// text description, the line where that object or property stands ("... on line 12"). Every
// component the failed read created is freed (the root's published fields that named them are
// cleared on the way); no reference is resolved and no Loaded is called; the root's csLoading
// and csReading are cleared. Properties already assigned to the root itself, or to components
// that existed before the read, keep the values they received: the read does not roll them
// back.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/rtl/Exceptions.h"

class TStream;
class Variant;

enum TValueType {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20
};

// Object prefix flags of the binary encoding.
enum TFilerFlag { ffInherited, ffChildPos, ffInline };
using TFilerFlags = Set<TFilerFlag>;

// Where an object or a property of a text description begins: its offset in the binary
// encoding made from the text and its line in the text.
struct TTextPosition {
  size_t Offset;
  int Line;
};
using TTextPositions = std::vector<TTextPosition>;

using TReaderProc = std::function<void(TReader* Reader)>;
using TWriterProc = std::function<void(TWriter* Writer)>;
using TStreamProc = std::function<void(TStream* Stream)>;

// Base of the reader and the writer: what DefineProperties sees.
class TFiler : public TObject {
  DECLARE_CLASS(TFiler, TObject)
public:
  TComponent* Root() const { return FRoot; }
  // A property stored by the object's own code. The reader calls ReadData when the stored
  // property is Name (ReadData must consume exactly one value); the writer calls WriteData
  // when HasData.
  virtual void DefineProperty(const AnsiString& Name, TReaderProc ReadData, TWriterProc WriteData,
                              bool HasData) = 0;
  // The same for a block of bytes (vaBinary): the procs read or write a stream.
  virtual void DefineBinaryProperty(const AnsiString& Name, TStreamProc ReadData,
                                    TStreamProc WriteData, bool HasData) = 0;

protected:
  TComponent* FRoot = nullptr;
};

class TReader : public TFiler {
  DECLARE_CLASS(TReader, TFiler)
public:
  // Reads the binary encoding from Stream's position; the stream is left after what was read.
  explicit TReader(TStream* Stream);
  // Reads the binary encoding from memory.
  explicit TReader(std::string Data);
  ~TReader() override;

  // Reads a whole description into Root (or into a new instance of the stored root class when
  // Root is null, which the caller then owns). See the guarantee at the top of this file.
  TComponent* ReadRootComponent(TComponent* Root);
  // Properties and children of Instance (TComponent::ReadState calls it).
  void ReadData(TComponent* Instance);
  // The text positions of the binary being read (ObjectTextToBinary gives them): errors then
  // name the line of the object or property at fault.
  void SetTextPositions(TTextPositions Positions) { FPositions = std::move(Positions); }

  TComponent* Owner() const { return FOwner; }
  TComponent* Parent() const { return FParent; }

  // Values.
  TValueType ReadValue();
  TValueType NextValue();
  bool EndOfList();
  void ReadListBegin();
  void ReadListEnd();
  bool ReadBoolean();
  char ReadChar();
  Integer ReadInteger();
  Int64 ReadInt64();
  Extended ReadFloat();
  float ReadSingle();
  Currency ReadCurrency();
  TDateTime ReadDate();
  AnsiString ReadString();
  // A vaWString value as its UTF-16 units (other strings converted from the code page).
  std::u16string ReadWideString();
  AnsiString ReadIdent();
  // Any value as a Variant: nil is Unassigned, Null Null, True/False a Boolean, integers an
  // Integer (vaInt64 an Int64), the float kinds Double, Single, Currency and Date, strings a
  // string (vaWString a wide string). Identifiers, lists, sets and binary data are refused.
  Variant ReadVariant();
  // A set of the enumeration ElementType, as its low 64 members.
  Int64 ReadSet(PTypeInfo ElementType);
  // Bytes of a vaBinary value.
  std::string ReadBinary();
  // Consumes one value of any kind.
  void SkipValue();
  // The raw short string of the encoding (names).
  AnsiString ReadStr();
  void ReadSignature();
  TFilerFlags ReadPrefix(int& ChildPos);

  void DefineProperty(const AnsiString& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const AnsiString& Name, TStreamProc ReadData, TStreamProc WriteData,
                            bool HasData) override;

  // Bytes consumed so far.
  size_t Position() const { return FPos; }

private:
  struct Fixup;
  Extended ReadAnyFloat();
  TComponent* ReadComponent();
  void ReadProperty(TPersistent* Instance);
  void ReadPropValue(TPersistent* Instance, PPropInfo Prop);
  void ReadCollection(TCollection* Collection);
  void ReadProperties(TPersistent* Instance);
  void ResolveFixups();
  [[noreturn]] void Fail(const AnsiString& Message);
  // " on line N" for the element that began at FElementPos; "" without text positions.
  AnsiString LineText() const;
  // Forgets the references that items of Collection wait for (they are about to go).
  void DropFixupsOf(TCollection* Collection);
  const char* Take(size_t N);
  void Enter();
  void Leave() { --FDepth; }

  TStream* FStream = nullptr;
  size_t FStreamStart = 0;
  std::string FData;
  size_t FPos = 0;
  int FDepth = 0;
  TComponent* FOwner = nullptr;
  TComponent* FParent = nullptr;
  AnsiString FPropName; // the stored property DefineProperties is asked about
  TPersistent* FPropObject = nullptr;
  std::vector<TComponent*> FLoaded;  // creation order, root first
  std::vector<TComponent*> FCreated; // by this read, to free on failure
  std::vector<Fixup> FFixups;
  TComponent* FCurrent = nullptr;           // the component whose data is being read (messages)
  std::vector<TCollectionItem*> FItemChain; // the collection items being read, outermost first
  TTextPositions FPositions;
  size_t FElementPos = 0; // where the object or property being read began
};

class TWriter : public TFiler {
  DECLARE_CLASS(TWriter, TFiler)
public:
  // Appends the binary encoding to Stream at its position.
  explicit TWriter(TStream* Stream);
  TWriter();
  ~TWriter() override;

  // Writes the signature and the whole tree of Root.
  void WriteDescendent(TComponent* Root, TComponent* Ancestor = nullptr);
  void WriteRootComponent(TComponent* Root) { WriteDescendent(Root, nullptr); }
  void WriteComponent(TComponent* Component);
  // Properties, then children (TComponent::WriteState calls it).
  void WriteData(TComponent* Instance);
  void WriteProperties(TPersistent* Instance);

  void WriteValue(TValueType Value);
  void WriteListBegin();
  void WriteListEnd();
  void WriteBoolean(bool Value);
  void WriteChar(char Value);
  void WriteInteger(Int64 Value);
  void WriteFloat(Extended Value);
  void WriteSingle(float Value);
  void WriteCurrency(Currency Value);
  void WriteDate(TDateTime Value);
  void WriteString(const AnsiString& Value);
  void WriteWideString(const std::u16string& Value);
  void WriteIdent(const AnsiString& Ident);
  // The value kinds ReadVariant reads; EWriteError for any other (arrays, data-set kinds).
  void WriteVariant(const Variant& Value);
  void WriteBinary(const std::string& Bytes);
  void WriteStr(const AnsiString& Value); // short string of the encoding
  void WriteSignature();
  // An object's prefix (nothing for no flags); ChildPos follows when ffChildPos is set.
  void WritePrefix(TFilerFlags Flags, Int64 ChildPos = 0);

  void DefineProperty(const AnsiString& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const AnsiString& Name, TStreamProc ReadData, TStreamProc WriteData,
                            bool HasData) override;

  // The bytes written when there is no stream.
  const std::string& Data() const { return FData; }
  // Writes what is buffered to the stream (the destructor does it too).
  void FlushBuffer();

private:
  void WriteProperty(TPersistent* Instance, PPropInfo Prop);
  void WritePropName(const AnsiString& Name);
  AnsiString ReferenceName(TComponent* C) const;

  TStream* FStream = nullptr;
  std::string FData;
  AnsiString FPropPath; // "Font." while a sub-object's properties are written
};

// ---------------------------------------------------------------------------------------------
// Whole descriptions

// Binary encoding of Instance and its tree at Stream's position.
void WriteComponent(TStream* Stream, TComponent* Instance);
// Reads a binary description from Stream into Instance (or a new root when null).
TComponent* ReadComponent(TStream* Stream, TComponent* Instance = nullptr);
// Text encoding directly.
void WriteComponentText(TStream* Stream, TComponent* Instance);
TComponent* ReadComponentText(TStream* Stream, TComponent* Instance = nullptr);
// Reads the stored description compiled in under ResName (text or binary; see
// USE_FORM_RESOURCE in ResStrings.h) into Instance. EResNotFound when there is none.
TComponent* ReadComponentRes(const AnsiString& ResName, TComponent* Instance);

// Converters. The text is Windows-1254; the writer puts characters outside printable ASCII as
// #nnn. Bad input raises EParserError with the line number.
void ObjectTextToBinary(TStream* Input, TStream* Output);
void ObjectBinaryToText(TStream* Input, TStream* Output);
// A stored resource (text or binary) as text.
void ObjectResourceToText(TStream* Input, TStream* Output);
std::string ObjectTextToBinary(const std::string& Text);
// The same, filling Positions with where each object and property begins (in offset order).
std::string ObjectTextToBinary(const std::string& Text, TTextPositions& Positions);
std::string ObjectBinaryToText(const std::string& Binary);

DECLARE_EXCEPTION(EParserError, Exception)

// Components outside the tree being read that references may name (`Form2.Button1`): the
// forms layer registers a lookup over its forms. Lookups are tried in registration order.
using TFindGlobalComponent = TComponent* (*)(const AnsiString& Name);
void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc);
void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc);
TComponent* FindGlobalComponent(const AnsiString& Name);

// Integer properties that store identifiers (colours, cursors): conversions by type name.
using TIdentToInt = bool (*)(const AnsiString& Ident, Integer& Value);
using TIntToIdent = bool (*)(Integer Value, AnsiString& Ident);
void RegisterIntegerConsts(PTypeInfo IntegerType, TIdentToInt IdentToInt, TIntToIdent IntToIdent);

// Identifier tables for RegisterIntegerConsts: names compared without regard to ASCII case;
// a value with several names is written with the first listed.
struct TIdentMapEntry {
  Integer Value;
  const char* Name;
};
bool IdentToInt(const AnsiString& Ident, Integer& Value, const TIdentMapEntry* Map, int Count);
bool IntToIdent(Integer Value, AnsiString& Ident, const TIdentMapEntry* Map, int Count);
