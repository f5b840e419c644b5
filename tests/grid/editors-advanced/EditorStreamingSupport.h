#pragma once
// The round trip of an editor through a stored form description, property by property.
//
// Perturb sets every published property the editor libraries (and the foundation's styles)
// give an editor, with everything inside such a property (Properties.Buttons[0].Kind,
// Style.Font.Size), to a value other than the one it holds: enumerations and Booleans take the
// next value, numbers grow, texts and variants take a text of their own, sets turn their first
// member over, events a handler of the form that fits, references another component of the form
// of their class, collections two new items (the first perturbed), string lists two lines and
// pictures a small bitmap. A case overrides what the generic choice cannot give (a valid mask,
// a value of the kind). Differences then compares two objects in every published value.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "grid/editors/cxButtons.h"
#include "grid/editors/cxEdit.h"
#include "platform/forms/Forms.h"

class TcxCanvas;
class TcxCustomComboBox;
class TcxListBox;
class TcxContainerStyle;
class TPicture;

// A form with a published handler for every event signature the editors publish: a perturbed
// event is bound by name and read back by name.
class TStreamedForm : public TForm {
  DECLARE_CLASS(TStreamedForm, TForm)
public:
  explicit TStreamedForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  void NotifyHandler(TObject*) {}
  void FlagHandler(TObject*, bool&) {}
  void ValidateHandler(TObject*, Variant&, TCaption&, bool&) {}
  void ButtonClickHandler(TObject*, int) {}
  void TextHandler(TObject*, const TCaption&) {}
  void ComboDrawHandler(TcxCustomComboBox*, TcxCanvas*, int, const TRect&, TOwnerDrawState) {}
  void ComboMeasureItemHandler(TcxCustomComboBox*, int, TcxCanvas*, int&) {}
  void ListDrawHandler(TcxListBox*, TcxCanvas*, int, TRect, TOwnerDrawState) {}
  void ListMeasureHandler(TcxListBox*, int, int&) {}
  void ListDataHandler(TWinControl*, int, AnsiString&) {}
  int ListFindHandler(TWinControl*, const AnsiString&) { return -1; }
  void ListObjectHandler(TWinControl*, int, TObject*&) {}
  void StyleChangedHandler(TObject*, TcxContainerStyle*) {}
  void DragDropHandler(TObject*, TObject*, int, int) {}
  void DragOverHandler(TObject*, TObject*, int, int, TDragState, bool&) {}
  void StartDragHandler(TObject*, TDragObject*&) {}
  void PictureHandler(TObject*, TPicture*) {}
  void ButtonDrawParamsHandler(TcxCustomButton*, TcxButtonState, TColor&, TFont*) {}
};

// What a case sets itself, by path ("Properties.EditMask"); called in the walk's place.
using TPropertySetter = std::function<void(TObject* Instance, PPropInfo Prop)>;

struct TPerturbation {
  std::map<std::string, TPropertySetter> Overrides;
  // Paths left as they are.
  std::set<std::string> Skip;
  // Every published property, the platform's too (not only the editor libraries').
  bool AllProperties = false;
  // What the walk cannot move (no handler, no component of the class, a value the setter
  // refuses) is left as it is instead of failing the test: for walks over classes no case
  // was written for.
  bool Lenient = false;
};

// Perturbs Editor (a component of Root) as described above; the paths it set, in order.
// Properties the walk cannot perturb (no handler, no component of the class) fail the test.
std::vector<std::string> Perturb(TComponent* Root, TComponent* Editor, const TPerturbation& P);

// "Path: A holds x, B holds y" for every published value (of the editor libraries' properties
// and everything under them) in which A and B differ; references compare by name, events by
// handler name.
std::vector<std::string> Differences(TComponent* A, TComponent* B);

// The paths of the perturbed values that still hold what a new component of Editor's class
// holds: those Perturb could not move (a later setting undid them, or a writer refused).
std::vector<std::string> UnmovedValues(TComponent* Editor, const std::vector<std::string>& Paths);

// The perturbed paths stored now that Text (the description of Editor's form) does not carry.
std::vector<std::string> UnwrittenValues(TComponent* Editor, const std::vector<std::string>& Paths,
                                         const std::string& Text);

// Text and binary descriptions of a root, and a root read from one.
std::string TextOf(TComponent* Root);
std::string BinaryOf(TComponent* Root);
void ReadText(TComponent* Root, const std::string& Text);
void ReadBinary(TComponent* Root, const std::string& Binary);
// Reading Text into Root fails with an error naming each of Names, and leaves Root without
// components and out of its loading state.
void ExpectReadFails(TComponent* Root, const std::string& Text,
                     const std::vector<std::string>& Names);
