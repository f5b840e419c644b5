#pragma once
// TADOConnection and TADOQuery on unixODBC.
//
// The stored ADO-style connection string becomes an ODBC one (see MapConnectionString): a SQL
// Server provider maps to SqlServerDriver (FreeTDS in production) with the server, database and
// login carried over and the client character set UTF-8 (text is converted to and from
// Windows-1254 here, for every driver alike); an ODBC string (Provider=MSDASQL, or
// one naming DRIVER= or DSN=) is taken as it is. Passwords never appear in exception texts.
//
// TADOQuery runs its SQL (":name" parameters, bound, never pasted into the text) and reads the
// whole result into a client-side snapshot (the static cursor). A SELECT is fetched in blocks
// of bound columns (read again cell by cell should a text exceed the size its column was
// described with); other statements, and results with memos or blobs, cell by cell.
//
// Changes are saved row by row as records are posted or deleted: when the result's columns
// come from one base table (as the driver describes them), Post sends a parameterised UPDATE or
// INSERT and Delete a DELETE, finding the row by the table's primary key when the result holds
// all of it, else by all original values (NULL as IS NULL; floats, date-times, memos and blobs
// left out). A statement that does not touch exactly one row is rolled back and raises
// EDatabaseError, leaving the record in its edit state. After an INSERT that left an
// auto-increment column (or a one-column integer key) empty, the value the database gave is
// read back. LockType ltReadOnly, or a result without a single base table, makes the query
// read-only; columns not of the base table (expressions, and on SQLite renamed columns) cannot
// be written.
//
// The embedded SQLite database (Driver=SQLite3, with no attribute beyond Database, Timeout and
// NoCreat) is reached through SQLite's own API rather than its ODBC driver: a native cursor that
// gives the same fields, values and errors (see SqliteCursor.h). NativeSqlite false sends it
// through the driver like every other database. As through the driver, a missing database file
// is created unless NoCreat is set; with it, the error names the file that does not exist. A
// lock of another program that does not come free within Timeout (the driver's 100 s unless
// given) raises EDatabaseLocked, natively and through the SQLite driver alike.
//
// A result column may be given its field type by the query's owner (DeclareFieldType): SQLite
// gives an aggregate or an expression no type, and its driver takes the type of the first row's
// value, so a date kept as text, or a NULL in the first row, makes the column a string.
//
// Result columns with a name already taken are renamed "_1", "_2"... in order. Text arrives as
// Windows-1254 bytes, decimals keep their digits (ftBCD up to scale 4 and precision 18, else
// ftFMTBcd), NULL stays Null. Driver diagnostics become EDatabaseError with the driver's text.

#include "platform/db/DB.h"

class TStrings;
namespace detail {
class TRowStore;
class TSqliteDatabase;
struct TWriteTarget;
} // namespace detail

enum TCursorType { ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic };
DECLARE_ENUM_TYPEINFO(TCursorType, ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic)
enum TADOLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };
DECLARE_ENUM_TYPEINFO(TADOLockType, ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic,
                      ltBatchOptimistic)

class TADOConnection : public TComponent {
  DECLARE_CLASS(TADOConnection, TComponent)
public:
  explicit TADOConnection(TComponent* AOwner);
  ~TADOConnection() override;
  const AnsiString& ConnectionString() const { return FConnectionString; }
  void SetConnectionString(const AnsiString& Value); // closes first
  AnsiString Provider() const;
  bool LoginPrompt() const { return FLoginPrompt; }
  void SetLoginPrompt(bool Value) { FLoginPrompt = Value; } // no dialog here: kept for storing
  bool Connected() const { return FDbc != nullptr || FSqlite != nullptr; }
  void SetConnected(bool Value);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }
  // The driver name a SQL Server provider maps to.
  static AnsiString SqlServerDriver;
  // The ODBC connection string for an ADO-style one (see the unit's comment).
  static AnsiString MapConnectionString(const AnsiString& AdoString);
  // Runs a statement without a result; answers the rows affected.
  int Execute(const AnsiString& SQL);
  // Whether an embedded SQLite database is opened natively (the default) or through its ODBC
  // driver; changing it closes the connection.
  bool NativeSqlite() const { return FNativeSqlite; }
  void SetNativeSqlite(bool Value);
  // The native SQLite database while connected to one natively; null otherwise.
  detail::TSqliteDatabase* Sqlite() const { return FSqlite.get(); }
  // Whether an ODBC connection string names the SQLite 3 driver.
  static bool NamesSqliteDriver(const AnsiString& OdbcString);
  // Called again and again (about every 10 ms of real time) while a statement on a natively
  // opened SQLite database waits for another program's lock, until Timeout has passed: the
  // handler may run what is safe of the message loop, but must not use this connection (a
  // statement started meanwhile raises EDatabaseError). What it raises ends the wait, and the
  // statement raises it. Through an ODBC driver the wait is the driver's, and nothing is called.
  TNotifyEvent OnLockWait() const { return FOnLockWait; }
  void SetOnLockWait(TNotifyEvent Value);

  // The ODBC connection (SQLHDBC); null when closed or connected natively.
  void* Handle() const { return FDbc; }
  // Raises EDatabaseError with the diagnostics of Handle (of HandleType), passwords removed.
  [[noreturn]] void RaiseOdbcError(short HandleType, void* Handle, const AnsiString& Context);

private:
  friend class TADOQuery;
  void AddDataSet(TDataSet* D);
  void RemoveDataSet(TDataSet* D);
  // The diagnostics of Handle as a text, passwords removed; Locked tells whether they report a
  // lock wait that timed out (known of the SQLite driver).
  AnsiString OdbcDiagnostics(short HandleType, void* Handle, const AnsiString& Context,
                             bool* Locked = nullptr) const;
  AnsiString FConnectionString;
  bool FLoginPrompt = true;
  bool FNativeSqlite = true;
  void* FEnv = nullptr;
  void* FDbc = nullptr;
  std::unique_ptr<detail::TSqliteDatabase> FSqlite;
  std::vector<TDataSet*> FDataSets;
  TNotifyEvent FOnLockWait;
};

class TADOQuery : public TDataSet {
  DECLARE_CLASS(TADOQuery, TDataSet)
public:
  explicit TADOQuery(TComponent* AOwner);
  ~TADOQuery() override;
  TADOConnection* Connection() const { return FConnection; }
  void SetConnection(TADOConnection* Value);
  // The statement's lines; changing them closes the query and re-reads the parameter names.
  TStrings* SQL() const { return FSQL.get(); }
  void SetSQL(TStrings* Value); // copies the lines
  TParams* Parameters() const { return FParameters.get(); }
  TCursorType CursorType() const { return FCursorType; }
  void SetCursorType(TCursorType Value) { FCursorType = Value; }
  int ExecSQL(); // runs a statement without a result; the rows affected
  // ltReadOnly refuses changes; the others save them row by row (see the unit's comment).
  TADOLockType LockType() const { return FLockType; }
  void SetLockType(TADOLockType Value) { FLockType = Value; }
  // Open, not read-only, and the result's columns of one base table.
  bool CanModify() const override;
  // Gives the result column of the field FieldName (its name after renaming, any letter case)
  // the field type Type, whatever the database describes, from the next Open on: its values are
  // read as a column of that type reads them (a text that is no date in a date column is
  // NULL). Types: the integer kinds, ftBoolean, ftFloat, ftDate, ftTime, ftDateTime, ftString
  // (255 characters unless the database describes a text) and ftMemo; EDatabaseError for
  // another. ftUnknown removes the declaration.
  void DeclareFieldType(const AnsiString& FieldName, TFieldType Type);
  // The type declared for FieldName; ftUnknown when none is.
  TFieldType DeclaredFieldType(const AnsiString& FieldName) const;

protected:
  void InternalOpen() override;
  void InternalClose() override;
  int RowCount() const override;
  Variant RowValue(int Row, int Column) const override;
  bool RowData(int Row, int Column, TFieldData& Out) const override;
  Int64 RowId(int Row) const override;
  int RowOfId(Int64 Id) const override;
  void InternalInsertRow(int, const std::vector<Variant>&) override;
  void InternalUpdateRow(int, const std::vector<Variant>&) override;
  void InternalDeleteRow(int) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TADOConnection;
  void SQLChanged(TObject* Sender);
  void* Execute(); // the executed statement handle (SQLHSTMT)
  // The statement text with '?' marks, and the names and values of its parameters in order
  // (EDatabaseError for a text value with a NUL character).
  AnsiString StatementText(std::vector<AnsiString>& Names, std::vector<Variant>& Values) const;
  void OpenNative();
  // Integer columns whose values did not fit 32 bits become ftLargeint (see TRowStore::PutInt).
  void WidenFieldDefs();
  // The field name of a result column named Name: renamed "_1", "_2"... when the name is taken.
  AnsiString ResultFieldName(const AnsiString& Name) const;
  // The declared type of the field FieldName in place of the described Type (and the size that
  // goes with it: 255 characters for a text); false when none is declared or it is the same.
  bool ApplyDeclaredType(const AnsiString& FieldName, TFieldType& Type, int& Size) const;
  // Adds the definition of a result column under its field name (ResultFieldName).
  void AddResultField(const AnsiString& FieldName, TFieldType Type, int Size, int Precision);
  // Where changes go, from the base table, column and schema of each result column.
  void DescribeTarget(const std::vector<AnsiString>& Tables, const std::vector<AnsiString>& Columns,
                      const std::vector<AnsiString>& Schemas);
  void ResolveKey();
  // Runs one change statement in its own transaction; raises and rolls back unless exactly one
  // row was touched. Answers the identity value read back when IdentityColumn >= 0.
  Variant WriteRow(const AnsiString& SQL, const std::vector<Variant>& Params,
                   const std::vector<TFieldType>& Types, int IdentityColumn);
  // The WHERE condition finding a row by its original values; its parameters (and the types of
  // their columns) are appended.
  AnsiString Criteria(const std::vector<Variant>& Original, std::vector<Variant>& Params,
                      std::vector<TFieldType>& Types) const;
  TADOConnection* FConnection = nullptr;
  std::unique_ptr<TStrings> FSQL;
  std::unique_ptr<TParams> FParameters;
  TCursorType FCursorType = ctStatic;
  TADOLockType FLockType = ltOptimistic;
  std::unique_ptr<detail::TWriteTarget> FTarget; // where changes go; null when not writable
  std::unique_ptr<detail::TRowStore> FRows;      // the snapshot; null when closed
  // The last snapshot once closed: opening again fills its blocks rather than fresh memory (a
  // query refreshed by closing and opening it). Freed with the query.
  std::unique_ptr<detail::TRowStore> FSpareRows;
  std::vector<std::pair<AnsiString, TFieldType>> FDeclaredTypes;
};

namespace detail {
// The statement text with each ":name" outside quotes replaced by '?', and the names in order
// ("::" stays a single ':' as the class library's parser leaves it).
AnsiString ParseSqlParams(const AnsiString& SQL, std::vector<AnsiString>& Names);
// The field type of a result column of ODBC type SqlType (SQL_* codes), column size and scale.
TFieldType OdbcFieldType(short SqlType, unsigned long Size, short Scale, bool AutoUnique);
} // namespace detail
