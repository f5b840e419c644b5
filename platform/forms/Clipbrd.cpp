// The clipboard object over the system clipboard functions.

#include "platform/forms/Clipbrd.h"

#include <memory>

#include "platform/gdi/Jpeg.h"
#include "platform/rtl/Streams.h"
#include "platform/user/WinUser.h"

// Moves text and pictures between the program and the system clipboard. Open and Close count their
// nesting in FOpenRefCount, and the other methods bracket their clipboard access with them, so
// they also work inside a caller's own Open. Assign sends a picture through PutGraphic, which
// turns it into a format number and bytes; AssignTo goes the other way, from the first format
// found to a graphic loaded from its bytes.
IMPLEMENT_CLASS(TClipboard, TPersistent)

namespace {
// The clipboard formats that picture classes registered, in the order they are tried.
constexpr UINT PictureFormats[] = {CF_BITMAP, CF_METAFILEPICT};

// A bitmap's BMP file data without its 14-byte file header: the DIB.
std::string DibOf(TBitmap* Bitmap) {
  TStringStream s("");
  Bitmap->SaveToStream(&s);
  std::string bytes = s.DataString();
  // The length test also keeps substr from throwing when the stream is shorter than the header;
  // the result is then empty.
  return bytes.size() > 14 ? bytes.substr(14) : std::string();
}

// Visits the standard picture formats, then the registered ones (the process numbers those
// from 0xC000 up, in the order of registration), until Visit answers true.
template <class Fn> bool ForEachPictureFormat(Fn Visit) {
  for (UINT f : PictureFormats)
    if (Visit(f)) return true;
  // Only the first 256 registered numbers are probed, and a number without a graphic class is
  // passed over without calling Visit.
  for (UINT f = 0xC000; f < 0xC100; ++f)
    if (TPicture::GraphicClassForClipboardFormat(Word(f)) && Visit(f)) return true;
  return false;
}
} // namespace

void TClipboard::Open() {
  // The count goes up only after a successful open, so a caller that gets the exception owes no
  // Close.
  if (FOpenRefCount == 0 && !OpenClipboard(nullptr)) throw Exception("Cannot open clipboard");
  ++FOpenRefCount;
}

void TClipboard::Close() {
  // A Close without a matching Open is ignored, which keeps the count from going below zero.
  if (FOpenRefCount == 0) return;
  if (--FOpenRefCount == 0) CloseClipboard();
}

void TClipboard::Clear() {
  Open();
  EmptyClipboard();
  Close();
}

bool TClipboard::HasFormat(UINT Format) {
  if (Format != CF_PICTURE) return IsClipboardFormatAvailable(Format);
  return ForEachPictureFormat([](UINT f) { return IsClipboardFormatAvailable(f); });
}

AnsiString TClipboard::AsText() {
  AnsiString t;
  Open();
  GetClipboardData(CF_TEXT, &t);
  Close();
  return t;
}

void TClipboard::SetAsText(const AnsiString& Value) {
  Open();
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Value);
  Close();
}

void TClipboard::PutGraphic(TGraphic* Graphic) {
  std::string bytes;
  UINT format = 0;
  // The bytes are made before the clipboard is opened and emptied, so an exception during
  // conversion leaves the old contents in place and the clipboard closed.
  if (auto* b = dynamic_cast<TBitmap*>(Graphic)) {
    format = CF_BITMAP;
    bytes = DibOf(b);
  } else if (auto* j = dynamic_cast<TJPEGImage*>(Graphic)) {
    format = CF_BITMAP;
    bytes = DibOf(j->Bitmap());
  } else if (dynamic_cast<TIcon*>(Graphic)) {
    throw EInvalidGraphicOperation("Cannot copy an icon to the clipboard");
  } else {
    ForEachPictureFormat([&](UINT f) {
      // The class must match exactly; a graphic of a class derived from a registered one is not
      // accepted by this test.
      if (TPicture::GraphicClassForClipboardFormat(Word(f)) != Graphic->ClassType()) return false;
      format = f;
      return true;
    });
    if (!format) throw EInvalidGraphicOperation("Unsupported clipboard format");
    TStringStream s("");
    Graphic->SaveToStream(&s);
    bytes = s.DataString();
  }
  Open();
  EmptyClipboard();
  SetClipboardData(format, bytes);
  Close();
}

void TClipboard::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPicture*>(Source)) {
    // A picture without a graphic leaves the clipboard as it is.
    if (p->Graphic()) PutGraphic(p->Graphic());
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    PutGraphic(g);
    return;
  }
  inherited::Assign(Source);
}

void TClipboard::AssignTo(TPersistent* Dest) {
  auto* picture = dynamic_cast<TPicture*>(Dest);
  auto* bitmap = dynamic_cast<TBitmap*>(Dest);
  if (!picture && !bitmap) {
    inherited::AssignTo(Dest);
    return;
  }
  Open();
  std::string bytes;
  UINT format = 0;
  if (bitmap) {
    if (GetClipboardData(CF_BITMAP, &bytes)) format = CF_BITMAP;
  } else {
    ForEachPictureFormat([&](UINT f) {
      if (!GetClipboardData(f, &bytes)) return false;
      format = f;
      return true;
    });
  }
  // Closed before decoding, so bytes that fail to load cannot leave the clipboard open.
  Close();
  if (!format) throw EInvalidGraphic("Unsupported clipboard format");
  TStringStream s(bytes);
  if (bitmap) {
    bitmap->LoadFromStream(&s);
    return;
  }
  TGraphicClass c = TPicture::GraphicClassForClipboardFormat(Word(format));
  if (!c.CanCreate()) throw EInvalidGraphic("Unsupported clipboard format");
  std::unique_ptr<TGraphic> g = c.Create();
  g->LoadFromStream(&s); // a failure leaves the picture as it was
  // g still owns the new graphic and frees it when the method ends.
  picture->SetGraphic(g.get());
}

TClipboard* Clipboard() {
  // Made on the first call and never deleted, so the pointer stays valid until the process ends.
  static auto* c = new TClipboard;
  return c;
}
