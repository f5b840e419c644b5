/*
 * Checks how preview window classes are registered, how a printing dialog is required and called,
 * and how a header or footer entry splits into three parts. Two component classes serve as
 * distinguishable registrations. The class list and the dialog set outlive a test, so the tests
 * that fill them empty them again; the first one expects to start with no class registered.
 */
#include "printing/engine/dxPSUIHooks.h"

#include <gtest/gtest.h>

#include "platform/rtl/StringLists.h"
#include "printing/engine/dxHFFunctions.h"

namespace {

class TTestPreviewA : public TComponent {
  DECLARE_CLASS(TTestPreviewA, TComponent)
public:
  using TComponent::TComponent;
};
class TTestPreviewB : public TComponent {
  DECLARE_CLASS(TTestPreviewB, TComponent)
public:
  using TComponent::TComponent;
};

} // namespace

IMPLEMENT_CLASS_FACTORY(TTestPreviewA, TComponent)
IMPLEMENT_CLASS_FACTORY(TTestPreviewB, TComponent)

namespace {

TEST(dxPSUIHooksTest, LastRegisteredPreviewWindowIsCreated) {
  EXPECT_FALSE(GetPreviewWindowClass());
  auto a = TdxPreviewWindowClass::Of<TTestPreviewA>();
  auto b = TdxPreviewWindowClass::Of<TTestPreviewB>();
  RegisterPreviewWindowClass(a);
  RegisterPreviewWindowClass(b);
  RegisterPreviewWindowClass(a); // once only
  // The second registration of a neither adds an entry nor moves it to the end, so b is still the
  // last.
  EXPECT_EQ(GetPreviewWindowClass(), b);
  TComponent owner(nullptr);
  // The smart pointer has to let go, because the owner deletes the window at the end of the test.
  TComponent* window = GetPreviewWindowClass().Create(&owner).release(); // owned by owner
  EXPECT_EQ(window->ClassType(), TTestPreviewB::StaticClass());
  EXPECT_EQ(window->Owner(), &owner);
  UnregisterPreviewWindowClass(b);
  EXPECT_EQ(GetPreviewWindowClass(), a);
  UnregisterPreviewWindowClass(a);
  EXPECT_FALSE(GetPreviewWindowClass());
}

TEST(dxPSUIHooksTest, NilUnregistersTheLastPreviewWindowAndAllEmptiesTheList) {
  auto a = TdxPreviewWindowClass::Of<TTestPreviewA>();
  auto b = TdxPreviewWindowClass::Of<TTestPreviewB>();
  UnregisterPreviewWindowClass(nullptr); // an empty list stays empty
  RegisterPreviewWindowClass(a);
  RegisterPreviewWindowClass(b);
  UnregisterPreviewWindowClass(nullptr);
  EXPECT_EQ(GetPreviewWindowClass(), a);
  // With b back, the list holds two classes; with a alone, removing just the last would pass too.
  RegisterPreviewWindowClass(b);
  UnregisterAllPreviewWindowClasses();
  EXPECT_FALSE(GetPreviewWindowClass());
}

TEST(dxPSUIHooksTest, UnsetDialogRaisesAndSetOneIsCalled) {
  TdxPrintDialogData data;
  try {
    RequireDialog(dxPSDialogs().ExecutePrintDialog, "ExecutePrintDialog")(data, "Yazdır");
    FAIL() << "an unset dialog ran";
  } catch (const EdxPSDialogMissing& e) {
    EXPECT_EQ(e.Message(), "Printing dialog not available: ExecutePrintDialog");
  }
  dxPSDialogs().ExecutePrintDialog = [](TdxPrintDialogData& d, const AnsiString&) {
    d.Copies = 3;
    return true;
  };
  EXPECT_TRUE(RequireDialog(dxPSDialogs().ExecutePrintDialog, "ExecutePrintDialog")(data, ""));
  EXPECT_EQ(data.Copies, 3);
  // Back to unset, the state this test starts from: run again in the same process, it would
  // otherwise reach FAIL().
  dxPSDialogs().ExecutePrintDialog = nullptr;
}

TEST(dxPSUIHooksTest, SplitAutoTextEntry) {
  const struct {
    const char* Text;
    const char* Left;
    const char* Center;
    const char* Right;
  } cases[] = {{", -[Page #]- ,", "", "-[Page #]-", ""},
               {"a, b , c", "a", "b", "c"},
               {"a,b,c,d", "a", "b", "c"}, // after a third comma: dropped
               {"a,,c", "a", "", "c"},
               {" only ", "only", "", ""},
               {"l,c", "l", "c", ""},
               {"", "", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // The "x" shows that empty parts are written too: for "l,c" the right part must change from
    // "x" to "".
    AnsiString l = "x", m = "x", r = "x";
    SplitAutoTextEntry(c.Text, l, m, r);
    EXPECT_EQ(l, c.Left);
    EXPECT_EQ(m, c.Center);
    EXPECT_EQ(r, c.Right);
  }
  // The first default entry puts the page number between dashes in the centre.
  TStringList entries;
  GetDefaultAutoHFTextEntries(&entries);
  AnsiString l, m, r;
  SplitAutoTextEntry(entries[0], l, m, r);
  EXPECT_EQ(m, "-[Page #]-");
}

} // namespace
