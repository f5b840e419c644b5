// The own file dialog: the folder it shows with its subfolders and the files of the chosen type,
// the file name, the list of file types from the Filter, OK and Cancel.

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Dialogs_internal.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

namespace detail {

// Runs one modal open or save form and turns its answer into a file name with a folder.
// RunFileDialog builds the form on the stack, lets PrepareForm add to it, then shows it. The
// constructor settles the folder and parses the filter before Build makes the controls and Fill
// lists the folder. FFolder is the state the handlers share: Up and a double click on a subfolder
// change it and call Fill again, and Run puts it before a relative name.
std::vector<TFileType> ParseFileFilter(const AnsiString& Filter) {
  std::vector<TFileType> types;
  std::vector<AnsiString> parts;
  size_t from = 0;
  for (;;) {
    const size_t bar = Filter.find('|', from);
    parts.push_back(Filter.substr(from, bar == AnsiString::npos ? AnsiString::npos : bar - from));
    if (bar == AnsiString::npos) break;
    from = bar + 1;
  }
  // Parts are taken in pairs, so a last part without a partner is dropped: "Text|*.txt|All" gives
  // one type. An empty filter splits into one empty part and gives none.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    TFileType t;
    t.Description = parts[i];
    size_t at = 0;
    const AnsiString& masks = parts[i + 1];
    for (;;) {
      const size_t semi = masks.find(';', at);
      const AnsiString mask =
          Trim(masks.substr(at, semi == AnsiString::npos ? AnsiString::npos : semi - at));
      if (!mask.empty()) t.Masks.push_back(mask);
      if (semi == AnsiString::npos) break;
      at = semi + 1;
    }
    types.push_back(t);
  }
  return types;
}

bool FileTypeMatches(const TFileType& Type, const AnsiString& Name) {
  if (Type.Masks.empty()) return true;
  // "*.*" is tested apart because fnmatch would demand a dot in the name, and "Makefile" would
  // then be left out of the list.
  for (const AnsiString& mask : Type.Masks)
    if (mask == "*.*" || fnmatch(mask.c_str(), Name.c_str(), FNM_CASEFOLD) == 0) return true;
  return false;
}

} // namespace detail

namespace {

namespace fs = std::filesystem;
using detail::TFileType;

// The form of one run; it lives on the stack of RunFileDialog.
class TFileDialogForm : public TObject {
public:
  TFileDialogForm(TOpenDialog* Dialog, const AnsiString& Name) : FDialog(Dialog) {
    std::error_code ec;
    const AnsiString folder = ExtractFilePath(Name);
    // The folder of the offered name is used only if it exists; the error_code overloads report a
    // bad path without throwing.
    if (!folder.empty() && fs::is_directory(folder.c_str(), ec)) FFolder = folder;
    else if (!Dialog->InitialDir().empty()) FFolder = Dialog->InitialDir();
    else FFolder = fs::current_path(ec).string().c_str();
    FFolder = ExcludeTrailingPathDelimiter(FFolder);
    // current_path gives an empty path when it fails, and the root stands in for it. Fill compares
    // with "/" to disable Up.
    if (FFolder.empty()) FFolder = "/";
    // Needed before Build, which fills the type box from FTypes; Fill later uses the box's index
    // as an index into FTypes.
    FTypes = detail::ParseFileFilter(Dialog->Filter());
    Build(ExtractFileName(Name));
  }

  // The chosen file with its folder; false when cancelled or left without a name.
  bool Run(AnsiString& Name) {
    if (FForm->ShowModal() != mrOk) return false;
    const AnsiString typed = Trim(FName->Text());
    if (typed.empty()) return false;
    // FilterIndex counts from 1 and the box from 0, so the third type is stored as 3. A cancelled
    // dialog or an empty name leaves the old value.
    if (FType->ItemIndex() >= 0) FDialog->SetFilterIndex(FType->ItemIndex() + 1);
    // With /data shown, "a.txt" becomes "/data/a.txt", while a typed "/tmp/a.txt" is taken as it
    // stands.
    Name = typed[0] == '/' ? typed : IncludeTrailingPathDelimiter(FFolder) + typed;
    return true;
  }

  TForm* Form() const { return FForm.get(); }
  TEdit* NameEdit() const { return FName; }

private:
  TLabel* AddLabel(const AnsiString& Caption, int X, int Y, int W) {
    auto* l = new TLabel(FForm.get());
    l->SetParent(FForm.get());
    l->SetCaption(Caption);
    l->SetBounds(X, Y, W, 13);
    return l;
  }
  // A click ends the modal form with Result; mrNone, given to the Up button, keeps it open so that
  // only OnClick acts.
  TButton* AddButton(const AnsiString& Caption, TRect R, TModalResult Result) {
    auto* b = new TButton(FForm.get());
    b->SetParent(FForm.get());
    b->SetCaption(Caption);
    b->SetModalResult(Result);
    b->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    return b;
  }

  void Build(const AnsiString& Name) {
    const bool save = FDialog->IsSaveDialog();
    FForm.reset(new TForm(Application, 0));
    FForm->SetBorderStyle(bsDialog);
    FForm->SetCaption(!FDialog->Title().empty() ? FDialog->Title()
                                                : AnsiString(save ? "Save As" : "Open"));
    FForm->SetPosition(poScreenCenter);
    FForm->SetClientWidth(420);
    FForm->SetClientHeight(300);
    TLabel* in = AddLabel(save ? "Save &in:" : "Look &in:", 10, 14, 80);
    FFolderLabel = AddLabel("", 95, 14, 240);
    FFolderLabel->SetName("FolderPath");
    FUp = AddButton("&Up", TRect(345, 9, 410, 32), mrNone);
    FUp->SetName("FolderUp");
    FUp->SetOnClick(MakeEvent<&TFileDialogForm::UpClick>(this));
    FList = new TListBox(FForm.get());
    FList->SetName("FolderList");
    FList->SetParent(FForm.get());
    FList->SetBounds(10, 40, 400, 160);
    FList->SetOnClick(MakeEvent<&TFileDialogForm::ListClick>(this));
    FList->SetOnDblClick(MakeEvent<&TFileDialogForm::ListDblClick>(this));
    in->SetFocusControl(FList);
    TLabel* typeLabel = AddLabel(save ? "Save as &type:" : "Files of &type:", 10, 246, 80);
    FType = new TComboBox(FForm.get());
    FType->SetName("FileType");
    FType->SetParent(FForm.get());
    FType->SetStyle(csDropDownList);
    FType->SetBounds(95, 242, 315, 21);
    for (const TFileType& t : FTypes) FType->Items()->Add(t.Description);
    // With three types, a FilterIndex of 0 selects the first and 9 the third. Without types the
    // clamp would have an upper bound below its lower one, which std::clamp does not allow.
    if (!FTypes.empty())
      FType->SetItemIndex(std::clamp(FDialog->FilterIndex(), 1, int(FTypes.size())) - 1);
    FType->SetOnChange(MakeEvent<&TFileDialogForm::TypeChange>(this));
    typeLabel->SetFocusControl(FType);
    // The name edit is made last of the edits: the dialog's descendants and tests find it so.
    TLabel* nameLabel = AddLabel("File &name:", 10, 214, 80);
    FName = new TEdit(FForm.get());
    FName->SetParent(FForm.get());
    FName->SetBounds(95, 210, 315, 21);
    FName->SetText(Name);
    nameLabel->SetFocusControl(FName);
    TButton* ok = AddButton(save ? "&Save" : "&Open", TRect(250, 268, 325, 293), mrOk);
    ok->SetDefault(true);
    TButton* cancel = AddButton("Cancel", TRect(335, 268, 410, 293), mrCancel);
    cancel->SetCancel(true);
    FForm->SetActiveControl(FName);
    // Comes last because Fill uses the folder label, the Up button, the list and the type box.
    Fill();
  }

  // The folder's subfolders ("name/"), then its files of the chosen type, each sorted by name.
  void Fill() {
    FFolderLabel->SetCaption(FFolder);
    FUp->SetEnabled(FFolder != "/");
    std::vector<AnsiString> folders, files;
    std::error_code ec;
    const TFileType* type = FType->ItemIndex() >= 0 ? &FTypes[size_t(FType->ItemIndex())] : nullptr;
    // An error ends the loop, so a folder that cannot be opened shows an empty list and raises no
    // exception.
    for (fs::directory_iterator it(FFolder.c_str(), ec), end; !ec && it != end; it.increment(ec)) {
      const AnsiString name = it->path().filename().string().c_str();
      if (name.empty() || name[0] == '.') continue;
      // Kept apart from ec: an entry whose kind cannot be read is treated as a file and does not
      // stop the listing.
      std::error_code kind;
      // The slash marks a folder for the click handlers; no file name can contain one.
      if (it->is_directory(kind)) folders.push_back(name + "/");
      else if (!type || detail::FileTypeMatches(*type, name)) files.push_back(name);
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    TStrings* items = FList->Items();
    items->BeginUpdate();
    items->Clear();
    for (const AnsiString& f : folders) items->Add(f);
    for (const AnsiString& f : files) items->Add(f);
    items->EndUpdate();
  }

  AnsiString Selected() const {
    const int i = FList->ItemIndex();
    return i >= 0 ? FList->Items()->Strings(i) : AnsiString();
  }
  void UpClick(TObject*) {
    const size_t slash = FFolder.rfind('/');
    // "/home/docs" becomes "/home"; "/home" has its only slash at 0 and becomes "/", not an empty
    // string.
    FFolder = slash == 0 || slash == AnsiString::npos ? AnsiString("/") : FFolder.substr(0, slash);
    Fill();
  }
  void ListClick(TObject*) {
    const AnsiString s = Selected();
    // A click on a subfolder leaves the name edit alone, so a name typed for saving survives
    // browsing.
    if (!s.empty() && s.back() != '/') FName->SetText(s);
  }
  void ListDblClick(TObject*) {
    const AnsiString s = Selected();
    if (s.empty()) return;
    if (s.back() == '/') {
      // The marking slash is taken off again: "/home" and "docs/" give "/home/docs". UpClick
      // relies on there being no slash at the end.
      FFolder = IncludeTrailingPathDelimiter(FFolder) + s.substr(0, s.size() - 1);
      Fill();
      return;
    }
    FName->SetText(s);
    // Ends ShowModal as the OK button would; the edit is set first because Run reads the name from
    // it.
    FForm->SetModalResult(mrOk);
  }
  void TypeChange(TObject*) { Fill(); }

  TOpenDialog* FDialog;
  AnsiString FFolder;
  std::vector<TFileType> FTypes;
  std::unique_ptr<TForm> FForm;
  TLabel* FFolderLabel = nullptr;
  TButton* FUp = nullptr;
  TListBox* FList = nullptr;
  TComboBox* FType = nullptr;
  TEdit* FName = nullptr;
};

} // namespace

// Name is written only when the result is true; after a cancel it still holds the offered name.
bool detail::RunFileDialog(TOpenDialog* D, AnsiString& Name) {
  TFileDialogForm form(D, Name);
  D->PrepareForm(form.Form(), form.NameEdit());
  return form.Run(Name);
}
