/*
 * Implements a small tree of published objects: boxes that nest, point at a partner and hang under
 * a form. Nesting is separate from ownership, so ParentBox and the parent's Children list must
 * change together. A box is saved and rebuilt through its published properties, DefineProperties,
 * GetChildren and SetParentComponent. Loaded and the box's Notification append to one shared trace
 * that nothing here empties, so entries pile up in call order.
 */
#include "Fixtures.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

// The function-local static is built on first use, and callers get the live vector, so they can
// clear it between checks.
std::vector<std::string>& Trace() {
  static std::vector<std::string> t;
  return t;
}

BEGIN_PUBLISHED(TPen2, TPersistent)
  PUBLISH_PROPERTY(Style)
  PUBLISH_PROPERTY_DEFAULT(Width, 1)
END_PUBLISHED(TPen2, TPersistent)

void TPen2::Assign(TPersistent* Source) {
  // A null or foreign source fails the cast and is left to the base class.
  if (auto* p = dynamic_cast<TPen2*>(Source)) {
    FStyle = p->FStyle;
    FWidth = p->FWidth;
    return;
  }
  TPersistent::Assign(Source);
}

BEGIN_PUBLISHED(TLimit, TCollectionItem)
  PUBLISH_PROPERTY(Value)
  PUBLISH_PROPERTY(Caption)
  PUBLISH_PROPERTY(Link)
END_PUBLISHED(TLimit, TCollectionItem)

void TLimit::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TLimit*>(Source)) {
    FValue = p->FValue;
    FCaption = p->FCaption;
    FLink = p->FLink;
    return;
  }
  TCollectionItem::Assign(Source);
}

// These defaults must agree with the field initialisers in the class (Count 3, gNeedle, left and
// top, 'x'), because a value equal to its default counts as one to leave out.
BEGIN_PUBLISHED(TGaugeBox, TComponent)
  PUBLISH_PROPERTY_DEFAULT(Count, 3)
  PUBLISH_PROPERTY_DEFAULT(Kind, gNeedle)
  PUBLISH_PROPERTY_DEFAULT(Edges, (TEdges{edLeft, edTop}))
  PUBLISH_PROPERTY_STORED(Scale, IsScaleStored)
  PUBLISH_PROPERTY(Caption)
  PUBLISH_PROPERTY_DEFAULT(Active, false)
  PUBLISH_PROPERTY_DEFAULT(Big, 0)
  PUBLISH_PROPERTY_DEFAULT(Mark, 'x')
  PUBLISH_PROPERTY(Reading)
  PUBLISH_PROPERTY(Pen)
  PUBLISH_PROPERTY(Limits)
  PUBLISH_PROPERTY(Lines)
  PUBLISH_PROPERTY(Partner)
  PUBLISH_PROPERTY(OnChange)
END_PUBLISHED(TGaugeBox, TComponent)

TGaugeBox::TGaugeBox(TComponent* AOwner)
    : TComponent(AOwner), FPen(new TPen2),
      FLimits(new TOwnedCollection(this, TLimit::StaticClass())), FLines(new TStringList) {}

TGaugeBox::~TGaugeBox() {
  // Without this the parent would keep a dangling pointer and follow it in GetChildren.
  if (ParentBox) {
    auto& c = ParentBox->Children;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  // The list does not own the children, so they may live on; their destructors must not reach back
  // into this box.
  for (TGaugeBox* ch : Children) ch->ParentBox = nullptr;
  delete FPen;
  delete FLimits;
  delete FLines;
}

void TGaugeBox::SetPartner(TGaugeBox* V) {
  if (FPartner == V) return;
  // The registration follows the partner: it is withdrawn from the old one, and the new one will
  // report its removal to Notification.
  if (FPartner) FPartner->RemoveFreeNotification(this);
  FPartner = V;
  if (V) V->FreeNotification(this);
}

void TGaugeBox::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Blob",
      [this](TStream* S) {
        // The old contents are replaced whole, and an empty stream leaves Blob empty without a
        // read.
        Blob.assign(size_t(S->Size()), '\0');
        if (!Blob.empty()) S->ReadBuffer(Blob.data(), Integer(Blob.size()));
      },
      [this](TStream* S) { S->WriteBuffer(Blob.data(), Integer(Blob.size())); }, !Blob.empty());
  Filer->DefineProperty(
      "OldMode",
      [this](TReader* R) {
        // The integer must be consumed so that the reader stands at the next property.
        R->ReadInteger();
        ++OldModeSeen;
      },
      nullptr, false);
}

void TGaugeBox::GetChildren(TGetChildProc Proc, TComponent*) {
  for (TGaugeBox* c : Children) Proc(c);
}

void TGaugeBox::SetParentComponent(TComponent* Value) {
  // A parent that is not a box, such as the form, casts to null and makes this box top-level.
  auto* p = dynamic_cast<TGaugeBox*>(Value);
  if (ParentBox == p) return;
  if (ParentBox) {
    auto& c = ParentBox->Children;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  ParentBox = p;
  if (p) p->Children.push_back(this);
}

void TGaugeBox::Loaded() {
  TComponent::Loaded();
  Trace().push_back("Loaded:" + Name());
}

void TGaugeBox::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPartner) FPartner = nullptr;
  if (Operation == opRemove && AComponent == ParentBox) ParentBox = nullptr;
  Trace().push_back("Notify:" + Name() + "<-" + AComponent->Name() +
                    (Operation == opInsert ? ":ins" : ":rem"));
}

BEGIN_PUBLISHED(TPanelForm, TComponent)
  PUBLISH_FIELD(Box1)
  PUBLISH_FIELD(Box2)
  PUBLISH_METHOD(BoxChange)
  PUBLISH_METHOD(OtherChange)
END_PUBLISHED(TPanelForm, TComponent)

void TPanelForm::BoxChange(TObject*) { ++Clicks; }
// The step of 100 tells the handlers apart: one call of each leaves 101.
void TPanelForm::OtherChange(TObject*) { Clicks += 100; }

void TPanelForm::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Top-level boxes; the nested ones come through their parents.
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* b = dynamic_cast<TGaugeBox*>(Components(i));
    // A nested box is held back here, or it would be passed on twice.
    if (Root == this && (!b || !b->ParentBox)) Proc(Components(i));
  }
}

void TPanelForm::Loaded() {
  TComponent::Loaded();
  Trace().push_back("Loaded:" + Name());
}

void TPanelForm::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    if (AComponent == Box1) Box1 = nullptr;
    if (AComponent == Box2) Box2 = nullptr;
  }
}
