/*
 * Checks editor properties, buttons, styles, the shared repository and button painting data
 * through small fakes that count or record what they hear. Properties fold their changes into a
 * notification, and a repository item passes that on to its listeners, so the tests set values and
 * then compare counts or a shared trace. Several reads fall back in steps: an own value comes
 * first, then a provider or a style controller, then a default. Objects created last are destroyed
 * first, which matters where a provider, an owner or a repository must outlive what points at it.
 * The global registry outlives a test, so whoever registers a class there must also take it out.
 */
#include "grid/editors/cxEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/foundation/cxGraphics.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"

namespace {

// Counts the change hook's calls.
class TChangeCounter : public TObject {
public:
  void Changed(TObject*) { ++Count; }
  int Count = 0;
  // Binds the handler to this very object, so the counter must stay in place for as long as the
  // event may fire.
  TNotifyEvent Event() { return MakeEvent<&TChangeCounter::Changed>(this); }
};

// A defaults provider whose answers the test sets.
class TFakeProvider : public TcxCustomEditDefaultValuesProvider {
public:
  TFakeProvider() : TcxCustomEditDefaultValuesProvider(nullptr) {}
  bool DefaultReadOnly() override { return ReadOnlyAnswer; }
  bool DefaultCanModify() override { return CanModifyAnswer; }
  TAlignment DefaultAlignment() override { return AlignmentAnswer; }
  // The alignment answer is right, while properties without a provider show left, so a test can
  // tell which of the two was asked.
  bool ReadOnlyAnswer = false, CanModifyAnswer = true;
  TAlignment AlignmentAnswer = taRightJustify;
};

// A kind that validates, as the text kinds do.
class TValidatingProperties : public TcxCustomEditProperties {
public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
  // Opens the way to the default error text in ValidateDisplayValue; the base kind leaves the text
  // empty.
  bool CanValidate() override { return true; }
};

// Records what it is told, in order, into a shared trace.
class TRecordingObserver : public TInterfacedPersistent, public IcxRepositoryItemObserver {
public:
  // Several observers write into one trace, which gives the order between them and not just a
  // count for each. The trace is borrowed and must outlive the observer.
  TRecordingObserver(std::vector<std::string>* ATrace, std::string AName)
      : FTrace(ATrace), FName(std::move(AName)) {}
  void ItemRemoved(TcxEditRepositoryItem* Sender) override {
    FTrace->push_back(FName + ":removed");
    Item = nullptr;
    // Unlists itself from inside the item's own notification, so the item's walk over its
    // listeners has to survive a listener leaving during the call.
    Sender->RemoveListener(this);
  }
  void ItemPropertiesChanged(TcxEditRepositoryItem*) override {
    FTrace->push_back(FName + ":changed");
  }
  TcxEditRepositoryItem* Item = nullptr;

private:
  std::vector<std::string>* FTrace;
  std::string FName;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Properties: change notification

TEST(EditProperties, UpdatesFoldChangesIntoOneOrNone) {
  // Counts run 1, 1, 2, 2, 2, 2: a real change fires, an equal value does not, a locked pair fires
  // once, and the dropped, unbalanced and suppressed steps add nothing.
  TcxCustomEditProperties p(nullptr);
  TChangeCounter counter;
  p.SetOnPropertiesChanged(counter.Event());

  p.SetAutoSelect(false);
  EXPECT_EQ(counter.Count, 1);
  p.SetAutoSelect(false); // no change, no notification
  EXPECT_EQ(counter.Count, 1);

  // Two locks are taken so that the first EndUpdate can be seen to fire nothing; the two changes
  // between them come out as a single call when the second lock goes.
  p.BeginUpdate();
  p.BeginUpdate();
  p.SetReadOnly(true);
  p.Buttons()->Add();
  p.EndUpdate(true); // inner end: still locked
  EXPECT_EQ(counter.Count, 1);
  p.EndUpdate(true);
  EXPECT_EQ(counter.Count, 2);

  p.BeginUpdate();
  p.SetAutoSelect(true);
  p.EndUpdate(false); // changes dropped
  EXPECT_EQ(counter.Count, 2);
  p.EndUpdate(true); // unbalanced end: nothing
  EXPECT_EQ(counter.Count, 2);

  // This lock works apart from BeginUpdate. ReadOnly is still True from the nested update above,
  // so the next write is a real change and only the lock keeps the count at 2.
  p.SetChangedLocked(true);
  p.SetReadOnly(false);
  EXPECT_EQ(counter.Count, 2);
}

TEST(EditProperties, AssignNotifiesOnceAndFollowsTheSourcesReadOnlyAssignment) {
  TcxCustomEditProperties src(nullptr), dst(nullptr);
  src.SetAutoSelect(false);
  src.Buttons()->Add()->SetKind(bkEllipsis);
  src.Alignment()->SetVert(taVCenter);
  // Written before the handler is connected, so the count starts at zero and covers Assign alone.
  dst.SetReadOnly(true);
  TChangeCounter counter;
  dst.SetOnPropertiesChanged(counter.Event());

  // Auto-select, a button, the vertical alignment and ReadOnly all differ here, yet they must
  // arrive as one notification.
  dst.Assign(&src);
  EXPECT_EQ(counter.Count, 1);
  EXPECT_FALSE(dst.AutoSelect());
  ASSERT_EQ(dst.Buttons()->Count(), 1);
  EXPECT_EQ(dst.Buttons()->Items(0)->Kind(), bkEllipsis);
  EXPECT_EQ(dst.Alignment()->Vert(), taVCenter);
  // The source never assigned ReadOnly: the target's assignment is cleared too.
  EXPECT_FALSE(dst.IsReadOnlyStored());
  // With the assignment cleared and no provider attached, ReadOnly falls back to False.
  EXPECT_FALSE(dst.ReadOnly());

  // The other direction: once the source has an assigned value, both the value and its assigned
  // mark are copied.
  src.SetReadOnly(true);
  dst.Assign(&src);
  EXPECT_TRUE(dst.IsReadOnlyStored());
  EXPECT_TRUE(dst.ReadOnly());
}

TEST(EditProperties, AButtonMakesTheKindReportShowingCaption) {
  TcxCustomEditProperties p(nullptr);
  EXPECT_EQ(p.GetSupportedOperations(), 0);
  p.Buttons()->Add();
  EXPECT_EQ(p.GetSupportedOperations(), esoShowingCaption);
}

// ---------------------------------------------------------------------------------------------
// Properties: ReadOnly and CanModify over the own value and the provider

TEST(EditProperties, ReadOnlyAndCanModifyFollowTheAssignedValueThenTheProvider) {
  // Three states are needed because an assigned False is not the same as no assignment: against a
  // read-only provider the first gives False and the second gives True.
  enum TAssigned { None, AssignedFalse, AssignedTrue };
  // ReadOnly is the own value if assigned, else the provider's answer, else False. CanModify is
  // the opposite of an assigned ReadOnly; unassigned, it needs a provider that is neither
  // read-only nor refuses changes. So provider (True, True) gives CanModify False, and an own
  // False against (True, False) gives True.
  struct TCase {
    const char* Name;
    bool WithProvider;
    bool ProviderReadOnly, ProviderCanModify;
    TAssigned Own;
    bool ReadOnly, CanModify;
  } cases[] = {
      {"no provider, nothing assigned", false, false, false, None, false, true},
      {"provider read-only", true, true, true, None, true, false},
      {"provider cannot modify", true, false, false, None, false, false},
      {"provider allows", true, false, true, None, false, true},
      {"own False beats a field that cannot be modified", true, true, false, AssignedFalse, false,
       true},
      {"own True beats a writable field", true, false, true, AssignedTrue, true, false},
      {"own True without provider", false, false, false, AssignedTrue, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeProvider provider;
    provider.ReadOnlyAnswer = c.ProviderReadOnly;
    provider.CanModifyAnswer = c.ProviderCanModify;
    TcxCustomEditProperties p(nullptr);
    if (c.WithProvider) p.SetIDefaultValuesProvider(&provider);
    // SetReadOnly is skipped for None, since even writing False would mark the value as assigned
    // and hide the provider.
    if (c.Own != None) p.SetReadOnly(c.Own == AssignedTrue);
    EXPECT_EQ(p.ReadOnly(), c.ReadOnly);
    EXPECT_EQ(p.CanModify(), c.CanModify);
  }
}

TEST(EditProperties, ADyingProviderDetachesItself) {
  TcxCustomEditProperties p(nullptr);
  {
    // The inner scope ends the provider's life before that of the properties, which hold a plain
    // pointer to it. Its destructor has to clear that pointer, or the ReadOnly call after the
    // scope would reach a dead object.
    TFakeProvider provider;
    provider.ReadOnlyAnswer = true;
    p.SetIDefaultValuesProvider(&provider);
    EXPECT_TRUE(p.ReadOnly());
  }
  EXPECT_EQ(p.GetIDefaultValuesProvider(), nullptr);
  EXPECT_FALSE(p.ReadOnly());
}

// ---------------------------------------------------------------------------------------------
// Properties: alignment

TEST(EditProperties, UnassignedHorzFollowsTheProviderAndWritingMarksItAssigned) {
  TFakeProvider provider;
  TcxCustomEditProperties p(nullptr);
  TChangeCounter counter;
  p.SetOnPropertiesChanged(counter.Event());
  EXPECT_EQ(p.Alignment()->Horz(), taLeftJustify);
  p.SetIDefaultValuesProvider(&provider);
  // The provider's answer shows through without being stored, so the value still counts as
  // unassigned.
  EXPECT_EQ(p.Alignment()->Horz(), taRightJustify);
  EXPECT_FALSE(p.Alignment()->IsHorzAssigned());

  // Writing the value it already shows still stores it as assigned.
  p.Alignment()->SetHorz(taRightJustify);
  // Attaching the provider and writing the alignment give one notification between them.
  EXPECT_EQ(counter.Count, 1);
  // The provider now says centre, but the assigned right alignment hides it.
  provider.AlignmentAnswer = taCenter;
  EXPECT_EQ(p.Alignment()->Horz(), taRightJustify);
  EXPECT_TRUE(p.Alignment()->IsHorzStored());

  p.Alignment()->SetVert(taTopJustify); // unchanged: no notification
  EXPECT_EQ(counter.Count, 1);
  // Vertical alignment starts at top, so bottom is the first real change and the one that gets
  // stored.
  p.Alignment()->SetVert(taBottomJustify);
  EXPECT_EQ(counter.Count, 2);
  EXPECT_TRUE(p.Alignment()->IsVertStored());
}

// ---------------------------------------------------------------------------------------------
// Properties: validation

TEST(EditProperties, ValidationGivesTheDefaultTextAndOnlyAnEditorHearsOnValidate) {
  // Value, text and error flag come in by reference, so the handler can replace all three and the
  // caller sees the result.
  struct THandler : TObject {
    void Validate(TObject*, Variant& V, TCaption& Text, bool& Error) {
      ++Calls;
      // Prefixing the text it receives, instead of replacing it, proves that the default message
      // was filled in before the event ran.
      Text = "own: " + Text;
      Error = true;
      V = Variant(AnsiString("fixed"));
    }
    int Calls = 0;
  } handler;
  TValidatingProperties p(nullptr);
  p.SetOnValidate(MakeEvent<&THandler::Validate>(&handler));

  Variant v(AnsiString("x"));
  TCaption text;
  bool error = false;
  // The last argument decides whether the event fires. With null the default text is still given,
  // while the error flag and the value are left to the caller.
  p.ValidateDisplayValue(v, text, error, nullptr); // a host: no event
  EXPECT_EQ(text, "Invalid input value. Use escape key to abandon changes");
  EXPECT_FALSE(error);
  EXPECT_EQ(handler.Calls, 0);

  // A bare object is enough to stand for the editor here, as the handler does not look at its
  // sender.
  TObject editor;
  text.clear();
  p.ValidateDisplayValue(v, text, error, &editor);
  EXPECT_EQ(handler.Calls, 1);
  EXPECT_TRUE(error);
  EXPECT_EQ(text, "own: Invalid input value. Use escape key to abandon changes");
  EXPECT_EQ(VarToStr(v), "fixed");

  // The text is cleared first, so an empty result means that nothing was written. The base kind
  // stops before the default message, even with an editor passed.
  TcxCustomEditProperties plain(nullptr); // a kind that does not validate
  text.clear();
  plain.ValidateDisplayValue(v, text, error, &editor);
  EXPECT_TRUE(text.empty());
}

// ---------------------------------------------------------------------------------------------
// Buttons

TEST(EditButtons, OneDefaultButtonAndTheFirstOneDefaultOnlyWhileDesigning) {
  // The properties take their design state from the owner, which must be marked as designing
  // before the first button is added.
  TComponent designed(nullptr);
  designed.SetDesigning(true);
  TcxCustomEditProperties atDesign(&designed);
  TcxEditButton* first = atDesign.Buttons()->Add();
  EXPECT_TRUE(first->Default());
  TcxEditButton* second = atDesign.Buttons()->Add();
  EXPECT_FALSE(second->Default());
  // Making one button the default takes the mark from the other, so two defaults cannot stand side
  // by side here.
  second->SetDefault(true);
  EXPECT_FALSE(first->Default());
  EXPECT_TRUE(second->Default());

  TComponent running(nullptr);
  TcxCustomEditProperties atRunTime(&running);
  EXPECT_FALSE(atRunTime.Buttons()->Add()->Default());
}

TEST(EditButtons, EveryButtonChangeReachesThePropertiesOnce) {
  TcxCustomEditProperties p(nullptr);
  // Added before the handler is connected, so the insertion itself is not counted.
  TcxEditButton* b = p.Buttons()->Add();
  TChangeCounter counter;
  p.SetOnPropertiesChanged(counter.Event());
  // Setting the same kind twice counts once; with the visibility change the total is 2.
  b->SetKind(bkGlyph);
  b->SetKind(bkGlyph);
  b->SetVisible(false);
  EXPECT_EQ(counter.Count, 2);
  EXPECT_EQ(p.Buttons()->VisibleCount(), 0);
  b->Glyph()->SetSize(4, 4); // the glyph's own change
  // A lower bound, because a bitmap may report more than one change for a resize. The next check
  // therefore starts from the count reached.
  EXPECT_GE(counter.Count, 3);
  int before = counter.Count;
  // Null drops the glyph and counts as exactly one change.
  b->SetGlyph(nullptr);
  EXPECT_EQ(b->GlyphIfAny(), nullptr);
  EXPECT_EQ(counter.Count, before + 1);
}

// ---------------------------------------------------------------------------------------------
// Editor style

TEST(EditStyle, ValuesComeFromTheControllerChainThenTheDefault) {
  // The lookup goes from the style to the inner controller and then to the outer one, and the
  // nearest assigned value wins. The button style therefore reads default, flat, 3D and ultra flat
  // as values are set ever closer to the style.
  TcxEditStyleController outer(nullptr), inner(nullptr);
  TcxEditStyle style(nullptr, false);
  EXPECT_EQ(style.ButtonStyle(), btsDefault);
  style.SetStyleController(&inner);
  inner.Style()->SetStyleController(&outer);
  outer.Style()->SetButtonStyle(btsFlat);
  EXPECT_EQ(style.ButtonStyle(), btsFlat);
  // Assigned also covers a value found along the chain, while stored means the style's own value.
  // An inherited value must not be saved with the style.
  EXPECT_TRUE(style.IsValueAssigned(svButtonStyle));
  EXPECT_FALSE(style.IsButtonStyleStored()); // not its own
  inner.Style()->SetButtonStyle(bts3D);
  EXPECT_EQ(style.ButtonStyle(), bts3D);
  style.SetButtonStyle(btsUltraFlat);
  EXPECT_EQ(style.ButtonStyle(), btsUltraFlat);
  EXPECT_TRUE(style.IsButtonStyleStored());
  // Nobody in the chain sets the transparency, so the built-in default is returned and the value
  // is not reported as assigned.
  EXPECT_EQ(style.ButtonTransparency(), ebtNone);
  EXPECT_FALSE(style.IsValueAssigned(svButtonTransparency));

  AnsiString name;
  EXPECT_TRUE(style.GetStyleValueName(svPopupBorderStyle, name));
  EXPECT_EQ(name, "PopupBorderStyle");
  EXPECT_EQ(style.GetStyleValueCount(), 11);
  style.SetStyleController(nullptr);
}

TEST(EditStyle, AWriterNotifiesOnceAndAssignCopiesTheEditValues) {
  TcxEditStyle a(nullptr, false), b(nullptr, false);
  TChangeCounter counter;
  a.SetOnChanged(counter.Event());
  a.SetButtonTransparency(ebtHideInactive);
  EXPECT_EQ(counter.Count, 1);
  a.SetButtonTransparency(ebtHideInactive);
  EXPECT_EQ(counter.Count, 1);
  a.SetPopupBorderStyle(epbsFrame3D);
  // Values travel together with their assigned marks. The button style was never set in the
  // source, so it stays unassigned in the target and can still be inherited there.
  b.Assign(&a);
  EXPECT_EQ(b.ButtonTransparency(), ebtHideInactive);
  EXPECT_EQ(b.PopupBorderStyle(), epbsFrame3D);
  EXPECT_TRUE(b.IsValueAssigned(svPopupBorderStyle));
  EXPECT_FALSE(b.IsValueAssigned(svButtonStyle));
}

// ---------------------------------------------------------------------------------------------
// Repository

class EditRepository : public ::testing::Test {
protected:
  // Declared before the observers, which keep its address, so it is destroyed after them.
  std::vector<std::string> Trace;
  TRecordingObserver A{&Trace, "a"}, B{&Trace, "b"}, C{&Trace, "c"};
};

// Going from the last listener to the first means that one which unlists itself does not shift the
// positions of those still to be told.
TEST_F(EditRepository, ObserversHearEachChangeOnceFromTheLastToTheFirst) {
  TcxEditRepository repository(nullptr);
  TcxEditRepositoryItem* item =
      repository.CreateItem(TcxEditRepositoryItemClass::Of<TcxEditRepositoryItem>());
  item->AddListener(&A);
  item->AddListener(&B);
  item->AddListener(&A); // listed once
  item->AddListener(&C);
  EXPECT_EQ(item->ListenerCount(), 3);

  item->Properties()->SetReadOnly(true);
  EXPECT_EQ(Trace, (std::vector<std::string>{"c:changed", "b:changed", "a:changed"}));

  Trace.clear();
  // Two changes inside one update reach each observer once, just as they reach a plain change
  // handler.
  item->Properties()->BeginUpdate();
  item->Properties()->SetAutoSelect(false);
  item->Properties()->Buttons()->Add();
  item->Properties()->EndUpdate(true);
  EXPECT_EQ(Trace, (std::vector<std::string>{"c:changed", "b:changed", "a:changed"}));

  Trace.clear();
  // B must be missing from the next trace while the order of the other two stays the same.
  item->RemoveListener(&B);
  TcxCustomEditProperties other(nullptr);
  // The other properties differ in ReadOnly, auto-select and buttons, yet the copy is heard as a
  // single change. The item does not keep the object passed in, which lives on the stack.
  item->SetProperties(&other); // copied in: one change
  EXPECT_EQ(Trace, (std::vector<std::string>{"c:changed", "a:changed"}));
}

TEST_F(EditRepository, FreeingTheRepositoryTellsEveryObserverOfEveryItem) {
  // Created on the heap because the test itself has to free it before looking at the trace.
  auto* repository = new TcxEditRepository(nullptr);
  TcxEditRepositoryItem* first =
      repository->CreateItem(TcxEditRepositoryItemClass::Of<TcxEditRepositoryItem>());
  TcxEditRepositoryItem* second =
      repository->CreateItem(TcxEditRepositoryItemClass::Of<TcxEditRepositoryItem>());
  EXPECT_EQ(repository->Count(), 2);
  EXPECT_EQ(first->Repository(), repository);
  first->AddListener(&A);
  first->AddListener(&B);
  // With a listener on the second item, the trace shows both orders at once: the last item goes
  // first, and within an item the last listener.
  second->AddListener(&C);
  delete repository; // items are freed from the last; observers unlist themselves meanwhile
  EXPECT_EQ(Trace, (std::vector<std::string>{"c:removed", "b:removed", "a:removed"}));
}

TEST_F(EditRepository, AnItemOwnedElsewhereLeavesItsRepositoryWhenFreed) {
  TcxEditRepository repository(nullptr);
  TComponent form(nullptr);
  // Owner and repository are separate here: the form owns the item and would free it, while the
  // repository merely lists it.
  TcxEditRepositoryItem* item =
      repository.CreateItemEx(TcxEditRepositoryItemClass::Of<TcxEditRepositoryItem>(), &form);
  EXPECT_EQ(item->Owner(), &form);
  EXPECT_TRUE(item->HasParent());
  EXPECT_EQ(item->GetParentComponent(), &repository);
  std::vector<TComponent*> children;
  // The form is passed as the root, and the repository reports the item that this root owns.
  repository.GetChildren([&](TComponent* c) { children.push_back(c); }, &form);
  EXPECT_EQ(children, std::vector<TComponent*>{item});
  item->AddListener(&A);
  // Freed before both the form and the repository. It has to leave both lists, or one of them
  // would later reach a dead item.
  delete item;
  EXPECT_EQ(repository.Count(), 0);
  EXPECT_EQ(Trace, std::vector<std::string>{"a:removed"});
}

TEST_F(EditRepository, WrongClassesAndParentsAreRefused) {
  TcxEditRepository repository(nullptr);
  // A class of another family is refused by the reference itself; nil cannot be built.
  EXPECT_THROW(repository.CreateItem(TComponent::StaticClass()), EInvalidCast);
  EXPECT_THROW(repository.CreateItem(nullptr), EInvalidCast);
  // A refused creation must leave no half-made item in the list.
  EXPECT_EQ(repository.Count(), 0);
  EXPECT_EQ(repository.Count(), 0);
  TcxEditRepositoryItem item(nullptr);
  TComponent notARepository(nullptr);
  EXPECT_THROW(item.SetParentComponent(&notARepository), EInvalidCast);
  // Setting the parent component joins the repository, and clearing the repository leaves it
  // again, so both ways act on the same list.
  item.SetParentComponent(&repository);
  EXPECT_EQ(repository.Count(), 1);
  item.SetRepository(nullptr);
  EXPECT_EQ(repository.Count(), 0);
  // The list is empty again, so index 0 is already out of range.
  EXPECT_THROW(repository.Items(0), EListError);
}

TEST(EditRepositoryGlobals, TheDefaultRepositoryAndTheRegistryAreOneEach) {
  EXPECT_EQ(GetDefaultEditRepository(), GetDefaultEditRepository());
  EXPECT_EQ(GetDefaultEditRepository()->Owner(), nullptr);
  TcxRegisteredClasses* registry = GetRegisteredEditProperties();
  EXPECT_EQ(registry, GetRegisteredEditProperties());
  // The registry is shared by the whole process, so the test compares with the count it finds
  // instead of a fixed number.
  int before = registry->Count();
  registry->Register(TcxCustomEditProperties::StaticClass(), "Edit|A test registration");
  // A second registration of the same class adds no entry, even under another description.
  registry->Register(TcxCustomEditProperties::StaticClass(), "Edit|Again");
  EXPECT_EQ(registry->Count(), before + 1);
  EXPECT_EQ(registry->FindByClassName("TcxCustomEditProperties"),
            TcxCustomEditProperties::StaticClass());
  // Puts the registry back as it was: the count rose by one, so the class was not registered
  // before this test.
  registry->Unregister(TcxCustomEditProperties::StaticClass());
}

TEST(EditButtonViewInfo, OnlyWhatIsPaintedMakesAnUpdateRegion) {
  TBitmap glyphA, glyphB;
  TcxEditButtonViewInfo previous, current;
  current.Bounds = TRect(10, 2, 27, 20);
  current.Glyph = &glyphA;
  // Starts from an equal copy, so the glyph set next is the one difference between the two.
  previous.Assign(&current);
  EXPECT_EQ(previous.Bounds, current.Bounds);
  previous.Glyph = &glyphB; // the glyph alone does not count
  EXPECT_TRUE(current.GetUpdateRegion(&previous)->IsEmpty());
  EXPECT_FALSE(current.Repaint(nullptr, &previous, TPoint(0, 0)));

  // Each case changes one field that affects painting. The new value must differ from the one in a
  // fresh view info, or the region would stay empty.
  struct TCase {
    const char* Name;
    void (*Change)(TcxEditButtonViewInfo&);
  } cases[] = {
      {"state", [](TcxEditButtonViewInfo& V) { V.State = ebsPressed; }},
      {"style", [](TcxEditButtonViewInfo& V) { V.Style = btsFlat; }},
      {"background", [](TcxEditButtonViewInfo& V) { V.BackgroundColor = clRed; }},
      {"native state", [](TcxEditButtonViewInfo& V) { V.NativeState = 3; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxEditButtonViewInfo changed;
    // A fresh copy for each case keeps the changes from adding up.
    changed.Assign(&current);
    c.Change(changed);
    auto region = changed.GetUpdateRegion(&current);
    TRect box;
    GetRgnBox(region->Handle(), &box);
    // One changed field makes the whole button rectangle dirty, here 17 by 18 pixels, and Repaint
    // answers True in step with the region.
    EXPECT_EQ(box, current.Bounds);
    EXPECT_TRUE(changed.Repaint(nullptr, &current, TPoint(0, 0)));
  }
}

namespace {
// A host that, like a plain editor, never stores the three button and popup values.
class TPlainHost : public TcxContainer {
public:
  explicit TPlainHost(TComponent* AOwner) : TcxContainer(AOwner) {}
  // The style asks its owner for this set when it decides what to store; values listed here are
  // left out.
  TcxContainerStyleValues GetNotPublishedStyleValues() const override {
    TcxContainerStyleValues v;
    v.IncludeOrd(svButtonStyle).IncludeOrd(svButtonTransparency).IncludeOrd(svPopupBorderStyle);
    return v;
  }
};
} // namespace

TEST(EditStyle, AValueTheOwnerDoesNotPublishIsNotStoredEvenWhenAssigned) {
  TPlainHost host(nullptr);
  TcxEditStyle style(&host, false);
  style.SetButtonStyle(bts3D);
  style.SetColor(clRed);
  // Assigned and stored part ways here: the value is in effect, but the owner keeps it from being
  // saved. The colour is not in the owner's set, so it is stored as usual.
  EXPECT_TRUE(style.IsValueAssigned(svButtonStyle));
  EXPECT_FALSE(style.IsButtonStyleStored());
  EXPECT_TRUE(style.IsColorStored());
}
