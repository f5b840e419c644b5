#pragma once
// A small family of published classes that the suites share: every property kind, a
// sub-object, a collection, a component reference and an event.

#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"

enum TGauge { gNone, gNeedle, gBar, gDigits };
DECLARE_ENUM_TYPEINFO(TGauge, gNone, gNeedle, gBar, gDigits)
enum TEdge { edLeft, edTop, edRight, edBottom };
DECLARE_ENUM_TYPEINFO(TEdge, edLeft, edTop, edRight, edBottom)
using TEdges = Set<TEdge>;

// A trace shared by the fixtures: "Loaded:Name", "Notify:Receiver<-Name:op", ...
std::vector<std::string>& Trace();

// A persistent sub-object (like a font) whose properties are streamed in place.
class TPen2 : public TPersistent {
  DECLARE_CLASS(TPen2, TPersistent)
public:
  TPen2() = default;
  const AnsiString& Style() const { return FStyle; }
  void SetStyle(const AnsiString& V) { FStyle = V; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer V) { FWidth = V; }
  void Assign(TPersistent* Source) override;

private:
  AnsiString FStyle = "solid";
  Integer FWidth = 1;
};

class TGaugeBox;

class TLimit : public TCollectionItem {
  DECLARE_CLASS(TLimit, TCollectionItem)
public:
  explicit TLimit(TCollection* C) : TCollectionItem(C) {}
  Extended Value() const { return FValue; }
  void SetValue(Extended V) {
    FValue = V;
    Changed(false);
  }
  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& V) {
    FCaption = V;
    Changed(false);
  }
  // A reference from inside a collection (resolved after the read, as any other).
  TGaugeBox* Link() const { return FLink; }
  void SetLink(TGaugeBox* V) { FLink = V; }
  void Assign(TPersistent* Source) override;

private:
  Extended FValue = 0;
  AnsiString FCaption;
  TGaugeBox* FLink = nullptr;
};

class TGaugeBox : public TComponent {
  DECLARE_CLASS(TGaugeBox, TComponent)
public:
  explicit TGaugeBox(TComponent* AOwner);
  ~TGaugeBox() override;

  Integer Count() const { return FCount; }
  void SetCount(Integer V) { FCount = V; }
  TGauge Kind() const { return FKind; }
  void SetKind(TGauge V) { FKind = V; }
  TEdges Edges() const { return FEdges; }
  void SetEdges(TEdges V) { FEdges = V; }
  double Scale() const { return FScale; }
  void SetScale(double V) { FScale = V; }
  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& V) { FCaption = V; }
  bool Active() const { return FActive; }
  void SetActive(bool V) { FActive = V; }
  Int64 Big() const { return FBig; }
  void SetBig(Int64 V) { FBig = V; }
  char Mark() const { return FMark; }
  void SetMark(char V) { FMark = V; }
  // Unassigned by default (and then not stored); Null is a value.
  const Variant& Reading() const { return FReading; }
  void SetReading(const Variant& V) { FReading = V; }
  TPen2* Pen() const { return FPen; }
  void SetPen(TPen2* V) { FPen->Assign(V); }
  TCollection* Limits() const { return FLimits; }
  void SetLimits(TCollection* V) { FLimits->Assign(V); }
  TStringList* Lines() const { return FLines; }
  void SetLines(TStringList* V) { FLines->Assign(V); }
  TGaugeBox* Partner() const { return FPartner; }
  void SetPartner(TGaugeBox* V);
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent V) { FOnChange = V; }
  // Stored only when not empty: binary data through DefineProperties.
  std::string Blob;
  // Children stored inside this box (GetChildren), owned by the root.
  std::vector<TGaugeBox*> Children;
  TGaugeBox* ParentBox = nullptr;

  // Old descriptions carried "OldMode"; its value is read and dropped.
  int OldModeSeen = 0;
  void DefineProperties(TFiler* Filer) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return ParentBox; }
  void SetParentComponent(TComponent* Value) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool IsScaleStored() const { return FScale != 1.0; }
  Integer FCount = 3;
  TGauge FKind = gNeedle;
  TEdges FEdges = {edLeft, edTop};
  double FScale = 1.0;
  AnsiString FCaption;
  bool FActive = false;
  Int64 FBig = 0;
  char FMark = 'x';
  Variant FReading;
  TPen2* FPen;
  TCollection* FLimits;
  TStringList* FLines;
  TGaugeBox* FPartner = nullptr;
  TNotifyEvent FOnChange;
};

// A form-like root: a published field and handlers bound by name.
class TPanelForm : public TComponent {
  DECLARE_CLASS(TPanelForm, TComponent)
public:
  explicit TPanelForm(TComponent* AOwner) : TComponent(AOwner) {}
  TGaugeBox* Box1 = nullptr;
  TGaugeBox* Box2 = nullptr;
  int Clicks = 0;
  void BoxChange(TObject* Sender);
  void OtherChange(TObject* Sender);
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
};
