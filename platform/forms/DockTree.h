#pragma once
// Docking: the drag object of a docking client and the standard dock manager of a dock site.
//
// The dock tree keeps the site's docked clients in the order they came and lays them out in
// equal bands of the site's client area, each client in its band less the grabber strip that
// AdjustDockRect takes off; PaintSite draws each band's grabber through PaintDockFrame. Sites
// aligned to the top or the bottom have their bands side by side with the grabber on the left;
// any other site stacks them with the grabber on top. The tree watches the site's size through
// the site's WindowProc, which it chains while it lives.

#include <vector>

#include "platform/forms/Controls.h"

class TDragDockObject : public TBaseDragControlObject {
  DECLARE_CLASS(TDragDockObject, TBaseDragControlObject)
public:
  explicit TDragDockObject(TControl* AControl) : TBaseDragControlObject(AControl) {}
  // Where the client would go, in screen coordinates, and the side of the target it docks on.
  TRect DockRect() const { return FDockRect; }
  void SetDockRect(const TRect& Value) { FDockRect = Value; }
  TAlign DropAlign() const { return FDropAlign; }
  void SetDropAlign(TAlign Value) { FDropAlign = Value; }

private:
  TRect FDockRect;
  TAlign FDropAlign = alNone;
};

class TDockTree : public TObject {
  DECLARE_CLASS(TDockTree, TObject)
public:
  explicit TDockTree(TWinControl* DockSite);
  ~TDockTree() override;
  TDockTree(const TDockTree&) = delete;
  TDockTree& operator=(const TDockTree&) = delete;

  TWinControl* DockSite() const { return FDockSite; }
  int GrabberSize() const { return FGrabberSize; }
  void SetGrabberSize(int Value);
  int ClientCount() const { return int(FClients.size()); }
  TControl* Clients(int Index) const { return FClients.at(size_t(Index)); }

  virtual void InsertControl(TControl* Control);
  virtual void RemoveControl(TControl* Control);
  // Places every visible client in its band (Force: also when the site's size is unchanged).
  virtual void ResetBounds(bool Force);
  // Draws the grabber of every visible client on DC (the site's client coordinates).
  virtual void PaintSite(HDC DC);
  // Takes the grabber strip off a band, leaving the client's bounds.
  virtual void AdjustDockRect(TControl* Control, TRect& ARect);
  // The grabber of one band: two raised lines along the strip.
  virtual void PaintDockFrame(TCanvas* Canvas, TControl* Control, const TRect& ARect);
  // The band of a docked client; empty when it is not docked here.
  TRect GetZoneRect(TControl* Control) const;
  // Grabbers on the left (sites aligned to the top or bottom) rather than on top.
  bool GrabbersOnLeft() const;

protected:
  TWinControl* FDockSite;
  int FGrabberSize = 12;
  std::vector<TControl*> FClients; // not owned

private:
  void SiteWndProc(TMessage& Message);
  TWndMethod FOldWndProc;
  TRect FLastClient;
};
