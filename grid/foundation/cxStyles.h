#pragma once
// Named, shareable visual styles of the grid family. A TcxStyle holds a background colour, a
// text colour, a font and a background bitmap, each with a flag saying whether the style sets
// it. Styles live in a TcxStyleRepository and are referenced by any number of style slots. A
// styles object (TcxCustomStyles, TcxStyles) is the set of indexed slots of one visual object
// (a view, a column, a band ...: the grid's descendants): each slot holds an own style or falls
// back to a style sheet, and resolving a slot (GetViewParams) yields the drawing values of that
// object, completed by its defaults. A style sheet (TcxCustomStyleSheet) is a named, reusable
// styles object that other styles objects point to.
//
// Change flow: a style's change reaches every styles object listening to it
// (IcxStyleObserver), which reports the slot index through its Changed hook; a sheet's styles
// object reports to the sheet, which passes the index to every styles object using the sheet.
//
// Lifetimes: styles and sheets are components (owned by their owner, usually the form); the
// repository keeps lists of its members and frees them when it is freed. A styles object never
// owns the styles in its slots; the listener links are undone from whichever side goes first.
// Everything runs on the GUI thread.
//
// Other names the later parts of the grid family use for what is declared here:
//
//   name used elsewhere                           here
//   ------------------------------------------    ----------------------------------------------
//   TcxCustomStyles.GetStyle / SetStyle (index)   GetStyle / SetStyle (index) (protected); the
//                                                   public TcxStyles::GetIndexedStyle /
//                                                   SetIndexedStyle behind every slot property
//   TcxCustomStyles.GetCount / GetItem            Count() / Items(Position)
//   TcxStyle.SetColor (colour): stores and marks  TcxStyle::SetColor: a colour other than
//     assigned                                      clDefault adds svColor, clDefault removes it
//   TcxStyleRepository.GetCount / GetItem /       Count() / Items(Index) / StyleSheetCount() /
//     GetStyleSheetCount / GetStyleSheet            StyleSheets(Index)
//   TcxStyles.GetViewParams (index, data or       GetViewParams(Index, AData, AStyle, Params):
//     record, explicit style, var params)           AData is any object the descendant wants
//   the context object of GetDefaultViewParams    TObject* AData

#include <memory>
#include <vector>

#include "grid/foundation/cxClasses.h"
#include "platform/gdi/Graphics.h"

class TcxCustomStyle;
class TcxStyle;
class TcxCustomStyles;
class TcxCustomStyleSheet;
class TcxStyleRepository;

enum TcxStyleValue { svBitmap, svColor, svFont, svTextColor };
DECLARE_ENUM_TYPEINFO(TcxStyleValue, svBitmap, svColor, svFont, svTextColor)
using TcxStyleValues = Set<TcxStyleValue>;

// The values a visual object draws with. Bitmap and Font are borrowed from a style or the
// defaults (nil when none); a missing colour is clDefault.
struct TcxViewStyleParams {
  TBitmap* Bitmap = nullptr;
  TColor Color = clDefault;
  TFont* Font = nullptr;
  TColor TextColor = clDefault;
};

// What a style user is told about a style it listens to.
class IcxStyleObserver : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxStyleObserver, "{9C9FC372-B896-4885-8BA9-9829C5D98D55}")
public:
  virtual void StyleValuesChanged(TcxCustomStyle* Sender) = 0;
  // The style is being freed; the listener drops every reference to it.
  virtual void StyleDestroying(TcxCustomStyle* Sender) = 0;

protected:
  ~IcxStyleObserver() = default;
};

// How a control tells its listeners that its font changed (the base control keeps the list).
class IcxControlFontObserver : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxControlFontObserver, "{87D6C9CF-2C5E-416E-A55E-4D62BDB1A3B0}")
public:
  virtual void ControlFontChanged(TObject* Sender, TFont* AFont) = 0;

protected:
  ~IcxControlFontObserver() = default;
};

// ---------------------------------------------------------------------------------------------
// A style: a component in a repository (its parent in stored descriptions) with listeners.
class TcxCustomStyle : public TComponent {
  DECLARE_CLASS(TcxCustomStyle, TComponent)
public:
  explicit TcxCustomStyle(TComponent* AOwner) : TComponent(AOwner) {}
  // Leaves the repository. The listeners were told StyleDestroying in BeforeDestruction, while
  // the whole style was still alive.
  ~TcxCustomStyle() override;
  void BeforeDestruction() override;

  // Tells every listener StyleValuesChanged, last to first.
  virtual void Changed();
  virtual void AddListener(IcxStyleObserver* Listener); // once
  virtual void RemoveListener(IcxStyleObserver* Listener);
  virtual void RestoreDefaults() {}
  int ListenerCount() const { return int(FListeners.size()); }

  TcxStyleRepository* StyleRepository() const { return FStyleRepository; }
  void AssignRepository(TcxStyleRepository* ARepository);

  // Stored descriptions keep a style inside its repository.
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FStyleRepository != nullptr; }
  // Ignored while loading; otherwise joins Value, which must be a TcxStyleRepository
  // (EInvalidCast otherwise).
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;

  // False for nil, else whether AStyle's AssignedValues hold Value.
  static bool IsValueAssigned(TcxCustomStyle* AStyle, TcxStyleValue Value);
  virtual TcxStyleValues AssignedValues() const { return {}; }

private:
  std::vector<IcxStyleObserver*> FListeners; // not owned
  TcxStyleRepository* FStyleRepository = nullptr;
};

class TcxStyle : public TcxCustomStyle {
  DECLARE_CLASS(TcxStyle, TcxCustomStyle)
public:
  explicit TcxStyle(TComponent* AOwner);
  ~TcxStyle() override;
  void Assign(TPersistent* Source) override;
  // Empties the values and their flags (the font keeps its values, only its flag goes), then
  // one Changed.
  void RestoreDefaults() override;

  TcxStyleValues AssignedValues() const override { return FAssignedValues; }
  void SetAssignedValues(TcxStyleValues Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value); // clDefault removes svColor, any other colour adds it
  TBitmap* Bitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap* Value); // assigned into the owned bitmap; nil empties it
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value); // assigned into the owned font (svFont is added)
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);

private:
  bool IsBitmapStored() const { return FAssignedValues.Contains(svBitmap); }
  bool IsColorStored() const { return FAssignedValues.Contains(svColor); }
  bool IsFontStored() const { return FAssignedValues.Contains(svFont); }
  bool IsTextColorStored() const { return FAssignedValues.Contains(svTextColor); }
  void BitmapChanged(TObject* Sender);
  void FontChanged(TObject* Sender);

  TcxStyleValues FAssignedValues;
  TColor FColor = clDefault;
  TColor FTextColor = clDefault;
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TFont> FFont;
  bool FQuiet = false; // the bitmap and font handlers ignore changes the style makes itself
};

// ---------------------------------------------------------------------------------------------
// Styles objects.
class TcxCustomStyles : public TcxInterfacedPersistent, public IcxStyleObserver {
  DECLARE_CLASS(TcxCustomStyles, TcxInterfacedPersistent)
public:
  struct TEntry {
    int Index; // the slot
    TcxCustomStyle* Style;
  };

  explicit TcxCustomStyles(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {}
  // No notifications: the entries leave their styles' listeners, then the sheet is dropped.
  ~TcxCustomStyles() override;
  // From another styles object: its StyleSheet only (descendants copy their own slots).
  void Assign(TPersistent* Source) override;

  // The own entries, sorted by slot index.
  int Count() const { return int(FEntries.size()); }
  const TEntry& Items(int Position) const; // EListError out of range

  // The sheet this object falls back to (not owned).
  TcxCustomStyleSheet* StyleSheet() const { return FStyleSheet; }
  // Silently refused when CanUseStyleSheet says no. Otherwise every slot index the old and the
  // new sheet chains supply is reported once (old chain first).
  void SetStyleSheet(TcxCustomStyleSheet* Value);
  // The sheet whose own styles object this is; nil for the styles of a visual object.
  TcxCustomStyleSheet* OwningStyleSheet() const { return FOwningStyleSheet; }

  // Unless destroying: Changed (Index), then the owning sheet's StyleIndexChanged.
  virtual void NotifyChanged(int Index);
  // Removes every own entry (each deletion reports its slot).
  void Clear();

  // IcxStyleObserver
  void StyleValuesChanged(TcxCustomStyle* Sender) override;
  void StyleDestroying(TcxCustomStyle* Sender) override;

protected:
  // The effective style of the slot changed; the grid's styles refresh their view.
  virtual void Changed(int /*Index*/) {}
  // The own style of the slot, else the sheet chain's (nil while the owner is being written,
  // so that only own styles are stored).
  TcxCustomStyle* GetStyle(int Index) const;
  // Nothing when AStyle already is the slot's effective style (own or from the sheet).
  void SetStyle(int Index, TcxCustomStyle* AStyle);
  bool CanUseStyleSheet(TcxCustomStyleSheet* ASheet) const;
  // Binary search: the entry's position, or where an entry for Index would go.
  bool FindIndex(int Index, int& Position) const;
  void Delete(int Position);
  bool IsDestroying() const { return FDestroying; }

private:
  friend class TcxCustomStyleSheet;
  std::vector<TEntry> FEntries;
  TcxCustomStyleSheet* FStyleSheet = nullptr;
  TcxCustomStyleSheet* FOwningStyleSheet = nullptr;
  bool FDestroying = false;
  mutable TComponent* FOwnerComponent = nullptr; // GetOwner as a component, once known
  mutable bool FOwnerKnown = false;
};

class TcxStyles : public TcxCustomStyles, public IcxControlFontObserver {
  DECLARE_CLASS(TcxStyles, TcxCustomStyles)
public:
  explicit TcxStyles(TPersistent* AOwner) : TcxCustomStyles(AOwner) {}

  TcxStyle* GetIndexedStyle(int Index) const;
  void SetIndexedStyle(int Index, TcxStyle* AStyle) { SetStyle(Index, AStyle); }
  // Resolves the drawing values of a slot: for each value the explicit style AStyle when it sets
  // it, else the slot's style when it sets it, else the defaults (asked only when something is
  // missing). The bitmap takes part only when UseBitmap is on.
  void GetViewParams(int Index, TObject* AData, TcxCustomStyle* AStyle, TcxViewStyleParams& Params);
  // The slot style's bitmap when it sets svBitmap and is not empty; nil otherwise.
  TBitmap* GetBitmap(int Index) const;
  // True when the slot's style does not set svFont (also when there is no style).
  virtual bool UsesDefaultFont(int Index) const;

  // IcxControlFontObserver: every slot up to the highest whose defaults were asked for, that
  // uses the default font and whose default font is AFont, reports a change.
  void ControlFontChanged(TObject* Sender, TFont* AFont) override;

protected:
  // Descendants fill every field for the slot; here only Bitmap := nil. Remembers the highest
  // slot asked for.
  virtual void GetDefaultViewParams(int Index, TObject* AData, TcxViewStyleParams& Params);
  bool UseBitmap() const { return FUseBitmap; }
  void SetUseBitmap(bool Value) { FUseBitmap = Value; }
  int MaxDefaultViewParamsIndex() const { return FMaxDefaultViewParamsIndex; }

private:
  int FMaxDefaultViewParamsIndex = -1;
  bool FUseBitmap = false;
};

// ---------------------------------------------------------------------------------------------
// A named, reusable styles object. Its own styles object is made on first use from
// GetStylesObjectClass (a descendant's class: a virtual call cannot run in the constructor).
class TcxCustomStyleSheet : public TcxComponent {
  DECLARE_CLASS(TcxCustomStyleSheet, TcxComponent)
public:
  explicit TcxCustomStyleSheet(TComponent* AOwner);
  // Every user falls back to nothing, the repository is left, the styles object freed.
  ~TcxCustomStyleSheet() override;
  void Assign(TPersistent* Source) override;

  // The stored caption, or the name when none is stored. Setting the name itself (letter case
  // aside) clears the stored caption; it is stored only while one is.
  AnsiString Caption() const;
  void SetCaption(const AnsiString& Value);
  bool BuiltIn() const { return FBuiltIn; }

  TcxCustomStyles* GetStyles();
  void SetStyles(TcxCustomStyles* Value) { GetStyles()->Assign(Value); }
  virtual TClass GetStylesObjectClass() const { return TcxCustomStyles::StaticClass(); }

  // The styles objects whose StyleSheet is this sheet (not owned).
  int UserCount() const { return int(FUsers.size()); }
  void AttachStyles(TcxCustomStyles* AStyles);
  void DetachStyles(TcxCustomStyles* AStyles);
  // A slot of the sheet's own styles changed: every user reports it, first to last.
  void StyleIndexChanged(int Index);

  TcxStyleRepository* StyleRepository() const { return FStyleRepository; }
  void AssignRepository(TcxStyleRepository* ARepository);
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FStyleRepository != nullptr; }
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;
  void DefineProperties(TFiler* Filer) override;

protected:
  void GetDesignTimeLinks(std::vector<TComponent*>& List) override;

private:
  bool IsCaptionStored() const { return !FCaption.empty(); }

  AnsiString FCaption;
  bool FBuiltIn;
  std::unique_ptr<TcxCustomStyles> FStyles;
  std::vector<TcxCustomStyles*> FUsers;
  TcxStyleRepository* FStyleRepository = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The component on a form that holds styles and style sheets. Freeing it frees them.
class TcxStyleRepository : public TComponent {
  DECLARE_CLASS(TcxStyleRepository, TComponent)
public:
  explicit TcxStyleRepository(TComponent* AOwner) : TComponent(AOwner) {}
  // Frees its styles (last first), then its style sheets (last first).
  ~TcxStyleRepository() override;

  // A new style of AStyleClass (a TcxCustomStyle class) owned by the repository, or by AOwner.
  virtual TcxCustomStyle* NewItem(TClass AStyleClass);
  virtual TcxCustomStyle* NewItemFor(TClass AStyleClass, TComponent* AOwner);
  virtual TcxCustomStyleSheet* NewStyleSheet(TClass AStyleSheetClass);
  virtual TcxCustomStyleSheet* NewStyleSheetFor(TClass AStyleSheetClass, TComponent* AOwner);

  int Count() const { return int(FItems.size()); }
  TcxCustomStyle* Items(int Index) const; // EListError out of range
  int StyleSheetCount() const { return int(FStyleSheets.size()); }
  TcxCustomStyleSheet* StyleSheets(int Index) const; // EListError out of range

  // Called by the members as they join and leave; adding is once.
  void AddItem(TcxCustomStyle* AStyle);
  void RemoveItem(TcxCustomStyle* AStyle);
  void AddStyleSheet(TcxCustomStyleSheet* AStyleSheet);
  void RemoveStyleSheet(TcxCustomStyleSheet* AStyleSheet);

  // Its styles, then its sheets, each only when owned by the root being written.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

private:
  std::vector<TcxCustomStyle*> FItems;
  std::vector<TcxCustomStyleSheet*> FStyleSheets;
};

// The styles and the repository that holds them, known to the form reader.
// Called once by the library's start-up.
void RegisterStyleClasses();
