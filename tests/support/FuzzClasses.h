/*
 * Feeds bytes to the component reader and aborts when a tree it accepted does not survive being
 * written, read and written again. FuzzReadDescription drives this: it reads into a TFzForm, whose
 * boxes the reader creates by their registered class name. The published tables connect property
 * names in a description with the getters and setters, while "Data" and "Lines" pass through
 * DefineProperties. A library exception is a normal end of the first read only; later ones are not
 * caught and end the run.
 */
#pragma once
// A small registered class family for the stored-description fuzz targets: a root with a
// published field and handler, and a component with every property kind, a sub-object, a
// collection, a reference and defined binary data. Header only: included by one file of each
// target.

#include <cstdlib>

#include "platform/classes/Filer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

enum TFzMode { fmOff, fmSlow, fmFast };
DECLARE_ENUM_TYPEINFO(TFzMode, fmOff, fmSlow, fmFast)

class TFzFont : public TPersistent {
  DECLARE_CLASS(TFzFont, TPersistent)
public:
  const AnsiString& Name() const { return FName; }
  void SetName(const AnsiString& V) { FName = V; }
  Set<TFzMode> Style() const { return FStyle; }
  void SetStyle(Set<TFzMode> V) { FStyle = V; }

private:
  AnsiString FName = "Tahoma";
  Set<TFzMode> FStyle;
};

// Items are created by the collection, from the class that TFzBox's constructor hands it, so this
// class is not in the RegisterClasses call below.
class TFzItem : public TCollectionItem {
  DECLARE_CLASS(TFzItem, TCollectionItem)
public:
  explicit TFzItem(TCollection* C) : TCollectionItem(C) {}
  double Level() const { return FLevel; }
  void SetLevel(double V) { FLevel = V; }

private:
  double FLevel = 0;
};

class TFzBox : public TComponent {
  DECLARE_CLASS(TFzBox, TComponent)
public:
  explicit TFzBox(TComponent* Owner) : TComponent(Owner), FItems(this, TFzItem::StaticClass()) {}
  Integer Size() const { return FSize; }
  void SetSize(Integer V) { FSize = V; }
  TFzMode Mode() const { return FMode; }
  void SetMode(TFzMode V) { FMode = V; }
  bool Flag() const { return FFlag; }
  void SetFlag(bool V) { FFlag = V; }
  char Letter() const { return FLetter; }
  void SetLetter(char V) { FLetter = V; }
  Int64 Big() const { return FBig; }
  void SetBig(Int64 V) { FBig = V; }
  Currency Money() const { return FMoney; }
  void SetMoney(Currency V) { FMoney = V; }
  float Ratio() const { return FRatio; }
  void SetRatio(float V) { FRatio = V; }
  const AnsiString& Text() const { return FText; }
  void SetText(const AnsiString& V) { FText = V; }
  // Hands out the box's own member, so a description's font properties are read into it in place.
  // The box keeps ownership.
  TFzFont* Font() const { return const_cast<TFzFont*>(&FFont); }
  // Copies the values and does not keep the pointer, so V stays the caller's. V must not be null.
  void SetFont(TFzFont* V) {
    FFont.SetName(V->Name());
    FFont.SetStyle(V->Style());
  }
  TCollection* Items() const { return const_cast<TOwnedCollection*>(&FItems); }
  void SetItems(TCollection* V) { FItems.Assign(V); }
  TFzBox* Link() const { return FLink; }
  void SetLink(TFzBox* V) { FLink.Set(V); }
  TNotifyEvent OnPing() const { return FOnPing; }
  void SetOnPing(TNotifyEvent V) { FOnPing = V; }
  void Notification(TComponent* C, TOperation Op) override {
    TComponent::Notification(C, Op);
    // The reference has to hear of removals too, or it could go on pointing at a box that was
    // freed.
    FLink.Notification(C, Op);
  }
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineBinaryProperty(
        "Data",
        [this](TStream* S) {
          // The buffer takes the stream's size before reading, since ReadBuffer fills a given
          // number of bytes. Empty data skips the read, and the last argument below keeps an empty
          // value out of the output.
          FData.assign(size_t(S->Size()), '\0');
          if (!FData.empty()) S->ReadBuffer(FData.data(), Integer(FData.size()));
        },
        [this](TStream* S) { S->WriteBuffer(FData.data(), Integer(FData.size())); },
        !FData.empty());
    Filer->DefineProperty(
        "Lines",
        [this](TReader* R) {
          // Clearing first makes a list that is read replace the old one. The reader and the
          // writer below must keep the same shape, list begin, strings, list end, or the second
          // read would fail.
          FLines.clear();
          R->ReadListBegin();
          while (!R->EndOfList()) FLines.push_back(R->ReadString());
          R->ReadListEnd();
        },
        [this](TWriter* W) {
          W->WriteListBegin();
          for (auto& l : FLines) W->WriteString(l);
          W->WriteListEnd();
        },
        !FLines.empty());
  }
  bool HasParent() const override { return true; }
  // The cast gives null when the parent is the form, because a TFzForm is not a TFzBox.
  void SetParentComponent(TComponent* P) override { FParentBox = dynamic_cast<TFzBox*>(P); }

private:
  // The starting values must agree with the defaults published below. A property at its default is
  // left out when written, so a new box starting with another value, say 'b' for Letter, would
  // read back differently.
  Integer FSize = 0;
  TFzMode FMode = fmOff;
  bool FFlag = false;
  char FLetter = 'a';
  Int64 FBig = 0;
  Currency FMoney;
  float FRatio = 0;
  AnsiString FText;
  TFzFont FFont;
  TOwnedCollection FItems;
  TComponentRef<TFzBox> FLink{this};
  TFzBox* FParentBox = nullptr;
  TNotifyEvent FOnPing;
  std::string FData;
  std::vector<AnsiString> FLines;
};

class TFzForm : public TComponent {
  DECLARE_CLASS(TFzForm, TComponent)
public:
  explicit TFzForm(TComponent* Owner) : TComponent(Owner) {}
  // A published field: the reader sets it when a component of that name is read. The pointer does
  // not own the box.
  TFzBox* Box1 = nullptr;
  void Ping(TObject*) {}
  void GetChildren(TGetChildProc Proc, TComponent*) override {
    // Passes on each component the form owns, so that the writer includes them; one left out here
    // would be missing from the second tree.
    for (int i = 0; i < ComponentCount(); ++i) Proc(Components(i));
  }
  void Notification(TComponent* C, TOperation Op) override {
    TComponent::Notification(C, Op);
    // Clears the field when its box goes away, for instance while a failed read is being undone,
    // so that it does not dangle.
    if (Op == opRemove && C == Box1) Box1 = nullptr;
  }
};

BEGIN_PUBLISHED(TFzFont, TPersistent)
  PUBLISH_PROPERTY(Name)
  PUBLISH_PROPERTY_DEFAULT(Style, Set<TFzMode>{})
END_PUBLISHED(TFzFont, TPersistent)
BEGIN_PUBLISHED(TFzItem, TCollectionItem)
  PUBLISH_PROPERTY(Level)
END_PUBLISHED(TFzItem, TCollectionItem)
BEGIN_PUBLISHED(TFzBox, TComponent)
  PUBLISH_PROPERTY_DEFAULT(Size, 0)
  PUBLISH_PROPERTY_DEFAULT(Mode, fmOff)
  PUBLISH_PROPERTY_DEFAULT(Flag, false)
  PUBLISH_PROPERTY_DEFAULT(Letter, 'a')
  PUBLISH_PROPERTY_DEFAULT(Big, 0)
  PUBLISH_PROPERTY(Money)
  PUBLISH_PROPERTY_DEFAULT(Ratio, 0)
  PUBLISH_PROPERTY(Text)
  PUBLISH_PROPERTY(Font)
  PUBLISH_PROPERTY(Items)
  PUBLISH_PROPERTY(Link)
  PUBLISH_PROPERTY(OnPing)
END_PUBLISHED(TFzBox, TComponent)
BEGIN_PUBLISHED(TFzForm, TComponent)
  PUBLISH_FIELD(Box1)
  PUBLISH_METHOD(Ping)
END_PUBLISHED(TFzForm, TComponent)

// Reads Binary into a fresh form; a tree that was read must write and read back unchanged.
inline void FuzzReadDescription(const std::string& Binary) {
  // The comma expression gives the static a value, so registration runs once per process although
  // this function runs for each input.
  static const bool Registered =
      (RegisterClasses({TFzForm::StaticClass(), TFzBox::StaticClass()}), true);
  (void)Registered;
  std::string written;
  {
    // The inner block destroys the first form before the second is read, so only the bytes in
    // written pass between them.
    TFzForm form(nullptr);
    try {
      TReader r(Binary);
      r.ReadRootComponent(&form);
    } catch (const Exception&) {
      if (form.ComponentCount() != 0) std::abort(); // a failed read left components behind
      return;
    }
    TWriter w;
    w.WriteDescendent(&form);
    written = w.Data();
  }
  TFzForm again(nullptr);
  TReader r(written);
  r.ReadRootComponent(&again); // throws (and so fails the run) when the writer's output is bad
  TWriter w;
  w.WriteDescendent(&again);
  // Compares the two outputs and not the output with Binary, since an accepted input may encode
  // the same tree differently, for example by spelling out a default value that the writer omits.
  if (w.Data() != written) std::abort();
  (void)ObjectBinaryToText(written);
}
