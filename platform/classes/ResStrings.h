#pragma once
// Resource texts and the resource table.
//
// A resource text is a record (key, default text in UTF-8 source, optional text domain)
// declared once, where it belongs:
//
//     RESOURCESTRING(SCannotOpen, "Port açılamıyor")           // in a .cpp
//     extern const TResStringRec SCannotOpen;                  // in a header, if shared
//     ShowMessage(LoadResString(&SCannotOpen));                // Windows-1254 text
//
// LoadResString answers, in this order: the override set by SetResourceString for that record
// (a localisation component fills these), the message catalogue of the record's text domain or,
// when the record names none, of every registered domain in registration order (glibc's
// dgettext, the default text as the message id), then the default text. Nothing is cached:
// an override set later is seen at the next read.
//
// The resource table holds the bitmaps, cursors, icons, stored form descriptions and raw data
// of the program by name or number; the drawing layer and the forms layer fill and read it.

#include <string>
#include <string_view>

#include "platform/rtl/System.h"

struct TResStringRec {
  const char* Key;         // identity in catalogues and logs
  const char* DefaultText; // UTF-8 source text
  const char* Domain;      // text domain; null: every registered domain
};

#define RESOURCESTRING(Name, Text) extern const TResStringRec Name = {#Name, Text, nullptr};
#define RESOURCESTRING_DOMAIN(Name, Text, Domain)                                                  \
  extern const TResStringRec Name = {#Name, Text, Domain};

AnsiString LoadResString(const TResStringRec* Rec);
// Replaces the text of one record (Windows-1254) until it is replaced again or removed; a second
// call for the same record replaces the first.
void SetResourceString(const TResStringRec* Rec, const AnsiString& Text);
// The replacement set for the record: True and its text when there is one.
bool FindResourceStringOverride(const TResStringRec* Rec, AnsiString& Text);
// The record reads its own text again (nothing when no replacement is set).
void RemoveResourceString(const TResStringRec* Rec);
// Binds a gettext domain to a directory holding <lang>/LC_MESSAGES/<domain>.mo, with UTF-8
// output, and adds it to the domains LoadResString consults. Registering again moves nothing.
void RegisterTextDomain(const AnsiString& Domain, const AnsiString& Directory);
// A number that changes whenever a text may read differently (an override set, a domain
// registered), so that a reader may keep texts derived from resource texts until it changes.
UInt64 ResourceTextsGeneration();

// ---------------------------------------------------------------------------------------------
// Resource table
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
// The module of the program. Never null; not a small integer.
extern const HINSTANCE HInstance;

// Stored form descriptions are rtRCData resources named after their form class.
enum TResourceKind { rtBitmap, rtCursor, rtIcon, rtRCData, rtString };

// A resource is named either by text (case-insensitive, like "MAINICON") or by number.
struct TResourceName {
  AnsiString Name; // empty when Id is used
  int Id = -1;
  TResourceName(const char* N) : Name(N) {}
  TResourceName(const AnsiString& N) : Name(N) {}
  TResourceName(int I) : Id(I) {}
};

// Adds or replaces a resource. The bytes are copied. The resource is also visible to the
// streams layer's TResourceStream under the type names "BITMAP", "CURSOR", "ICON", "RCDATA" and
// "STRING", numbered ones under the name "#<id>".
void RegisterResource(TResourceKind Kind, const TResourceName& Name, std::string_view Bytes);
// The bytes of a resource; null when absent. Valid until the resource is replaced.
const std::string* FindResourceData(HINSTANCE Instance, TResourceKind Kind,
                                    const TResourceName& Name);
// As FindResourceData, but EResNotFound "Resource %s not found" when absent.
const std::string& LoadResourceData(HINSTANCE Instance, TResourceKind Kind,
                                    const TResourceName& Name);

// Registers a stored form description compiled in by the CMake helper
// project_form_resources() (cmake/FormResources.cmake): put USE_FORM_RESOURCE(TForm1) in the
// form's .cpp; the description is then found by ReadComponentRes under the class name.
#define USE_FORM_RESOURCE(ClassName)                                                               \
  extern const char FormResource_##ClassName[];                                                    \
  extern const unsigned FormResource_##ClassName##_Size;                                           \
  static const bool FormResourceRegistered_##ClassName =                                           \
      (RegisterResource(                                                                           \
           rtRCData, #ClassName,                                                                   \
           std::string_view(FormResource_##ClassName, FormResource_##ClassName##_Size)),           \
       true);
