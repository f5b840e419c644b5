// Every form the program reads from a stored description is read whole: after the form is built,
// each published field of its classes holds the component of its name, and each published method
// handles some event of the form, of a component it owns or of an object inside one (a column's,
// an editor's properties, a collection's items). A field the description lacks or a handler no
// event names is a control the code has to find or wire by hand.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ClientFixture.h"
#include "FormDescriptionsMakers.h"
#include "platform/classes/TypInfo.h"

namespace {

// The handlers of Root that the events of Object and of the objects inside it name.
void CollectHandlers(TObject* Object, TObject* Root, std::set<const TMethodCode*>& Handlers,
                     std::set<TObject*>& Seen) {
  if (!Object || !Seen.insert(Object).second) return;
  for (PPropInfo p : GetPropList(Object)) {
    const TPropAccess& a = p->Entry->Access;
    if (a.GetMethod) {
      const TMethod m = a.GetMethod(Object);
      if (m.Code && m.Data == Root) Handlers.insert(m.Code);
    } else if (a.GetObj) {
      TObject* inner = a.GetObj(Object);
      // A component is reached as the form's own; a referenced one is not inside this object.
      if (inner && !dynamic_cast<TComponent*>(inner)) CollectHandlers(inner, Root, Handlers, Seen);
    }
  }
  if (auto* items = dynamic_cast<TCollection*>(Object))
    for (int i = 0; i < items->Count(); ++i) CollectHandlers(items->Items(i), Root, Handlers, Seen);
}

// The published handlers that no event names once the form is read, each with the reason; the
// test also checks that each is still unreached, so that the table follows the forms.
struct TUnreachedHandler {
  const char* Class;
  const char* Method;
  const char* Reason;
};
const TUnreachedHandler UnreachedHandlers[] = {
    {"TFrmAna", "RzGroup1Items0Click", "the device items are made in code, each wired to it"},
    {"TcxFilterDialog", "cbOperator1Click", "wired once the dialog holds its criterion"},
    {"TcxFilterDialog", "cbOperator2PropertiesChange", "wired once the dialog holds its criterion"},
    {"TdxfmGridReportLinkDesignWindow", "rbCardShadowPositionClick",
     "the designer has no shadow position buttons yet"},
};

bool ExpectedUnreached(TClass Class, const char* Method) {
  for (const TUnreachedHandler& u : UnreachedHandlers)
    if (AnsiString(u.Class) == Class->Name && AnsiString(u.Method) == Method) return true;
  return false;
}

void ExpectReadWhole(TCustomForm* Form) {
  SCOPED_TRACE(Form->ClassName());
  std::set<const TMethodCode*> handlers;
  std::set<TObject*> seen;
  CollectHandlers(Form, Form, handlers, seen);
  std::function<void(TComponent*)> owned = [&](TComponent* Owner) {
    for (int i = 0; i < Owner->ComponentCount(); ++i) {
      CollectHandlers(Owner->Components(i), Form, handlers, seen);
      owned(Owner->Components(i));
    }
  };
  owned(Form);
  int fields = 0;
  // The classes of the form down to the class library's form, which publishes nothing of a
  // description.
  for (TClass c = Form->ClassType(); c && c != TForm::StaticClass(); c = c->Parent) {
    if (!c->Published) continue;
    for (int i = 0; i < c->Published->Count; ++i) {
      const TPublishedEntry& e = c->Published->Entries[i];
      if (e.Kind == pkField) {
        ++fields;
        auto* field = static_cast<TComponent*>(*static_cast<TObject**>(e.FieldAddr(Form)));
        if (!field) {
          ADD_FAILURE() << c->Name << "::" << e.Name << " is bound to nothing";
          continue;
        }
        EXPECT_EQ(field->Name(), e.Name) << c->Name << "::" << e.Name;
      } else if (e.Kind == pkMethod) {
        const bool reached = handlers.count(e.Code) > 0;
        if (ExpectedUnreached(c, e.Name))
          EXPECT_FALSE(reached) << c->Name << "::" << e.Name << " is reached now: drop it above";
        else EXPECT_TRUE(reached) << c->Name << "::" << e.Name << " handles no event";
      }
    }
  }
  EXPECT_GT(fields, 0) << "a form read from a description names its controls";
}

class FormDescriptions : public ClientFixture {};

TEST_F(FormDescriptions, EveryFormReadFromADescriptionBindsItsFieldsAndHandlers) {
  // The client's forms, as the program made them.
  for (TCustomForm* f : std::initializer_list<TCustomForm*>{FrmAna, FrmGiris, Frmhaberlesme,
                                                            FrmMesajlar, frmuyari, VD1KAL})
    ExpectReadWhole(f);
  // The printing dialogs, the grid link's designer and the filter dialogs, each built alone.
  std::vector<TFormMaker> makers = PrintingFormMakers();
  for (TFormMaker& m : FilterFormMakers()) makers.push_back(std::move(m));
  EXPECT_EQ(makers.size(), 6u);
  for (const TFormMaker& make : makers) {
    std::unique_ptr<TCustomForm> form(make());
    ExpectReadWhole(form.get());
  }
}

} // namespace
