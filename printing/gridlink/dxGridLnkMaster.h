#pragma once
// Master rows in the grid report link: the record helper of a table view's master rows, the
// detail views printed below expanded master rows, and the record of what expanding before a
// build opened, so that the grid is given back as the user left it.
//
// A detail view is printed by a builder of its own made with the master row's builder as master;
// the chain of builders from the printed view down to the innermost detail gives every row its
// indents on both sides: per master level the level's frame, its group indents and the master's
// own expand button on the left, the frames on the right.
//
// The adapters', builders' and formatters' master operations are declared with their classes
// and implemented here.

#include <memory>
#include <vector>

#include "printing/gridlink/dxGridLnkHelpers.h"

class TcxCustomGrid;
class TcxCustomGridView;
class TcxGridMasterDataRow;

// The helper of master data rows: details exactly while the row is expanded; a selected record
// below it is one in its expanded detail view.
class TdxGridMasterDataRowHelper : public TdxCustomGridRowHelper {
  DECLARE_CLASS(TdxGridMasterDataRowHelper, TdxCustomGridRowHelper)
public:
  using TdxCustomGridRowHelper::TdxCustomGridRowHelper;
  static TClass PairClass() { return RecordClass(); }
  static TClass RecordClass();
  TcxGridMasterDataRow* GetMasterRow() const;
  bool HasDetails() override;
  // False while collapsed; else an adapter of the detail view, with this helper's adapter as its
  // master, is asked whether it has a selection.
  bool HasSelectedChildren() override;
  // The active detail view while the row is expanded, else nil.
  TcxCustomGridView* GetDetailView() const;
};

// Registers the master row helper (after the other record helpers).
void dxGridLinkRegisterMasterHelpers();
