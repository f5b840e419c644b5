#pragma once
// TClipboard: the process clipboard as an object. Text and pictures go through it; a picture
// is held in the clipboard format registered for its graphic class (TPicture's clipboard
// registry: CF_BITMAP for bitmaps, CF_METAFILEPICT for metafiles, others as their users
// register them). CF_PICTURE is no format of its own: HasFormat(CF_PICTURE) answers whether
// any registered picture format is held.
//
// Bytes per format: CF_BITMAP holds a device-independent bitmap (header, palette and pixels,
// without the file header), CF_METAFILEPICT the metafile's bytes, a registered format the
// graphic's stream data. A JPEG picture is placed as a bitmap; an icon cannot be placed
// (EInvalidGraphicOperation), as the class library refuses it.
//
// GUI thread only.

#include "platform/gdi/Graphics.h"

// The pseudo format "any picture format": a number of the private range that is never placed.
constexpr UINT CF_PICTURE = 0x02FF;

class TClipboard : public TPersistent {
  DECLARE_CLASS(TClipboard, TPersistent)
public:
  // Nested: only the outermost Open opens the system clipboard, the matching Close closes it.
  void Open();
  void Close();
  void Clear();
  bool HasFormat(UINT Format);
  AnsiString AsText();
  void SetAsText(const AnsiString& Value);
  // A TPicture or a TGraphic: the clipboard is emptied and holds the picture (nothing for a
  // picture without a graphic). Anything else: the inherited Assign.
  void Assign(TPersistent* Source) override;

protected:
  // A TPicture takes the first registered picture format held (a new graphic of its class);
  // a TBitmap takes CF_BITMAP. EInvalidGraphic when nothing readable is held; the destination
  // is then unchanged.
  void AssignTo(TPersistent* Dest) override;

private:
  void PutGraphic(TGraphic* Graphic);
  int FOpenRefCount = 0;
};

// The one clipboard object of the process.
TClipboard* Clipboard();
